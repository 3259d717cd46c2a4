// The members of Mat3 that take triangles: the affine map of a 2D triangle onto a 3D one.
#include <zumbra/linalg/mat3.h>
#include <zumbra/suite/planix/planix.h>
#include <zumbra/triangles/triangle3d.h>

namespace Qz {

Triangle3D Mat3::Transform(Triangle2D const& t) const {
  return Triangle3D(Transform(t.m_pt[0]), Transform(t.m_pt[1]), Transform(t.m_pt[2]));
}

void Mat3::ComputeTransform2Dto3dTriangle(Triangle3D const& T, Triangle2D const& t) {
  Mat3 p;
  for (int k = 0; k < 3; ++k) {
    E(0, k) = T.m_pt[k].x;
    E(1, k) = T.m_pt[k].y;
    E(2, k) = T.m_pt[k].z;
    p.E(0, k) = t.m_pt[k].x;
    p.E(1, k) = t.m_pt[k].y;
    p.E(2, k) = 1;
  }
  Mat3 inverse;
  if (!p.GetInverse(inverse)) inverse = p;
  MultRight(inverse);
}

}  // namespace Qz
