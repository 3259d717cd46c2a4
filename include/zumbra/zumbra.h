#pragma once
// Everything the library exports.
#include <zumbra/export.h>
#include <zumbra/module/constants.h>
#include <zumbra/module.h>
#include <zumbra/linalg.h>
#include <zumbra/discrete.h>
#include <zumbra/frames.h>
#include <zumbra/lines.h>
#include <zumbra/triangles.h>
#include <zumbra/lines.h>
