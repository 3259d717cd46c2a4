// Paths and curves: where the shortest path from A over a segment to B touches it, and the
// length of a sampled helix against its closed form.
#include <cmath>
#include <cstdio>
#include <vector>
#include <zumbra/zumbra.h>

#include "demo.h"

namespace {

// A helix of radius r rising c per radian: (r cos t, r sin t, c t).
class Helix : public Qz::Line3D {
 public:
  Helix(double r, double c) : m_r(r), m_c(c) {}
  void GetPoint(double t, Qz::SMat& out) const override {
    out.Set(m_r * std::cos(t), m_r * std::sin(t), m_c * t);
  }

 private:
  double m_r, m_c;
};

}  // namespace

void DemoLines() {
  using namespace Qz;
  std::printf("== paths and curves ==\n");

  // A cable from A to B that must touch a rail from (0, 0, 0) to (6, 0, 0).
  Segment rail(SMat(0, 0, 0), SMat(6, 0, 0));
  const SMat A(0, 2, 1), B(5, -1, 3);
  LinealAlg alg(&rail);
  Line::ELocn code = Line::eLnNone;
  double const t = alg.GetShortestPathSegment(A, B, &code);
  SMat touch;
  rail.GetPoint(t, touch);
  std::printf("A (%s), B (%s), rail (0 0 0)-(6 0 0)\n", A.ToStdString(3, false).c_str(),
              B.ToStdString(3, false).c_str());
  std::printf("shortest path touches the rail at t = %.6f, (%s), %s\n", t,
              touch.ToStdString(4, false).c_str(), code == Line::eLnInner ? "inside" : "at an end");
  std::printf("path length %.6f, turn there %.2e rad, dihedral angle %.6f rad\n",
              A.Dist(touch) + touch.Dist(B), alg.GetTurnAngle(t, A, B), alg.GetBiPlaneAngle(A, B));

  // Two turns of a helix, sampled more and more finely.
  double const r = 2, c = 0.5, turns = 2;
  double const end = turns * kTwoPi, arc = std::hypot(r, c) * end;
  std::printf("helix r = %.1f, rise %.1f per radian, %.0f turns: arc length %.9f\n", r, c, turns,
              arc);
  for (int n : {8, 64, 512, 4096}) {
    Helix h(r, c);
    h.SetRange(0, end);
    std::vector<double> params;
    for (int k = 0; k < n; ++k) params.push_back(end * k / (n - 1));
    h.Init(params.data(), 0, n - 1);
    double const length = h.FindLengthTable()->GetLastLength();
    std::printf("  %5d samples: chord length %.9f, short by %.3e\n", n, length, arc - length);
  }
  std::printf("\n");
}
