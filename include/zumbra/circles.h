#pragma once
// The circles family: include this header for every class of the family.
#include <zumbra/export.h>
#include <zumbra/module/constants.h>
#include <zumbra/circles/distcontext.h>
#include <zumbra/circles/circle.h>
