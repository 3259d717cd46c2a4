// ScalarSolver: construction, the state stack, the function sources, Brent's method, root
// scanning, extrema, the integral and the two-condition unit vectors.
#include <zumbra/solvers/scalarsolver.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include <zumbra/module/exception.h>
#include <zumbra/suite/base/double.h>

namespace Qz {

namespace {

// Both strictly positive or both strictly negative: no sign change between them.
bool SameSign(double u, double v) {
  return (u > 0 && v > 0) || (u < 0 && v < 0);
}

}  // namespace

// --- construction -------------------------------------------------------------------------

ScalarSolver::ScalarSolver() = default;

ScalarSolver::ScalarSolver(IDelegateIntern* delegate) : m_pDelegate(delegate) {}

ScalarSolver::ScalarSolver(double (*funct)(double))
    : m_dTol(kSolverPointerArgTol), m_pFunct(funct) {}

// Every parameter but the stack, which starts empty and unattached (the stack member's own
// copy constructor sees to that).
ScalarSolver::ScalarSolver(ScalarSolver const& s) = default;

ScalarSolver& ScalarSolver::operator=(ScalarSolver const& s) {
  m_nRootMode = s.m_nRootMode;
  m_dTol = s.m_dTol;
  m_dTolVal = s.m_dTolVal;
  m_dDerStep = s.m_dDerStep;
  return *this;
}

bool ScalarSolver::operator==(ScalarSolver const& s) const {
  return std::fabs(m_dTol - s.m_dTol) <= kTol && std::fabs(m_dTolVal - s.m_dTolVal) <= kTol &&
         std::fabs(m_dDerStep - s.m_dDerStep) <= kTol && m_nRootMode == s.m_nRootMode;
}

ScalarSolver::~ScalarSolver() = default;

void ScalarSolver::Construct() {
  m_nRootMode = eModeFunction;
  m_dTol = kSolverArgTol;
  m_dTolVal = kTol;
  m_dDerStep = kSolverDerStep;
  m_pFunct = nullptr;
  m_nAbort = 0;
  m_bClamp = true;
  m_nSource = eSourceNone;
}

void ScalarSolver::AttachDelegate(IDelegateIntern* delegate) {
  m_pDelegate = delegate;
  m_nSource = eSourceDelegate;
}

void ScalarSolver::AttachFunct(double (*funct)(double), bool integrandOnly) {
  m_pFunct = funct;
  if (!integrandOnly) m_nSource = eSourceFunction;
}

// --- state stack --------------------------------------------------------------------------

// A saved state is a solver whose four saved members are this one's: assignment copies
// exactly those.
void ScalarSolver::Push() {
  m_stack.Push(this, [this](ScalarSolver& slot) { slot = *this; });
}

void ScalarSolver::Pop() {
  m_stack.Pop([this](ScalarSolver const& saved) { *this = saved; });
}

bool ScalarSolver::Discard() {
  return m_stack.Discard([this](ScalarSolver const& saved) { return saved == *this; });
}

int ScalarSolver::GetStackCount() const {
  return m_stack.Count();
}

int ScalarSolver::GetStackSize() const {
  return m_stack.Size();
}

void ScalarSolver::AttachStack(int size) {
  m_stack.Attach(this, size);
}

// Restores through the virtual Pop, so that a derived solver that saves more sees it.
bool ScalarSolver::PopDifferent() {
  if (!m_stack.TopDiffers([this](ScalarSolver const& saved) { return saved == *this; }))
    return false;
  Pop();
  return true;
}

void ScalarSolver::SetInitialStackSize(short size) {
  m_stack.SetInitialSize(size);
}

void ScalarSolver::ResetStack() {
  m_stack.Reset();
}

ScalarSolver* ScalarSolver::GetState(int i) const {
  return m_stack.Get(i);
}

// --- the functions ------------------------------------------------------------------------

double ScalarSolver::GetExtremFuncVal(double) const {
  return -kNoValue;
}

double ScalarSolver::GetIntegratedFuncVal(double x) const {
  return m_pFunct ? m_pFunct(x) : kNoValue;
}

double ScalarSolver::GetSolverBrentMethodFunctValue(double x) {
  switch (m_nSource) {
    case eSourceNone:
      return 0.0;
    case eSourceFunction:
      return m_pFunct ? m_pFunct(x) : kNoValue;
    default:
      return m_pDelegate ? m_pDelegate->GetValue(x) : kNoValue;
  }
}

double ScalarSolver::GetDerivativeExtr(double x) const {
  return (GetExtremFuncVal(x + m_dDerStep) - GetExtremFuncVal(x)) / m_dDerStep;
}

double ScalarSolver::GetBrentFunctValue(double x) {
  return m_nRootMode == eModeDerivative ? GetDerivativeExtr(x) : GetSolverBrentMethodFunctValue(x);
}

double ScalarSolver::GetBrentFunctValue(double x, double b) {
  if (m_bClamp && m_nRootMode == eModeDerivative)
    return GetDerivativeExtr(std::min(b - m_dDerStep, x));
  return GetBrentFunctValue(x);
}

double ScalarSolver::GetDer2Extr(double x) const {
  double const h = m_dDerStep;
  return (GetExtremFuncVal(x - h) - 2 * GetExtremFuncVal(x) + GetExtremFuncVal(x + h)) / (h * h);
}

double ScalarSolver::GetDerivativeDelegate(double x) const {
  if (!m_pDelegate) return kNoValue;
  return (m_pDelegate->GetValue(x + m_dDerStep) - m_pDelegate->GetValue(x)) / m_dDerStep;
}

// --- roots --------------------------------------------------------------------------------

bool ScalarSolver::FindRootBrentMethod(Range const& range, double& root) {
  double const tol = m_dTol;
  double const eps = m_dTolVal;
  if (!(tol > 0) || !(eps > 0)) return false;
  double const high = range.m_max;
  double a = range.m_min;
  double b = high;
  double fa = GetBrentFunctValue(a);
  double fb = GetBrentFunctValue(b, high);
  if (m_nAbort != 0) return false;
  if (std::fabs(fa) < eps) {
    root = a;
    return true;
  }
  if (std::fabs(fb) < eps) {
    root = b;
    return true;
  }
  // An infinite end is a pole or an overflow, not a bracket worth trusting; a NaN end is no
  // bracket at all.
  if (!std::isfinite(fa) || !std::isfinite(fb)) return false;
  if (SameSign(fa, fb)) return false;
  double c = b, fc = fb;
  double d = b - a, e = d;
  for (int iter = 1; iter <= kBrentMaxIterations; ++iter) {
    if (SameSign(fb, fc)) {
      c = a, fc = fa;
      d = e = b - a;
    }
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b, b = c, c = a;
      fa = fb, fb = fc, fc = fa;
    }
    // The relative width plus the classic absolute half tolerance (the argument tolerance
    // serving as both): without it the width vanishes with b, and a root at 0 (x^3 on
    // [-1, 2]) spends every evaluation on halvings that can never be small enough. Brent's
    // safeguard halves the bracket at least every third step, so 100 evaluations reach
    // tol / 2 from a bracket about 2^33 times wider.
    double const tol1 = 2 * tol * std::fabs(b) + kBrentAbsTolFactor * tol;
    double const xm = 0.5 * (c - b);
    if (std::fabs(xm) <= tol1 || fb == 0) {
      root = b;
      return true;
    }
    if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
      double const s = fb / fa;
      double p, q;
      if (a == c) {
        p = 2 * xm * s;
        q = 1 - s;
      } else {
        double const qq = fa / fc, r = fb / fc;
        p = s * (2 * xm * qq * (qq - r) - (b - a) * (r - 1));
        q = (qq - 1) * (r - 1) * (s - 1);
      }
      if (p > 0) q = -q;
      p = std::fabs(p);
      if (2 * p < std::min(3 * xm * q - std::fabs(tol1 * q), std::fabs(e * q))) {
        e = d;  // interpolation accepted
        d = p / q;
      } else {
        d = xm;  // bisection
        e = d;
      }
    } else {
      d = xm;
      e = d;
    }
    a = b, fa = fb;
    if (std::fabs(d) > tol1)
      b += d;
    else
      b += xm >= 0 ? tol1 : -tol1;
    fb = GetBrentFunctValue(b, high);
    if (!std::isfinite(fb)) break;
  }
  root = 0;
  return false;
}

