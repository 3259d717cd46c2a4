// Ray read as a plane, from the plane equation a x + b y + c z + d = 0. (The equation of a
// ray's plane, Ray::GetPlaneEquation, lives with PlaneEqn in plane.cpp.)
#include <zumbra/lines/plane.h>
#include <zumbra/lines/ray.h>

namespace Qz {

bool Ray::PlaneFromEquation(PlaneEqn const& e) {
  return PlaneFromEquation(SMat(e.a, e.b, e.c), -e.d);
}

}  // namespace Qz
