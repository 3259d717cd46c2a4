// Circles: a circle defined through three points, a point located against it, the nearest
// points of its ring and of its disk, and its distance to a segment with the two points.
#include <cstdio>
#include <zumbra/zumbra.h>

#include "demo.h"

void DemoCircles() {
  using namespace Qz;
  std::printf("== circles ==\n");
  SMat pts[3] = {{3, 0, 0}, {0, 3, 0}, {0, 0, 3}};
  Circle c;
  if (!c.DefineFromThreePoints(pts)) {
    std::printf("no circle through the points\n\n");
    return;
  }
  std::printf("circle through (%s), (%s), (%s):\n", pts[0].ToStdString(1).c_str(),
              pts[1].ToStdString(1).c_str(), pts[2].ToStdString(1).c_str());
  std::printf("  centre (%s), normal (%s), radius %.6f\n", c.origin.ToStdString(6).c_str(),
              c.direction.ToStdString(6).c_str(), c.m_dRadius);

  static char const* const kWhere[] = {"inside", "on the circle", "outside or off its plane"};
  for (SMat const& p : {SMat(2, 1, 0), SMat(4, 1, 1)}) {
    std::printf("point (%s): %s\n", p.ToStdString(1).c_str(), kWhere[c.GetPointLocation(p) + 1]);
    SMat onRing, onDisk;
    double const dRing = c.FindNearestPoint(p, onRing);
    double const dDisk = c.FindNearestDiscPoint(p, onDisk);
    std::printf("  nearest ring point (%s) at %.6f\n", onRing.ToStdString(6).c_str(), dRing);
    std::printf("  nearest disk point (%s) at %.6f\n", onDisk.ToStdString(6).c_str(), dDisk);
  }

  // A segment passing beside the circle: its distance to the ring, with the two points.
  Segment s(SMat(4, 0, 2), SMat(0, 4, 2));
  SMat onCircle, onSegment;
  double const d = c.DistDisk(s, &onCircle, &onSegment);
  std::printf("segment (%s) - (%s): distance %.6f\n", s.origin.ToStdString(1).c_str(),
              s.GetQ().ToStdString(1).c_str(), d);
  std::printf("  on the circle (%s), on the segment (%s)\n", onCircle.ToStdString(6).c_str(),
              onSegment.ToStdString(6).c_str());
  std::printf("\n");
}