bool ScalarSolver::FindRoots(Range range, CArray<double, double>& roots, double step) {
  if (!(step >= kTol) || !(m_dTol > 0) || !(m_dTolVal > 0)) return false;
  double const eps = m_dTolVal;
  auto append = [&roots](double x) {
    roots.SetSize(roots.GetSize() + 1);
    roots[roots.GetSize() - 1] = x;
  };
  // Each pass scans [low, high] up to its first root and then starts again just past it, as
  // a recursion over the rest would, without a stack frame per root.
  for (;;) {
    double const low = range.m_min, high = range.m_max;
    double const length = range.GetLength();
    if (!(length >= kTol)) return false;
    double const ratio = length / step;
    if (!(ratio <= INT_MAX)) return false;
    int const n = static_cast<int>(Double::Ceil(ratio, kTol));
    if (n < 2) {
      double root = 0;
      bool const found = FindRootBrentMethod(range, root);
      if (found) append(root);
      if (!found || !(high - root <= m_dTol)) {
        if (std::fabs(GetBrentFunctValue(high, high)) < eps) append(high);
      }
      return true;
    }
    double const w = length / n;
    double const d0 = GetBrentFunctValue(low);
    if (std::fabs(d0) < eps) {
      append(low);
      range.Set(low + w, high);
      continue;
    }
    double x = low;
    bool rest = false;
    for (int i = 0; i < n && !rest; ++i) {
      x += w;
      double const v = GetBrentFunctValue(x, high);
      if (std::fabs(v) < eps) {
        if (i == n - 1) {
          append(x);
          return true;
        }
        // The next pass finds x again as its lower end's root.
        rest = true;
      } else if (v * d0 < 0) {
        double root = 0;
        if (!FindRootBrentMethod(Range(x - w, x), root))
          throw new MatrExeption(MatrErr::kRootBracketFailed);
        append(root);
        if (i == n - 1) return true;
        rest = true;
      }
    }
    if (!rest) return true;
    range.Set(x, high);
  }
}

