#pragma once
// The circles family: include this header for every class of the family.
#include <zumbra/export.h>
#include <zumbra/module/constants.h>
// The conical distances report through the lines' distance context.
#include <zumbra/lines/distcontext.h>
