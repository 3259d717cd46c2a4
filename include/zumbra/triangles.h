#pragma once
// The triangles family: include this header for every class of the family.
#include <zumbra/export.h>
#include <zumbra/module/constants.h>
#include <zumbra/triangles/simplpoint.h>
#include <zumbra/triangles/triangle3d.h>
#include <zumbra/triangles/simplintersinfo.h>
