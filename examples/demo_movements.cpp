// Movements: a quarter turn about a vertical line and a lift, applied to a point and to a
// frame, then re-expressed in that frame, where it moves local coordinates the same way.
#include <cstdio>
#include <zumbra/zumbra.h>

#include "demo.h"

void DemoMovements() {
  using namespace Qz;
  std::printf("== movements ==\n");

  // A quarter turn about the vertical line through (1, 0, 0), then 5 up.
  Movement m;
  m.angle = kHalfPi;
  m.axis = Ray(1, 0, 0, 0, 0, 1);
  m.translation.Set(0, 0, 5);

  SMat p(2, 0, 0);
  std::printf("point:                   (%s)\n", p.ToStdString(4, false).c_str());
  m.MovePoint(p);
  std::printf("moved:                   (%s)\n", p.ToStdString(4, false).c_str());

  // A frame at (3, 0, 0), tilted 30 degrees about its own x axis.
  Frame f;
  f.SetOrigin(3, 0, 0);
  f.Rotate(kPi / 6, 0);
  std::printf("frame  %s", f.ToString().c_str());
  Frame moved = f;
  m.Move(moved);
  std::printf("moved  %s", moved.ToString().c_str());

  // The same movement seen from the frame: it moves the frame's coordinates of a point as
  // the global movement moves the point.
  Movement local = m;
  local.MakeLocal(f);
  SMat q(2, 0, 0);
  f.ToLocal(q);
  local.MovePoint(q);
  f.ToGlobal(q);
  std::printf("moved in frame coordinates, back in global ones: (%s)\n\n",
              q.ToStdString(4, false).c_str());
}
