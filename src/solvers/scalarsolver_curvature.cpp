// ScalarSolver::FindFirstRootLimitedCurvature: the first root of the delegate's function by
// safe steps under a bound on the curvature of its graph, with the tangents of an
// ExactFunction.
#include <cmath>

#include <zumbra/module/constants.h>
#include <zumbra/solvers/function.h>
#include <zumbra/solvers/scalarsolver.h>
#include <zumbra/suite/planix/circle2d.h>
#include <zumbra/suite/planix/ray2d.h>

namespace Qz {

// A graph of curvature at most k cannot bend down faster than the circle of radius 1 / k that
// touches it from below at x: the first root lies no nearer than where that circle meets the
// axis (or, when the circle stays above it, than the circle's far side).
double ScalarSolver::FindFirstRootLimitedCurvature(double maxCurvature) {
  // A curvature of 0 or less has no finite radius to step by.
  if (!(m_dTolVal > kFirstRootMinEps) || !(maxCurvature > 0) || !m_pDelegate) return kNoValue;
  ExactFunction f(m_pDelegate);
  f.Range::operator=(m_range);
  double x = m_bForward ? m_range.m_min : m_range.m_max;
  double v = m_pDelegate->GetValue(x);
  if (!std::isfinite(v) || v < -kTol) return kNoValue;
  double const r = 1 / maxCurvature;
  while (v >= m_dTolVal) {
    Ray2D tangent;
    Circle2D c;
    if (!f.GetTangent(x, tangent) || !Ray2D::GetTangentialCircle(tangent, r, false, c))
      return kNoValue;
    double const cy = c.centre.y;
    double const delta = cy <= -kTol ? std::sqrt(r * r - cy * cy) : r;
    double const next = m_bForward ? c.centre.x + delta : c.centre.x - delta;
    if (!m_range.InOpen(next, kTol)) return kNoValue;
    // Below the spacing of doubles at x (a huge curvature) the step would repeat for ever.
    if (m_bForward ? !(next > x) : !(next < x)) return kNoValue;
    x = next;
    v = m_pDelegate->GetValue(x);
    if (!std::isfinite(v)) return kNoValue;
  }
  return x;
}

}  // namespace Qz
