// Linear solvers and rotations: a small linear system, and the axis and angle of a rotation
// matrix read back two ways.
#include <cstdio>

#include <zumbra/zumbra.h>

#include "demo.h"

void DemoSolvers() {
  std::printf("== linear solvers and rotations ==\n");
  // 2x + y - z = 8, -3x - y + 2z = -11, -2x + y + 2z = -3: x = (2, 3, -1).
  Qz::Mat a(3, 3), b(3, 1);
  double const rows[] = {2, 1, -1, -3, -1, 2, -2, 1, 2};
  for (int k = 0; k < 9; ++k) a[k] = rows[k];
  b[0] = 8, b[1] = -11, b[2] = -3;
  std::printf("A = [2 1 -1; -3 -1 2; -2 1 2], b = (8, -11, -3), det A = %g\n", a.Det());
  if (a.Solve(b)) std::printf("A x = b: x = (%g, %g, %g)\n", b[0], b[1], b[2]);

  std::printf("rotation by 60 degrees about (1, 1, 1):\n");
  // 60 degrees about the diagonal (1, 1, 1): it cycles the coordinate axes after two more.
  Qz::SMat axis(1, 1, 1);
  axis.Normalize();
  Qz::Mat dir(3, 1);
  dir[0] = axis.x, dir[1] = axis.y, dir[2] = axis.z;
  Qz::Mat3 m;
  m.FindRotation(Qz::kPi / 3, dir);
  for (int i = 0; i < 3; ++i)
    std::printf("  | %8.5f %8.5f %8.5f |\n", m.E(i, 0), m.E(i, 1), m.E(i, 2));

  Qz::Rotation r;
  if (m.GetRotation(r))
    std::printf(
        "GetRotation: axis (%.5f, %.5f, %.5f), angle %.4f deg "
        "(the matrix turns by minus that angle about the axis)\n",
        r.x, r.y, r.z, r.angle * 180 / Qz::kPi);
  const Qz::H q(m);
  double angle;
  Qz::SMat qAxis;
  q.ToAngleAxis(angle, qAxis);
  std::printf("quaternion (%.5f, %.5f, %.5f, %.5f): axis (%.5f, %.5f, %.5f), angle %.4f deg\n\n",
              q.w, q.x, q.y, q.z, qAxis.x, qAxis.y, qAxis.z, angle * 180 / Qz::kPi);
}
