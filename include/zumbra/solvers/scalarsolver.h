#pragma once
// ScalarSolver: roots, extrema and the integral of a scalar function of one variable on an
// interval.
//
// The function comes from one of three sources: a plain function pointer, a delegate
// (IDelegateIntern, never owned), or a derived class that overrides the virtual evaluation
// members (GetExtremFuncVal, GetIntegratedFuncVal, GetSolverBrentMethodFunctValue,
// GetDerivativeExtr). Every member below evaluates through those four, so an override acts
// everywhere.
//
// Two functions are in play. The root function F is, in mode 0 (eModeFunction), the value of
// GetSolverBrentMethodFunctValue, and in mode 1 (eModeDerivative) the forward difference D of
// the extremum function E = GetExtremFuncVal (its critical points). With the clamp flag set,
// mode-1 evaluations at the upper end b of an interval are made at min(x, b - h), so that the
// difference never looks past b. The integrand I = GetIntegratedFuncVal is the function
// pointer.
//
// The solver keeps a state stack of exactly (mode, argument tolerance, value tolerance,
// derivative step), with the operations and growth of Frame's. Copying the solver never
// copies the stack.
//
// No search hangs: every loop is bounded by an evaluation count or stops where the doubles
// run out, and a function that answers NaN or an infinity ends the search with no root.
#include <zumbra/export.h>
#include <zumbra/linalg/smat.h>
#include <zumbra/module/constants.h>
#include <zumbra/module/statestack.h>
#include <zumbra/platform/carray.h>
#include <zumbra/solvers/delegate.h>
#include <zumbra/suite/base/range.h>
#include <zumbra/suite/planix/solverbase.h>

namespace Qz {

class ZUMBRA_API ScalarSolver : public SolverBase {
 public:
  // What the root function is.
  enum EMode {
    eModeFunction = 0,    // F = GetSolverBrentMethodFunctValue
    eModeDerivative = 1,  // F = GetDerivativeExtr, the critical points of E
  };
  // Where GetSolverBrentMethodFunctValue takes its values.
  enum ESource {
    eSourceNone = 0,      // 0.0 everywhere
    eSourceFunction = 1,  // the function pointer
    eSourceDelegate = 2,  // the delegate (any value other than 0 and 1 counts as this one)
  };

 private:
  // The state stack: saved count, owned storage of solvers, the attached solver (this one),
  // capacity (-1 while none is attached) and initial capacity (1).
  internal::StateStack<ScalarSolver, ScalarSolver> m_stack;

 public:
  // --- parameters (public, in this order; the first four are the saved state) -------------
  int m_nRootMode = eModeFunction;
  // Brent's relative tolerance, the width at which bisections stop, and the distance within
  // which a root counts as an interval end.
  double m_dTol = kSolverArgTol;
  // |F(x)| below it counts as a root.
  double m_dTolVal = kTol;
  // h of the forward and central differences.
  double m_dDerStep = kSolverDerStep;
  // When non-zero right after Brent's method has evaluated the interval ends, the method gives
  // up. A derived solver's function sets it to report that it could not be evaluated; nothing
  // here sets it.
  int m_nAbort = 0;
  // Mode 1 evaluates the derivative at an interval's upper end b at min(x, b - h).
  bool m_bClamp = true;
  // The integrand, and the root function when the source is eSourceFunction.
  double (*m_pFunct)(double) = nullptr;
  // The root function when the source is eSourceDelegate; also the function of
  // FindFirstRootLimitedCurvature and GetDerivativeDelegate. Not owned.
  IDelegateIntern* m_pDelegate = nullptr;
  int m_nSource = eSourceNone;
  // The interval of FindFirstRootLimitedCurvature.
  Range m_range;
  // FindFirstRootLimitedCurvature steps up from the range's low end when true, down from its
  // high end otherwise.
  bool m_bForward = true;

  // --- construction -----------------------------------------------------------------------
  // Mode 0, tolerances 1e-8 / 1e-10, step 1e-7, no function, source none.
  ScalarSolver();
  // Stores the delegate; the source stays none until AttachDelegate.
  explicit ScalarSolver(IDelegateIntern* delegate);
  // Stores the pointer (the source stays none until AttachFunct) and takes the argument
  // tolerance 1e-7.
  explicit ScalarSolver(double (*funct)(double));
  // Copies every parameter; the copy has its own empty, unattached stack.
  ScalarSolver(ScalarSolver const& s);
  // Copies the saved state only: mode, argument and value tolerances, derivative step. The
  // target's function sources, flags, range and stack stay.
  ScalarSolver& operator=(ScalarSolver const& s);
  // The three doubles of the saved state within 1e-10 (inclusive) and equal modes.
  bool operator==(ScalarSolver const& s) const;

