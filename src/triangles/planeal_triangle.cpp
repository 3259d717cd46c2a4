// The member that joins half-planes and triangles: where a half-plane's boundary plane crosses
// a triangle's sides. It lives with the triangles, the upper of the two families.
#include <cmath>

#include <zumbra/lines/planeal.h>
#include <zumbra/lines/segment.h>
#include <zumbra/triangles/triangle3d.h>

namespace Qz {

int PlanealLoc::GetIntersectionTriangleEdge(Triangle3D& t, SMat& pt, bool* onBoundary,
                                            bool positive) const {
  SMat n;
  GetNormal(n);
  for (int i = 0; i < 3; ++i) {
    // A side too short to have a direction cannot cross the plane anywhere but at its
    // vertex, which the neighbouring sides report; skipping it keeps the scan going.
    Segment side;
    side.origin = t.m_pt[i];
    if (!side.SetQ(t.m_pt[(i + 1) % 3])) continue;
    SMat x;
    double u = 0;
    if (!side.IntersectPlane(m_point, n, x, &u, kTol)) continue;
    if (u < -kTol || u >= side.length + kTol) continue;
    const double d = (x - m_point).Prod(m_spread);
    if ((d > kTol) != positive) continue;
    pt = x;
    if (onBoundary) *onBoundary = std::fabs(d) < kTol;
    return i;
  }
  return -1;
}

}  // namespace Qz
