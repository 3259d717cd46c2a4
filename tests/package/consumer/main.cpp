// A program outside the library's tree: it sees only the installed headers and package. Its
// body is the README's tour, so the tour keeps compiling and answering what it says.
#include <cmath>
#include <cstdio>
#include <zumbra/zumbra.h>

using namespace Qz;

int main() {
  int failures = 0;
  auto check = [&](bool ok, char const* what) {
    if (!ok) {
      std::printf("FAILED: %s\n", what);
      ++failures;
    }
  };

  // --- tour ---
  // Vectors and matrices.
  SMat a(1, 2, 2), b(2, 0, -1);
  double dot = a.Prod(b);  // 0
  SMat n;
  n.CrossProd(a, b);          // (-2, 5, -4)
  double angle = a.Angle(b);  // pi/2; throws MatrExeption* for a zero vector

  Mat A(3, 3), x(3, 1);  // row-major, owned buffer; Set(i, j, v) is 0-based
  double const rows[3][3] = {{2, 1, 1}, {1, 3, 2}, {1, 0, 0}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) A.Set(i, j, rows[i][j]);
  x.Set(0, 0, 4), x.Set(1, 0, 5), x.Set(2, 0, 6);
  bool solved = A.Solve(x);  // x := A^-1 x; false (nothing changed) for a zero row

  // Frames: a local point p is the global point A p + origin.
  Frame tool;
  tool.SetOrigin(SMat(2, 1, 0.5));
  SMat p(1, 0, 0);
  tool.ToLocal(p);   // (-1, -1, -0.5)
  tool.ToGlobal(p);  // back to (1, 0, 0)

  // The typical request: triangle to segment, the nearest points through a distance context.
  Triangle3D t(SMat(0, 0, 0), SMat(4, 0, 0), SMat(0, 3, 0));
  Segment s(SMat(5, 3, 1), SMat(3, 5, -1));
  SMat onTriangle, onSegment;
  DistContext ctx;
  ctx.m_pPt1 = &onTriangle;
  ctx.m_pPt2 = &onSegment;
  double d = t.Dist(s, ctx);
  // --- end of tour ---

  check(dot == 0, "dot product");
  check(n.x == -2 && n.y == 5 && n.z == -4, "cross product");
  check(std::fabs(angle - kHalfPi) < 1e-12, "angle");
  check(solved && std::fabs(x.GetElem(0, 0) - 6) < 1e-12, "linear system");
  check(std::fabs(p.x - 1) < 1e-15 && std::fabs(p.y) < 1e-15, "frame round trip");
  check(std::fabs(d - onTriangle.Dist(onSegment)) < 1e-12 && d > 0, "triangle distance");
  std::printf("consumer links zumbra %s; triangle-segment distance %.6f\n", GetVersionString(), d);
  return failures == 0 ? 0 : 1;
}
