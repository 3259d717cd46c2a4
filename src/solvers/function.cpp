// Function, ExactFunction and TabulatedFunction: smooth profiles over a domain, first-root
// searches through a delegate, and the first sign change of a tabulation.
#include <zumbra/solvers/function.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <zumbra/module/constants.h>
#include <zumbra/suite/planix/circle2d.h>
#include <zumbra/suite/planix/ray2d.h>

namespace Qz {

namespace {

// Samples of a fresh adaptive tabulation.
constexpr std::int64_t kFirstSamples = 7;
// Values below -kTol are negative, above kTol positive; between them, zero.
bool Negative(double v) {
  return v < -kTol;
}
bool Positive(double v) {
  return v > kTol;
}

}  // namespace

// --- Function -----------------------------------------------------------------------------

Function::Function() {
  Set(0, 1);
}

Function::Function(double low, double high) {
  Set(low, high);
}

void Function::CopyBase(Function const* f) {
  if (f) Range::operator=(*f);
}

double Function::GetValCubicStep(double t) {
  if (t < 0) return 0;
  if (t > 1) return 1;
  return (3 - 2 * t) * t * t;
}

double Function::GetValCubicStep2(double x) const {
  return GetValCubicStep(Map(x));
}

double Function::GetValCubicBump(double x, double height, double width) const {
  double const lo = std::min(m_min, m_max), hi = std::max(m_min, m_max);
  double const w = width > 0 ? width : 0;
  if (x < lo - w || x > hi + w) return 0;
  if (x >= lo - kTol && x <= hi + kTol) return height;
  if (x > lo - w - kTol && x < lo + kTol) return height * GetValCubicStep(Range(lo - w, lo).Map(x));
  if (x > hi - kTol && x < hi + w + kTol)
    return height * GetValCubicStep(1 - Range(hi, hi + w).Map(x));
  return 0;
}

// --- ExactFunction ------------------------------------------------------------------------

ExactFunction::ExactFunction() = default;

ExactFunction::ExactFunction(IDelegateIntern* delegate) : m_pDelegate(delegate) {}

void ExactFunction::LayOut(Table<DoubleBoolPair>& t) const {
  const std::int64_t n = t.GetCount();
  for (std::int64_t i = 0; i < n; ++i) t.SetX(i, GetPoint(i, n - 1));
}

std::int64_t ExactFunction::Tabulate(Table<DoubleBoolPair>& t) const {
  if (!m_pDelegate) return -1;
  LayOut(t);
  std::int64_t first = -1;
  for (std::int64_t i = 0; i < t.GetCount(); ++i) {
    double const v = m_pDelegate->GetValue(t.GetX(i));
    t.SetValue(i, DoubleBoolPair{v, false});
    if (first < 0 && Negative(v)) first = i;
  }
  return first;
}

bool ExactFunction::Refine(Table<DoubleBoolPair>& t, double tol) const {
  if (!m_pDelegate) return false;
  const std::int64_t n = t.GetCount();
  // The midpoints are evaluated from the last segment down, as inserting in place would visit
  // them, but the samples are moved once at the end: inserting one by one moves every later
  // sample each time, quadratic in the samples of a fine tabulation.
  struct Midpoint {
    std::int64_t segment;
    double x;
    DoubleBoolPair v;
  };
  std::vector<Midpoint> mids;  // last segment first
  for (std::int64_t i = n - 2; i >= 0; --i) {
    DoubleBoolPair si = t.GetValue(i);
    if (si.flag) continue;
    double const x0 = t.GetX(i), x1 = t.GetX(i + 1);
    double const m = 0.5 * (x0 + x1);
    double const v = m_pDelegate->GetValue(m);
    Ray2D chord;
    chord.SetOrigin(Point2D(x0, si.value));
    chord.SetQ(Point2D(x1, t.GetValue(i + 1).value));
    if (chord.Dist(Point2D(m, v)) < tol) {
      si.flag = true;
      t.SetValue(i, si);
    } else {
      mids.push_back(Midpoint{i, m, DoubleBoolPair{v, false}});
    }
  }
  if (mids.empty()) return false;
  // Spread the samples from the end down, each midpoint just before the sample that closes
  // its segment: a sample never moves onto one not yet moved.
  t.SetSize(n + static_cast<std::int64_t>(mids.size()));
  std::int64_t dst = t.GetCount() - 1;
  size_t j = 0;
  for (std::int64_t src = n - 1; src >= 0; --src) {
    if (j < mids.size() && mids[j].segment == src) {
      t.SetX(dst, mids[j].x);
      t.SetValue(dst--, mids[j].v);
      ++j;
    }
    t.SetX(dst, t.GetX(src));
    t.SetValue(dst--, t.GetValue(src));
  }
  return true;
}

void ExactFunction::GetLinearApproximFirstRoot(TabulatedFunction& out, bool cutAtMinimum,
                                               double tol) const {
  Table<DoubleBoolPair> table;
  table.SetSize(kFirstSamples);
  // Laid out here as well, so that without a delegate the seven samples still stand at the
  // domain's points (with value 0) rather than wherever an empty table puts them.
  LayOut(table);
  std::int64_t k = Tabulate(table);
  if (!(tol > 0)) {
    TabulatedFunction::ReduceForFirstRoot(table, k, cutAtMinimum);
  } else {
    for (;;) {
      TabulatedFunction::ReduceForFirstRoot(table, k, cutAtMinimum);
      // A NaN value is never within tol of a chord: without the bound such a function would
      // be refined for ever.
      if (table.GetCount() >= kMaxSamples || !Refine(table, tol)) break;
      k = TabulatedFunction::FindFirstNegative(table);
    }
  }
  out.Copy(table);
}

bool ExactFunction::IsolateFirstRoot(Range& r, bool cutAtMinimum, double tol) const {
  if (!m_pDelegate || !(tol > 0)) return false;
  TabulatedFunction tab(this);
  GetLinearApproximFirstRoot(tab, cutAtMinimum, tol);
  return tab.IsolateFirstRootTabulated(r);
}

bool ExactFunction::BinarySearch(double& root, double tol) const {
  if (!m_pDelegate || std::isnan(tol)) return false;
  double const len = m_max - m_min;
  if (!(len > kTol) || !(len > tol)) return false;
  double const f0 = m_pDelegate->GetValue(m_min);
  if (!(f0 < kTol) || !(m_pDelegate->GetValue(m_max) > f0)) return false;
  double lo = m_min, hi = m_max;
  do {
    double const m = 0.5 * (lo + hi);
    // No double between the ends: the bisection is as fine as it can be.
    if (m <= lo || m >= hi) break;
    if (m_pDelegate->GetValue(m) > kTol)
      hi = m;
    else
      lo = m;
  } while (hi - lo > tol);
  root = 0.5 * (lo + hi);
  return true;
}

namespace {

// The safe-step search shared by the two slope bounds: from x = low, x += f(x) / bound(x)
// until f(x) < eps. `bound` answers the slope bound at x.
template <class Bound>
double SafeSteps(IDelegateIntern& f, double low, double high, double eps, Bound&& bound) {
  double x = low;
  double v = f.GetValue(x);
  for (;;) {
    if (!std::isfinite(v)) return kNoValue;
    if (v < eps) return x;
    double const s = bound(x);
    if (std::isnan(s) || s < kTol) return kNoValue;
    double const next = x + v / s;
    if (next > high + kTol) return kNoValue;
    // A step below the spacing of doubles at x (or a NaN one) would repeat for ever.
    if (!(next > x)) return kNoValue;
    x = next;
    v = f.GetValue(x);
  }
}

}  // namespace

double ExactFunction::FindFirstRootLimitedDer(double maxDer, double eps) const {
  if (!m_pDelegate || !(eps > kFirstRootMinEps) || !(maxDer > eps)) return kNoValue;
  return SafeSteps(*m_pDelegate, m_min, m_max, eps, [maxDer](double) { return maxDer; });
}

double ExactFunction::FindFirstRootDerivativeDistribution(IDelegateIntern* derBound,
                                                          double eps) const {
  if (!m_pDelegate || !(eps > kFirstRootMinEps) || !derBound) return kNoValue;
  return SafeSteps(*m_pDelegate, m_min, m_max, eps,
                   [derBound](double x) { return derBound->GetValue(x); });
}

double ExactFunction::FindFirstRoot(bool, double, double) const {
  return kNoValue;
}

void ExactFunction::GetLinearSplineApproximation(TabulatedFunction&, double) const {}

double ExactFunction::GetDerivative(double x) const {
  if (!m_pDelegate) return kNoValue;
  double const h = kFunctionDerStep;
  if (x > (m_max - h) - kFunctionDerMargin) x = (m_max - h) - kTol;
  return (m_pDelegate->GetValue(x + h) - m_pDelegate->GetValue(x)) / h;
}

bool ExactFunction::GetTangent(double x, Ray2D& ray) const {
  if (!m_pDelegate) return false;
  double const y = m_pDelegate->GetValue(x);
  double const d = GetDerivative(x);
  if (!std::isfinite(y) || !std::isfinite(d)) return false;
  ray.SetOrigin(Point2D(x, y));
  ray.SetDirection(1, d);
  return true;
}

bool ExactFunction::GetTangentialCircle(double x, double radius, bool side,
                                        Circle2D& circle) const {
  Ray2D ray;
  if (!GetTangent(x, ray)) return false;
  return Ray2D::GetTangentialCircle(ray, radius, side, circle);
}

// --- TabulatedFunction --------------------------------------------------------------------

TabulatedFunction::TabulatedFunction() = default;

TabulatedFunction::TabulatedFunction(bool withTable) {
  if (withTable) m_pTable = std::make_shared<Table<double>>();
}

TabulatedFunction::TabulatedFunction(Function const* f) {
  if (!f) return;
  CopyBase(f);
  m_pTable = std::make_shared<Table<double>>();
  m_pTable->SetXFirst(f->m_min);
  m_pTable->SetXLast(f->m_max);
}

void TabulatedFunction::Copy(Table<DoubleBoolPair> const& t) {
  Set(t.GetXFirst(), t.GetXLast());
  if (!m_pTable) m_pTable = std::make_shared<Table<double>>();
  Table<double>& mine = *m_pTable;
  const std::int64_t n = t.GetCount();
  mine.SetSize(n);
  for (std::int64_t i = 0; i < n; ++i) {
    mine.SetX(i, t.GetX(i));
    mine.SetValue(i, t.GetValue(i).value);
  }
  mine.SetXFirst(t.GetXFirst());
  mine.SetXLast(t.GetXLast());
}

bool TabulatedFunction::IsolateFirstRootTabulated(Range& r) const {
  if (!m_pTable || m_pTable->GetCount() <= 1) return false;
  Table<double> const& t = *m_pTable;
  r.m_min = m_min;
  r.m_bSet = true;
  double const v0 = t.GetValue(0);
  if (!(std::fabs(v0) > kTol)) return false;
  for (std::int64_t i = 1; i < t.GetCount(); ++i) {
    double const v = t.GetValue(i);
    // Each sign against the band, not the product: 1e-6 against -1e-5 is a change, although
    // their product is only -1e-11.
    if ((Positive(v0) && Negative(v)) || (Negative(v0) && Positive(v))) {
      r.m_max = t.GetX(i);
      return true;
    }
    if (std::fabs(v) > kTol) r.m_min = t.GetX(i);
  }
  return false;
}

void TabulatedFunction::ReduceForFirstRoot(Table<DoubleBoolPair>& t, std::int64_t index,
                                           bool cutAtMinimum) {
  if (index > 0 && index < t.GetCount()) {
    t.SetXLast(t.GetX(index));
    t.SetSize(index + 1);
  }
  const std::int64_t n = t.GetCount();
  if (!cutAtMinimum || n < 3 || !(t.GetValue(0).value >= kTol)) return;
  std::int64_t i = 1;
  while (i < n - 1) {
    double const v = t.GetValue(i).value;
    if (!(v >= kTol) || !(v < t.GetValue(i - 1).value - kTol)) break;
    ++i;
  }
  if (i == n - 1) return;
  if (i > 1) t.DropFirst(i - 1);
}

std::int64_t TabulatedFunction::FindFirstNegative(Table<DoubleBoolPair> const& t) {
  if (t.GetCount() <= 1) return 0;
  for (std::int64_t i = 1; i < t.GetCount(); ++i)
    if (Negative(t.GetValue(i).value)) return i;
  return -1;
}

}  // namespace Qz
