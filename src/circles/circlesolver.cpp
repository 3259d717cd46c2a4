#include <zumbra/circles/circlesolver.h>

#include <algorithm>
#include <cmath>

#include <zumbra/lines/distcontext.h>
#include <zumbra/module/exception.h>
#include <zumbra/suite/base/zgroup.h>
#include <zumbra/suite/planix/circle2d.h>

#include "linalg/linalg_internal.h"

namespace Qz {

namespace {

// The minimiser stops within this of the minimum's angle (relative to 1 + |angle|): where the
// objects meet f has a kink of slope r, which costs r times this.
constexpr double kMinimiseTol = 3e-12;
// More steps than the minimiser ever takes to that tolerance.
constexpr int kMinimiseSteps = 200;
// Minima closer than this in angle are one.
constexpr double kSameMinimum = 1e-6;
// A reference point whose offset from the centre is within this fraction of its length of
// the axis counts as on the axis.
constexpr double kOnAxis = 1e-12;
// The largest sample count that RefineSamples doubles.
constexpr int kMaxRefined = 64;
// The relative tolerance of the conical root.
constexpr double kConeRootTol = 1e-15;
// Half the cone range is cut off at each end by this angle.
constexpr double kConeRangeMargin = 0.001;

}  // namespace

CircleSolver::CircleSolver(Circle* circle) : m_pCircle(circle) {
  m_bClamp = false;
}

CircleSolver::~CircleSolver() = default;

// --- the two functions ----------------------------------------------------------------------

double CircleSolver::GetExtremFuncVal(double t) const {
  double const r = std::fabs(m_pCircle ? m_pCircle->m_dRadius : 0);
  m_ptOnCircle.Set(r * std::cos(t), r * std::sin(t), 0);
  if (m_nMode == 0) return m_localCircle.FindNearestPoint(m_ptOnCircle, m_ptOnTarget);
  // The foot on the line, as Ray::Dist finds it, written out: this is the solver's inner
  // step.
  const SMat d = m_ptOnCircle - m_localLine.origin;
  m_ptOnTarget = m_localLine.origin + d.Prod(m_localLine.direction) * m_localLine.direction;
  return m_ptOnCircle.Dist(m_ptOnTarget);
}

double CircleSolver::GetSolverBrentMethodFunctValue(double t) {
  double const r = std::fabs(m_pCircle ? m_pCircle->m_dRadius : 0);
  double const c = std::cos(t), s = std::sin(t);
  m_ptOnCircle.x = r * c;
  m_ptOnCircle.y = r * s;
  // The plane through the axis and P.
  if (!m_localLine.IntersectPlane(SMat(0, 0, 0), SMat(-s, c, 0), m_ptOnTarget, nullptr, kTol)) {
    m_nAbort = 1;
    return kNoValue;
  }
  try {
    return m_dConeAngle - (m_ptOnCircle - m_ptOnTarget).Angle(m_localLine.direction, kTol);
  } catch (MatrExeption* e) {
    // P lies on the line: the segment has no direction, and the line meets the circle at P,
    // which is a solution at distance 0.
    e->Delete();
    return 0;
  }
}

// --- aiming ---------------------------------------------------------------------------------

void CircleSolver::Aim(int mode, SMat const* reference) {
  m_nMode = mode;
  Circle const& c = *m_pCircle;
  m_frame.origin = c.origin;
  m_frame.SetModifiedNow();
  m_frame.SetAxisRand(2, c.direction, -1);
  if (!reference) return;
  // A reference on the axis (to rounding) leaves no direction to aim at: the arbitrary axes
  // stay, rather than a cross product of rounding errors that is not even orthogonal to n.
  const SMat toRef = *reference - c.origin;
  SMat a1;
  a1.CrossProd(c.direction, toRef);
  if (!(a1.Norm() > kOnAxis * toRef.Norm())) return;
  a1 -= a1.Prod(m_frame.axes[2]) * m_frame.axes[2];
  if (a1.Normalize(0)) {
    m_frame.axes[1] = a1;
    m_frame.Init(0, true);
  }
}

void CircleSolver::PrepareTarget() {
  if (m_nMode == 0) {
    m_localCircle = m_targetCircle;
    m_frame.ToLocal(static_cast<Ray&>(m_localCircle));
  } else {
    m_localLine = m_targetLine;
    m_frame.ToLocal(m_localLine);
  }
}

// --- minima of f ----------------------------------------------------------------------------

double CircleSolver::Minimise(double a, double b, double sign, double& at) const {
  // Brent's minimiser: parabolic steps through the three best points while they behave,
  // golden-section steps otherwise, so that a kink (where the objects meet) is found as
  // surely as a smooth minimum.
  double const golden = 0.3819660112501051;
  double x = a + golden * (b - a), w = x, v = x;
  double fx = sign * GetExtremFuncVal(x), fw = fx, fv = fx;
  double d = 0, e = 0;
  for (int it = 0; it < kMinimiseSteps; ++it) {
    double const m = 0.5 * (a + b);
    double const tol1 = kMinimiseTol * (1 + std::fabs(x)), tol2 = 2 * tol1;
    if (std::fabs(x - m) <= tol2 - 0.5 * (b - a)) break;
    bool parabolic = false;
    if (std::fabs(e) > tol1) {
      double r = (x - w) * (fx - fv);
      double q = (x - v) * (fx - fw);
      double p = (x - v) * q - (x - w) * r;
      q = 2 * (q - r);
      if (q > 0)
        p = -p;
      else
        q = -q;
      double const last = e;
      e = d;
      if (std::fabs(p) < std::fabs(0.5 * q * last) && p > q * (a - x) && p < q * (b - x)) {
        d = p / q;
        double const u = x + d;
        if (u - a < tol2 || b - u < tol2) d = x < m ? tol1 : -tol1;
        parabolic = true;
      }
    }
    if (!parabolic) {
      e = x < m ? b - x : a - x;
      d = golden * e;
    }
    double const u = x + (std::fabs(d) >= tol1 ? d : (d > 0 ? tol1 : -tol1));
    double const fu = sign * GetExtremFuncVal(u);
    if (fu <= fx) {
      (u < x ? b : a) = x;
      v = w, fv = fw, w = x, fw = fx, x = u, fx = fu;
    } else {
      (u < x ? a : b) = u;
      if (fu <= fw || w == x) {
        v = w, fv = fw, w = u, fw = fu;
      } else if (fu <= fv || v == x || v == w) {
        v = u, fv = fu;
      }
    }
  }
  at = x;
  return fx;
}

int CircleSolver::CircleExtrema(bool wantMin, double* at, double* value, int maxOut) const {
  double const sign = wantMin ? 1 : -1;
  constexpr int n = kSampleBuffer;
  double v[n];
  double const step = kTwoPi / n;
  for (int k = 0; k < n; ++k) v[k] = sign * GetExtremFuncVal(k * step);
  double ca[n], cv[n];
  int found = 0;
  for (int k = 0; k < n; ++k) {
    double const prev = v[(k + n - 1) % n], next = v[(k + 1) % n];
    if (v[k] > prev || v[k] > next || (v[k] == prev && k > 0)) continue;
    double x = k * step;
    cv[found] = Minimise((k - 1) * step, (k + 1) * step, sign, x);
    if (v[k] < cv[found]) cv[found] = v[k], x = k * step;
    ca[found++] = x;
  }
  // Best first; a refinement that ended on a neighbour's extremum is that one again.
  int order[n];
  for (int i = 0; i < found; ++i) order[i] = i;
  std::sort(order, order + found, [&](int a, int b) { return cv[a] < cv[b]; });
  int out = 0;
  for (int i = 0; i < found && out < maxOut; ++i) {
    double const x = ca[order[i]];
    bool seen = false;
    for (int j = 0; j < out && !seen; ++j)
      seen = std::fabs(std::remainder(x - at[j], kTwoPi)) <= kSameMinimum;
    if (seen) continue;
    at[out] = x;
    value[out++] = sign * cv[order[i]];
  }
  return out;
}

double CircleSolver::SearchArc(double lo, double hi, int n, bool wantMin, double& at) const {
  double const sign = wantMin ? 1 : -1;
  double t[kSearchSamples + 1], v[kSearchSamples + 1];
  n = std::clamp(n, 2, kSearchSamples);
  double const step = (hi - lo) / n;
  for (int k = 0; k <= n; ++k) {
    t[k] = k == n ? hi : lo + k * step;
    v[k] = sign * GetExtremFuncVal(t[k]);
  }
  // Every sampled extremum refined between its neighbours: f has a kink where the objects
  // meet, and a minimum of one interval may lie at either side of its best sample.
  double best = kNoValue, bestAt = lo;
  for (int k = 0; k <= n; ++k) {
    if ((k > 0 && v[k] > v[k - 1]) || (k < n && v[k] > v[k + 1])) continue;
    double x = t[k];
    double b = Minimise(t[k > 0 ? k - 1 : 0], t[k < n ? k + 1 : n], sign, x);
    if (v[k] < b) b = v[k], x = t[k];
    if (b < best) best = b, bestAt = x;
  }
  at = bestAt;
  return GetExtremFuncVal(at);  // leaves P and Q at the answer
}

int CircleSolver::FindMinimumBrackets(int n, double* w, Range* brackets, int maxBrackets) const {
  if (!w || !brackets || n < 1 || maxBrackets < 1) return 0;
  double const tau = m_dTol;
  double const step = kTwoPi / n;
  auto flatMinimum = [&](int k) { return std::fabs(w[k]) <= tau && GetDer2Extr(k * step) > -tau; };
  int found = 0;
  int i = 0;
  while (i < n) {
    // The next descent, or a flat minimum at a sample.
    int k = i;
    bool descent = false, flat = false;
    for (; k < n; ++k) {
      if (w[k] < -tau) {
        descent = true;
        break;
      }
      if (flatMinimum(k)) {
        flat = true;
        break;
      }
    }
    if (!descent && !flat) return found;
    if (flat) {
      brackets[found++].Set(k, k);
      if (found >= maxBrackets) return found;
      i = k + 1;
      continue;
    }
    // From the descent at k on, cyclically, to the first rise or flat minimum.
    bool wrapped = false, closed = false;
    int g = k;
    for (int m = 1; m < n; ++m) {
      g = ZGroup::Factorize(n, k + m);
      if (g == 0) wrapped = true;
      if (w[g] > tau) {
        brackets[found].Set(k, g);
        closed = true;
        break;
      }
      if (flatMinimum(g)) {
        brackets[found].Set(g, g);
        closed = true;
        break;
      }
    }
    if (!closed) return found;
    if (++found >= maxBrackets || wrapped) return found;
    i = g + 1;
  }
  return found;
}

void CircleSolver::RefineSamples(int n, double* w) const {
  if (!w || n < 1 || n > kMaxRefined) return;
  double mid[kMaxRefined];
  double const step = kTwoPi / n;
  double t = kPi / n;
  for (int k = 0; k < n; ++k, t += step) mid[k] = GetDerivativeExtr(t);
  for (int k = n - 1; k >= 0; --k) {
    w[2 * k + 1] = mid[k];
    w[2 * k] = w[k];
  }
}

bool CircleSolver::TargetWindow(double& lo, double& hi) const {
  constexpr int kPoints = 32;
  Circle const& t = m_localCircle;
  double const rt = std::fabs(t.m_dRadius);
  SMat u, v;
  internal::AnyOrthoOr(t.direction, u, SMat(1, 0, 0));
  v.CrossProd(t.direction, u);
  v.Normalize(0);
  double const nearAxis = kOnAxis * (t.origin.Norm() + rt);
  double prev = 0, run = 0, low = 0, high = 0, widest = 0;
  for (int k = 0; k <= kPoints; ++k) {
    double const a = k * (kTwoPi / kPoints);
    const SMat q = t.origin + rt * (std::cos(a) * u + std::sin(a) * v);
    if (std::hypot(q.x, q.y) <= nearAxis) return false;
    double const angle = std::atan2(q.y, q.x);
    if (k == 0) {
      prev = run = low = high = angle;
      continue;
    }
    double const d = std::remainder(angle - prev, kTwoPi);
    prev = angle;
    run += d;
    low = std::min(low, run), high = std::max(high, run);
    widest = std::max(widest, std::fabs(d));
  }
  // A ring around the axis (or seen under half a turn) is no narrow arc: the samples over the
  // whole circle look after it.
  if (high - low + 2 * widest >= kPi) return false;
  lo = low - widest;
  hi = high + widest;
  return true;
}

double CircleSolver::LeastMinimum(int n, double* w, SMat* onThis, SMat* onOther) {
  Range brackets[kSampleBuffer / 2];
  int const count = FindMinimumBrackets(n, w, brackets, kSampleBuffer / 2);

  // Every bracket's minimum. A bracket runs from the first falling sample to the first
  // rising one: the minimum lies in the sample interval before the rise, or about a flat
  // sample; sampled again there, two minima of one interval are told apart.
  struct Candidate {
    double value, at;
  };
  Candidate cands[kSampleBuffer / 2 + 1];
  int nc = 0;
  // A small target ring is seen under a narrow arc, where its minima may lie closer than the
  // samples: searched there on its own.
  double wlo = 0, whi = 0;
  if (TargetWindow(wlo, whi)) {
    double at = wlo;
    double const v = SearchArc(wlo, whi, kSearchSamples, true, at);
    cands[nc++] = {v, at};
  }
  if (count == 0 && nc == 0) return kNoValue;
  double const step = kTwoPi / n;
  for (int j = 0; j < count; ++j) {
    int const lo = static_cast<int>(brackets[j].m_min), hi = static_cast<int>(brackets[j].m_max);
    double from = 0, to = 0;
    if (lo == hi) {
      from = (lo - 1) * step, to = (lo + 1) * step;
    } else {
      to = hi * step;
      if (hi < lo) to += kTwoPi;  // the bracket wrapped past the last sample
      from = to - step;
    }
    double at = from;
    double const v = SearchArc(from, to + m_dDerStep, kSearchSamples / 2, true, at);
    cands[nc++] = {v, at};
  }
  std::sort(cands, cands + nc,
            [](Candidate const& a, Candidate const& b) { return a.value < b.value; });
  // The least first, then the next minimum elsewhere on the circle.
  int second = -1;
  for (int j = 1; j < nc && second < 0; ++j) {
    double gap = std::fabs(std::remainder(cands[j].at - cands[0].at, kTwoPi));
    if (gap > kSameMinimum) second = j;
  }
  if (second >= 0) {
    GetExtremFuncVal(cands[second].at);
    if (onThis) onThis[1] = InSpace(m_ptOnCircle);
    if (onOther) onOther[1] = InSpace(m_ptOnTarget);
  }
  double const best = GetExtremFuncVal(cands[0].at);
  if (onThis) onThis[0] = InSpace(m_ptOnCircle);
  if (onOther) onOther[0] = InSpace(m_ptOnTarget);
  return best;
}

// --- queries --------------------------------------------------------------------------------

double CircleSolver::DistToCircle(Circle& other, SMat* onThis, SMat* onOther) {
  if (!m_pCircle) return kNoValue;
  m_targetCircle = other;
  Aim(0, &other.origin);
  PrepareTarget();
  SMat otherNormal = other.direction;
  otherNormal.Normalize(kTol);
  if (m_pCircle->direction.IsCollinear(otherNormal, kTol))
    return DistParallelCircle(other, onThis, onOther);

  // Derivative samples at the quarter turns, doubled while they fit the buffer.
  double w[kSampleBuffer];
  int n = 4;
  for (int k = 0; k < n; ++k) w[k] = GetDerivativeExtr(k * kHalfPi);
  while (2 * n <= kSampleBuffer) {
    RefineSamples(n, w);
    n *= 2;
  }
  return LeastMinimum(n, w, onThis, onOther);
}

double CircleSolver::DistParallelCircle(Circle& other, SMat* onThis, SMat* onOther) {
  if (!m_pCircle) return kNoValue;
  Circle const& c = *m_pCircle;
  double const e = c.GetAxis().Ray::Dist(other.origin, nullptr);
  double const t = c.GetAxis().FindPtToLineProjection(other.origin);
  double const r = std::fabs(c.m_dRadius), ro = std::fabs(other.m_dRadius);
  // The gap of the rings in projection: apart, nested, or 0 where they cross.
  double const d = std::max({0.0, e - r - ro, std::fabs(r - ro) - e});
  double const result = std::sqrt(d * d + t * t);
  if (!onThis && !onOther) return result;

  const Circle2D here(r), there(Point2D(e, 0), ro);
  bool unique = true;
  Point2D p, q;
  double const d2 = here.Dist(there, &unique, &p, &q);
  SMat a, b;
  if (unique) {
    a = InSpace(SMat(p.x, p.y, 0));
    if (d2 < -kTol)
      b = std::fabs(t) < kTol ? a : InSpace(SMat(p.x, p.y, t));
    else
      b = InSpace(SMat(q.x, q.y, t));
  } else {
    a = InSpace(SMat(r, 0, 0));
    b = other.origin + ro * m_frame.axes[0];
  }
  if (onThis) onThis[0] = a;
  if (onOther) onOther[0] = b;
  return result;
}

double CircleSolver::NearestPointsToLine(Ray& line, bool* one, SMat* onCircle, SMat* onLine,
                                         bool nearest) {
  if (!m_pCircle) return kNoValue;
  Circle const& c = *m_pCircle;
  double const r = std::fabs(c.m_dRadius);
  m_targetLine = line;
  Aim(1, nullptr);
  SMat A, B;
  double const delta = std::sqrt(c.GetAxis().SquareDist(line, &A, &B, nullptr, nullptr));
  auto put = [&](int i, SMat const& p, SMat const& q) {
    if (onCircle) onCircle[i] = p;
    if (onLine) onLine[i] = q;
  };

  if (delta > r - kTol) {
    // The line passes outside the cylinder: one minimum and one maximum, the one sought
    // within a quarter turn of the best of four samples.
    if (one) *one = true;
    PrepareTarget();
    int best = 0;
    double bestValue = nearest ? kNoValue : -kNoValue;
    for (int k = 0; k < 4; ++k) {
      double const v = GetExtremFuncVal(k * kHalfPi);
      if (nearest ? v < bestValue : v > bestValue) bestValue = v, best = k;
    }
    // The quarter turns on either side of the best sample hold the extremum: searched there
    // in eighth turns, in the frame as it is.
    m_ptOnCircle.z = 0;
    double at = 0;
    double const d =
        SearchArc((best - 1) * kHalfPi, (best + 1) * kHalfPi, kSearchSamples / 4, nearest, at);
    put(0, InSpace(m_ptOnCircle), InSpace(m_ptOnTarget));
    return d;
  }

  if (one) *one = false;
  if (delta < kTol) {
    // The line meets the axis at A.
    PrepareTarget();
    SMat const& n = c.direction;
    SMat const& d = line.direction;
    SMat p1, p2;
    if (n.IsCollinear(d, kTol)) {
      // The axis itself: every ring point is r away.
      SMat o;
      internal::AnyOrthoOr(n, o, SMat(1, 0, 0));
      p1 = c.origin + r * o;
      p2 = c.origin - r * o;
    } else if (nearest) {
      SMat v = d;
      v.MakeOrtho(n, kOrthoTol);
      v.Normalize(0);
      p1 = c.origin + r * v;
      p2 = c.origin - r * v;
    } else {
      // Farthest: the ring points whose offset from A is orthogonal to the line, when the
      // ring has them (cos phi = a (n.d) / (r |d_perp|) within [-1, 1]), else the ring point
      // of the largest offset along the line's direction.
      SMat v = d - d.Prod(n) * n;
      double const dperp = v.Norm();
      v /= dperp;
      SMat u;
      u.CrossProd(n, v);
      double const a = (A - c.origin).Prod(n);
      double const cs = r > 0 ? a * d.Prod(n) / (r * dperp) : 0;
      if (std::fabs(cs) <= 1) {
        double const sn = std::sqrt(1 - cs * cs);
        p1 = c.origin + r * (cs * v + sn * u);
        p2 = c.origin + r * (cs * v - sn * u);
      } else {
        double const sign = cs > 0 ? 1 : -1;
        p1 = c.origin + sign * r * v;
        p2 = c.origin - sign * r * v;
      }
    }
    SMat q1, q2;
    double const d1 = line.Dist(p1, &q1), d2 = line.Dist(p2, &q2);
    bool const firstIsOne = nearest ? d1 < d2 : d1 > d2;  // P2 on a tie
    if (firstIsOne) {
      put(0, p1, q1), put(1, p2, q2);
      return d1;
    }
    put(0, p2, q2), put(1, p1, q1);
    return d2;
  }

  // The line crosses the cylinder off the axis: f has up to two minima and two maxima, in no
  // half of the circle that can be told beforehand. The frame is aimed along the lines'
  // common perpendicular w, and every extremum of the samples refined.
  SMat w = B - A;
  w.MakeOrtho(c.direction, kOrthoTol);
  w.Normalize(kTol);
  if (!m_frame.axes[1].Is(w.x, w.y, w.z, kTol)) m_frame.SetModifiedNow();
  m_frame.axes[1] = w;
  m_frame.axes[1].Normalize(kTol);
  m_frame.Init(0, true);
  PrepareTarget();
  m_ptOnCircle.z = 0;
  double at[2], value[2];
  int const found = CircleExtrema(nearest, at, value, 2);
  if (found < 2 && one) *one = true;
  for (int i = found - 1; i >= 0; --i) {
    GetExtremFuncVal(at[i]);
    put(i, InSpace(m_ptOnCircle), InSpace(m_ptOnTarget));
  }
  return found > 0 ? value[0] : kNoValue;
}

// --- conical distance -----------------------------------------------------------------------

double CircleSolver::DistConicalToLine(Ray& line, double angle, DistContext* ctx) {
  if (!m_pCircle) return kNoValue;
  SMat apex;
  double const toApex = line.DistConical(m_pCircle->origin, angle, &apex);
  // Without an apex there is no frame to aim.
  if (!(toApex < kNoValue) || !apex.IsValid()) return kNoValue;
  if (std::fabs(m_pCircle->m_dRadius) <= kTol) return kNoValue;
  m_targetLine = line;
  Aim(2, &apex);
  if (ctx && ctx->m_bOneRange) return SolveConicalHalf(angle, ctx);

  DistContext halves[2];
  halves[1].m_nBranch = 1;
  for (DistContext& h : halves) {
    if (ctx && ctx->m_pPt1) h.SetNeed(true);
    if (ctx && ctx->m_pPt2) h.SetNeed(false);
  }
  double const d0 = SolveConicalHalf(angle, &halves[0]);
  double const d1 = SolveConicalHalf(angle, &halves[1]);
  int const win = d1 <= d0 ? 1 : 0;
  if (ctx) ctx->CopyResults(halves[win]);
  return win == 1 ? d1 : d0;
}

double CircleSolver::SolveConicalHalf(double angle, DistContext* ctx) {
  if (!m_pCircle) return kNoValue;
  PrepareTarget();
  Range range(0, kPi);
  if (ctx) {
    double const dx = m_localLine.direction.x, dy = m_localLine.direction.y;
    double const a1 = std::atan2(dy, dx), a2 = std::atan2(-dy, -dx);
    range.Set(std::min(a1, a2), std::max(a1, a2));
    range.Narrow(kConeRangeMargin);
    if (!ctx->m_bOneRange) {
      if (ctx->m_nBranch != 0)
        range.m_min = 0;
      else
        range.m_max = 0;
    }
  }
  m_dConeAngle = angle;
  m_ptOnCircle.z = 0;
  m_nAbort = 0;
  // The root to the doubles' precision: the cone angle is met at the root's slope times its
  // error, and the solver's default tolerance would leave 1e-7 of angle.
  Push();
  m_nRootMode = eModeFunction;
  m_dTol = kConeRootTol;
  double t = 0;
  bool const solved = FindRootBrentMethod(range, t);
  Pop();
  if (!solved) return kNoValue;
  // P and Q of the root itself (Brent's last evaluation may be another point).
  m_nAbort = 0;
  GetSolverBrentMethodFunctValue(t);
  if (m_nAbort != 0) return kNoValue;
  const SMat p = InSpace(m_ptOnCircle), q = InSpace(m_ptOnTarget);
  double const d = p.Dist(q);
  if (ctx) {
    if (ctx->m_pPt1) *ctx->m_pPt1 = p;
    if (ctx->m_pPt2) *ctx->m_pPt2 = q;
    ctx->m_dMinDist = d;
  }
  return d;
}

}  // namespace Qz