bool ScalarSolver::GetExtremums(Range range, CArray<double, double>& points, double step) {
  Push();
  m_nRootMode = eModeDerivative;
  m_dTol *= kExtremArgTolScale;
  m_dTolVal *= kExtremValTolScale;
  points.RemoveAll();
  bool ok = false;
  try {
    ok = FindRoots(range, points, step);
  } catch (...) {
    Pop();
    throw;
  }
  double const low = range.m_min, high = range.m_max;
  if (points.IsEmpty())
    points.Add(low);
  else if (std::fabs(points[0] - low) > m_dTol)
    points.InsertAt(0, low);
  if (std::fabs(points[points.GetSize() - 1] - high) > m_dTol) points.Add(high);
  Pop();
  return ok;
}

double ScalarSolver::GetExtrem(double a, double b, bool wantMin, bool scan) const {
  double const h = m_dDerStep;
  double bb = b - h;
  // Too short for the difference quotient to say anything: compare the ends themselves.
  if (!(bb > a)) {
    double const va = GetExtremFuncVal(a), vb = GetExtremFuncVal(b);
    return (wantMin ? vb < va : vb > va) ? b : a;
  }
  double dA = GetDerivativeExtr(a);
  double const dB = GetDerivativeExtr(bb);
  if ((dA >= 0 && dB >= 0) || (dA <= 0 && dB <= 0)) {
    if (!scan) return ((dA > -kTol) == wantMin) ? a : bb;
    bool const up = dA >= 0;
    double const stepLen = (bb - a) / 20;
    double x = up ? a : bb;
    double const dx = up ? stepLen : -stepLen;
    double g = GetExtremFuncVal(x);
    bool bracket = false;
    for (int k = 0; k < 19; ++k) {
      x += dx;
      double const v = GetExtremFuncVal(x);
      if (wantMin ? v < g : v > g) {
        if (up) {
          a = x;
          dA = GetDerivativeExtr(x);
        } else {
          bb = x;
          // Evaluated for a derived solver whose function keeps what it last measured.
          (void)GetDerivativeExtr(x);
        }
        bracket = true;
        break;
      }
      g = v;
    }
    if (!bracket) return up ? a : bb;
  }
  if (dA > -kTol && wantMin) return GetExtremFuncVal(bb) > GetExtremFuncVal(a) ? a : bb;
  if (dA <= -kTol && !wantMin) return GetExtremFuncVal(bb) > GetExtremFuncVal(a) ? bb : a;
  double lo = a, hi = bb;
  // Also ends where no double lies between lo and hi: far from 0 they may be farther apart
  // than the tolerance, and a tolerance that is not positive is never reached.
  while (!(hi - lo <= m_dTol)) {
    double const m = 0.5 * (lo + hi);
    if (m <= lo || m >= hi) break;
    double const dm = GetDerivativeExtr(m);
    if (wantMin ? dm < -kTol : dm >= -kTol)
      lo = m;
    else
      hi = m;
  }
  return 0.5 * (lo + hi);
}

