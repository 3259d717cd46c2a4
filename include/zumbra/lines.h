#pragma once
// The lines family: include this header for every class of the family.
#include <zumbra/export.h>
#include <zumbra/module/constants.h>
#include <zumbra/lines/ray.h>
#include <zumbra/lines/plane.h>
#include <zumbra/lines/segment.h>
#include <zumbra/lines/planeal.h>
#include <zumbra/lines/linealalg.h>
#include <zumbra/lines/line3d.h>
#include <zumbra/lines/pointarray.h>
#include <zumbra/lines/distcontext.h>
