#pragma once
// The frames family: include this header for every class of the family.
#include <zumbra/export.h>
#include <zumbra/module/constants.h>
#include <zumbra/frames/quaternion.h>
#include <zumbra/frames/rotation.h>
#include <zumbra/frames/frame.h>
#include <zumbra/frames/bar.h>
#include <zumbra/frames/movement.h>
#include <zumbra/frames/wbscale.h>
#include <zumbra/frames/affine.h>
