#pragma once
// The batch family: many queries at once over arrays, and the mesh of the nearest-triangle
// queries. Include this header for every declaration of the family.
#include <zumbra/export.h>
#include <zumbra/module/constants.h>
#include <zumbra/batch/queries.h>
#include <zumbra/batch/trimesh.h>