  // Resets mode 0, tolerances 1e-8 / 1e-10 / 1e-7, no function pointer, abort flag 0, clamp
  // flag set, source none. The delegate, range, forward flag and stack stay.
  void Construct();
  // Stores the delegate and makes it the root function's source.
  void AttachDelegate(IDelegateIntern* delegate);
  // Stores the pointer as the integrand; unless integrandOnly it also becomes the root
  // function's source.
  void AttachFunct(double (*funct)(double), bool integrandOnly);

  // --- state stack (virtual slots in this order after the destructor) ---------------------
  // Releases the state storage.
  ~ScalarSolver() override;
  // Restores the most recently saved state and removes it; nothing on an empty stack.
  virtual void Pop();
  // Removes the most recent state without restoring it; true when it differed from the
  // current one (!operator==). False on an empty stack.
  virtual bool Discard();
  // Saves the state. Attaches storage first when none is attached; a full stack doubles its
  // capacity (1 when it was not positive), keeping every saved state.
  virtual void Push();
  // Number of saved states.
  virtual int GetStackCount() const;
  // Capacity of the storage; -1 before any is attached.
  virtual int GetStackSize() const;
  // Attaches fresh storage of `size` states (negative: the initial capacity). States already
  // saved are carried over as far as they fit; the count is cut to the new size.
  virtual void AttachStack(int size);
  // Restores and removes the most recent state only when it differs from the current one;
  // true when it did. False, stack unchanged, otherwise.
  virtual bool PopDifferent();
  // Capacity used when storage is attached without a size (default 1).
  virtual void SetInitialStackSize(short size);
  // Forgets every saved state; the storage stays attached.
  void ResetStack();
  // The i-th saved state from the top (0 = most recent); null when i is negative or not
  // below the count.
  ScalarSolver* GetState(int i) const;

  // --- the functions (virtual slots, continued) -------------------------------------------
  // E, the function whose extrema GetExtrem and GetExtremums look for: -1e307 unless a
  // derived solver gives one.
  virtual double GetExtremFuncVal(double x) const;
  // I, the integrand: the function pointer at x; 1e307 without a pointer.
  virtual double GetIntegratedFuncVal(double x) const;
  // The root function of mode 0, by source: none 0.0; function pointer its value (1e307
  // without a pointer); delegate its value (1e307 without a delegate).
  virtual double GetSolverBrentMethodFunctValue(double x);
  // D, the forward difference (E(x + h) - E(x)) / h.
  virtual double GetDerivativeExtr(double x) const;

  // F(x): D(x) in mode 1, GetSolverBrentMethodFunctValue(x) otherwise.
  double GetBrentFunctValue(double x);
  // F(x) with the clamp: D(min(b - h, x)) in mode 1 with the clamp flag set, F(x) otherwise.
  double GetBrentFunctValue(double x, double b);
  // (E(x - h) - 2 E(x) + E(x + h)) / h^2.
  double GetDer2Extr(double x) const;
  // (g(x + h) - g(x)) / h, g the delegate's function; 1e307 without a delegate.
  double GetDerivativeDelegate(double x) const;