double ScalarSolver::Integral(double a, double b) const {
  if (!std::isfinite(a) || !std::isfinite(b) || !(m_dTol > 0)) return kNoValue;
  double const pairs = std::trunc(std::fabs(b - a) / (m_dTol * kSimpsonPairWidth));
  int const n =
      !(pairs >= 1) ? 1 : (pairs > kSimpsonMaxPairs ? kSimpsonMaxPairs : static_cast<int>(pairs));
  int const m = 2 * n;
  double const hp = (b - a) / m;
  double const w = hp / 3;
  double const fa = GetIntegratedFuncVal(a), fb = GetIntegratedFuncVal(b);
  if (fa == kNoValue || fb == kNoValue) return kNoValue;
  double even = 0, odd = 0;
  for (int k = 1; k < m; ++k) {
    double const v = GetIntegratedFuncVal(a + k * hp);
    if (v == kNoValue) return kNoValue;
    if (k % 2)
      odd += v;
    else
      even += v;
  }
  return w * (fa + fb) + 2 * w * even + 4 * w * odd;
}

// --- unit vectors under two linear conditions ---------------------------------------------

bool ScalarSolver::SolveLinearSystemUnitary(SMat n, SMat p, double d, SMat& x1, SMat& x2) {
  if (!n.IsFinite() || !p.IsFinite() || !std::isfinite(d)) return false;
  if (!n.Normalize(0)) return false;
  if (std::fabs(d) < kTol) {
    SMat c;
    c.CrossProd(n, p);
    if (!c.Normalize(0)) return false;
    x1 = c;
    x2 = -c;
    return true;
  }
  n.Normalize(kTol);
  SMat g = p - p.Prod(n) * n;
  if (g.Norm() < kTol) throw MatrErr::kUnitaryDegenerate;
  SMat w;
  w.CrossProd(n, g);
  w.Normalize(0);
  g *= d / p.Prod(g);
  double const t = g.Norm();
  if (t > 1) return false;
  double const s = std::sqrt(1 - t * t);
  x1 = g + s * w;
  x2 = g - s * w;
  return true;
}

bool ScalarSolver::SolveLinearSystemNormalized(SMat, SMat, double, double, double, SMat&, SMat&) {
  return false;
}

}  // namespace Qz
