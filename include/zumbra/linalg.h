#pragma once
// The linalg family: include this header for every class of the family.
#include <zumbra/export.h>
#include <zumbra/module/constants.h>
#include <zumbra/linalg/smat.h>
#include <zumbra/linalg/mat.h>
#include <zumbra/linalg/polinom.h>
#include <zumbra/linalg/matsq.h>
#include <zumbra/linalg/mat3.h>
#include <zumbra/linalg/mat4.h>