  // --- roots ------------------------------------------------------------------------------
  // A root of F in [low, high] by Brent's method (inverse quadratic interpolation, secant and
  // bisection), F evaluated at the upper end with the clamp. An end where |F| is below the
  // value tolerance is the root at once (the lower end first). Otherwise the ends must
  // bracket a sign change; iteration stops when half the bracket is within
  // 2 tol |b| + tol / 2 (relative to the estimate b, with the classic absolute half tolerance
  // so that a root at 0 converges) or F is exactly 0. False, root untouched: the ends have one
  // sign, either end value is NaN or infinite, a tolerance is not positive, or the abort flag is
  // set after the end evaluations. False with root 0: 100 evaluations without convergence, or a NaN
  // or infinite value inside.
  bool FindRootBrentMethod(Range const& range, double& root);
  // Appends the roots of F in the range, in increasing order. The range is cut into
  // n = ceil(length / step) equal sub-intervals (a ratio within 1e-10 of an integer counts as
  // it); a sample where |F| is below the value tolerance is a root, and every sign change
  // between samples is solved by Brent's method. With fewer than two sub-intervals Brent runs
  // on the whole range, and the upper end is a root too when |F| is small there and no root
  // was found within the argument tolerance of it. False, nothing appended: step below 1e-10
  // or NaN, a range shorter than 1e-10 (reversed and NaN ranges included), more
  // sub-intervals than an int counts, or a tolerance that is not positive. Raises
  // MatrExeption code 3 when Brent's method fails on a bracketed sub-interval (an infinite
  // sample at the bracket's end fails it). Any number of roots is fine: the scan is a loop.
  bool FindRoots(Range range, CArray<double, double>& roots, double step);
  // The critical points of E: the interval ends and every root of its forward difference,
  // without telling maxima from minima. `points` is emptied, then filled by FindRoots in mode
  // 1 with the argument tolerance raised 1000 times and the value tolerance 100000 times; the
  // lower end is put first unless the first root lies within the raised argument tolerance of
  // it (or there is none), and the upper end appended likewise. The parameters are saved with
  // Push and restored with Pop, also when FindRoots raises (the exception then goes on).
  // Returns what FindRoots returned; the ends are listed even when it refused.
  bool GetExtremums(Range range, CArray<double, double>& points, double step);
  // One extremum of E on [a, b]: a minimum when wantMin, else a maximum, searched on
  // [a, b - h] (h the derivative step). When the derivative has one sign at both ends the
  // answer is the end that is best by that sign; with `scan`, E is first sampled in 20 steps
  // from the end the derivative leaves upwards, to find an inner bracket. With a sign change
  // the derivative is bisected down to the argument tolerance, or to adjacent doubles when
  // that comes first (a tolerance that is not positive, or |x| so large that doubles are
  // farther apart), unless the change is of the wrong kind (a maximum for a minimum), when
  // the better end is the answer. An interval not longer than h (reversed ones included):
  // the better of a and b by E, a on a tie.
  double GetExtrem(double a, double b, bool wantMin, bool scan) const;
  // The integral of I over [a, b] by the composite Simpson rule, with
  // n = max(1, trunc(|b - a| / (tol * 100000))) pairs of panels (one pair per 0.001 at the
  // default tolerance), at most 10^7 pairs (2 * 10^7 + 1 evaluations). b < a gives the
  // negated integral, a == b gives 0. 1e307 when any sample is 1e307 (no integrand), an end
  // is not finite, or the argument tolerance is not positive.
  double Integral(double a, double b) const;
  // The first root of the delegate's function from the range's low end (high end when not
  // forward), by safe steps that assume the graph's curvature is at most maxCurvature: each
  // step goes to where the circle of radius 1 / maxCurvature, tangent to the graph below its
  // tangent, meets the axis. Requires a value tolerance above 1e-8 (so never at the default
  // 1e-10: raise it first) and maxCurvature > 0. 1e307 when refused, without a delegate, when
  // the function starts below -1e-10, when a step leaves the open range or stops advancing,
  // or on a NaN or infinite value.
  double FindFirstRootLimitedCurvature(double maxCurvature);

  // --- unit vectors under two linear conditions -------------------------------------------
  // The unit vectors x with x . n = 0 and x . p = d, into x1 and x2. For |d| < 1e-10:
  // x1 = unit(n x p) and x2 = -x1. Otherwise x1 and x2 are the two solutions (x1 on the side
  // of n x p). False, x1 and x2 untouched: n zero, n x p zero for |d| < 1e-10, no solution
  // (|d| larger than the part of p orthogonal to n allows), or a NaN or infinite input.
  // Throws the text exception (const char*) "SolveLinearSystemUnitary(): \n degenerated
  // system of equations " when |d| >= 1e-10 and p is parallel to n (its part orthogonal to n
  // shorter than 1e-10).
  bool SolveLinearSystemUnitary(SMat n, SMat p, double d, SMat& x1, SMat& x2);
  // Not provided: returns false and writes nothing.
  bool SolveLinearSystemNormalized(SMat n, SMat p, double a, double b, double c, SMat& x1,
                                   SMat& x2);
};

}  // namespace Qz
