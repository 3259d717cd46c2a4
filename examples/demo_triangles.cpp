// Triangles: the library's typical request, the distance between a triangle and a segment,
// with the two nearest points left in a distance context.
#include <cstdio>
#include <zumbra/zumbra.h>

#include "demo.h"

void DemoTriangles() {
  using namespace Qz;
  std::printf("== triangles ==\n");
  const Triangle3D t(SMat(0, 0, 0), SMat(4, 0, 0), SMat(0, 3, 0));
  std::printf("triangle %s\n", static_cast<char const*>(t.ToString()));

  struct Query {
    char const* what;
    SMat p, q;
  };
  const Query queries[] = {
      {"above the triangle, parallel to it", {1, 1, 2}, {2, 0.5, 2}},
      {"beside it, slanting down", {5, 3, 1}, {3, 5, -1}},
      {"piercing it", {1, 1, -1}, {1.5, 1, 1}},
  };
  for (Query const& r : queries) {
    Segment s(r.p, r.q);
    SMat onTriangle, onSegment;
    DistContext ctx;
    ctx.m_pPt1 = &onTriangle;  // where the nearest point on the triangle goes
    ctx.m_pPt2 = &onSegment;   // and the nearest point on the segment
    double const d = t.Dist(s, ctx);
    std::printf("segment (%s) - (%s), %s:\n", r.p.ToStdString(3).c_str(),
                r.q.ToStdString(3).c_str(), r.what);
    std::printf("  distance %.6f, on the triangle (%s), on the segment (%s)\n", d,
                onTriangle.ToStdString(6).c_str(), onSegment.ToStdString(6).c_str());
  }

  // A closer-than query answers 1e307 when the segment comes nearer than the threshold.
  for (double threshold : {1.0, 4.0}) {
    Segment s(SMat(5, 3, 1), SMat(3, 5, -1));
    DistContext closer(threshold);
    bool const isCloser = t.Dist(s, closer) == kNoValue;
    std::printf("the slanting segment closer than %.1f? %s (distance %.6f)\n", threshold,
                isCloser ? "yes" : "no", closer.m_dMinDist);
  }
  std::printf("\n");
}
