#pragma once
// The solvers family: include this header for every class of the family.
#include <zumbra/export.h>
#include <zumbra/module/constants.h>
#include <zumbra/solvers/delegate.h>
#include <zumbra/solvers/scalarsolver.h>
