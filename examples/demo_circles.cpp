// Circles: a circle defined through three points, a point located against it, and the nearest
// points of its ring and of its disk.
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

  static const char* const kWhere[] = {"inside", "on the circle", "outside or off its plane"};
  for (const SMat& p : {SMat(2, 1, 0), SMat(4, 1, 1)}) {
    std::printf("point (%s): %s\n", p.ToStdString(1).c_str(), kWhere[c.GetPointLocation(p) + 1]);
    SMat onRing, onDisk;
    const double dRing = c.FindNearestPoint(p, onRing);
    const double dDisk = c.FindNearestDiscPoint(p, onDisk);
    std::printf("  nearest ring point (%s) at %.6f\n", onRing.ToStdString(6).c_str(), dRing);
    std::printf("  nearest disk point (%s) at %.6f\n", onDisk.ToStdString(6).c_str(), dDisk);
  }
  std::printf("\n");
}
