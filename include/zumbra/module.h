#pragma once
// The module family: include this header for every class of the family.
#include <zumbra/export.h>
#include <zumbra/module/constants.h>
#include <zumbra/module/etri.h>
#include <zumbra/module/dllmain.h>
#include <zumbra/module/exception.h>
#include <zumbra/module/state.h>
#include <zumbra/module/version.h>
