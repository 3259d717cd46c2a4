// Ray read as a plane: conversion from and to the plane equation a x + b y + c z + d = 0.
#include <zumbra/lines/plane.h>
#include <zumbra/lines/ray.h>

namespace Qz {

bool Ray::PlaneFromEquation(PlaneEqn const& e) {
  return PlaneFromEquation(SMat(e.a, e.b, e.c), -e.d);
}

void Ray::GetPlaneEquation(PlaneEqn& e) const {
  e.a = direction.x;
  e.b = direction.y;
  e.c = direction.z;
  e.d = -origin.Prod(direction);
}

}  // namespace Qz
