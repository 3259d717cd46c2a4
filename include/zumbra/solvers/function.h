#pragma once
// Scalar functions of one variable on a closed interval, the domain, for first-root searches
// along a curve parameter: where, going up from the domain's low end, a non-negative function
// (a clearance that shrinks) first reaches zero. Values below -1e-10 count as negative.
//
// Function is the domain with smooth step and bump profiles. ExactFunction evaluates through a
// delegate (never owned) and finds the first root by adaptive piecewise-linear tabulation,
// bisection on the sign, or safe steps under a bound on the slope. TabulatedFunction holds
// sampled values and isolates their first sign change.
//
// No member throws, calls through a null delegate, or loops without end: a missing delegate,
// a NaN or infinite value, or a step that no longer moves x ends a search with "no root"
// (1e307 or false). A reversed domain (low above high) is kept as given: the tabulations run
// from its first end to its second, the bisection refuses it, and the stepping searches answer
// its first end when f is already below eps there, else 1e307.
#include <cstdint>
#include <memory>

#include <zumbra/export.h>
#include <zumbra/solvers/delegate.h>
#include <zumbra/suite/base/range.h>
#include <zumbra/suite/base/table.h>

namespace Qz {

class Circle2D;
class Ray2D;
class TabulatedFunction;

class ZUMBRA_API Function : public Range {
 public:
  // Domain [0, 1].
  Function();
  // Domain [low, high], kept as given (a reversed domain is not put in order).
  Function(double low, double high);
  Function(Function const& f) = default;
  Function& operator=(Function const& f) = default;
  // Copies the domain of f; nothing for a null f.
  void CopyBase(Function const* f);

  // The cubic smooth step: 0 for t < 0, 1 for t > 1, (3 - 2t) t^2 between.
  static double GetValCubicStep(double t);
  // The smooth step of x mapped from the domain onto [0, 1] (0 on a domain of no length).
  double GetValCubicStep2(double x) const;
  // A plateau of `height` over the domain (within 1e-10) with smooth cubic shoulders `width`
  // wide on either side, 0 beyond them. A width that is not positive (or NaN) gives no
  // shoulders; a reversed domain is taken with its ends in order.
  double GetValCubicBump(double x, double height, double width) const;
};

class ZUMBRA_API ExactFunction : public Function {
 public:
  // Domain [0, 1], no delegate.
  ExactFunction();
  explicit ExactFunction(IDelegateIntern* delegate);
  // Copy and assignment take the domain and the delegate.
  ExactFunction(ExactFunction const& f) = default;
  ExactFunction& operator=(ExactFunction const& f) = default;
  void AttachDelegate(IDelegateIntern* delegate) { m_pDelegate = delegate; }
  IDelegateIntern* GetDelegate() const { return m_pDelegate; }

  // Fills the t.GetCount() samples (the caller sets the count) at the equally spaced points of
  // the domain, from low to high, with f(x) and flag false; positions are stored explicitly.
  // A single sample lies at low. Returns the index of the first sample below -1e-10, or -1
  // (also -1 without a delegate, the table then untouched).
  std::int64_t Tabulate(Table<DoubleBoolPair>& t) const;
  // One refinement pass, from the last segment down to the first: each segment whose flag is
  // false gets its midpoint m evaluated; when (m, f(m)) lies within tol of the chord the
  // segment is flagged done, otherwise the sample (m, f(m), false) is inserted. True when a
  // sample was inserted. False, table untouched, without a delegate.
  bool Refine(Table<DoubleBoolPair>& t, double tol) const;
  // A piecewise-linear approximation of f, accurate to tol at segment midpoints, from the low
  // end up to (at most) the first sample found negative, into `out` (its domain the table's
  // span). Seven samples are tabulated, then cut at the first negative one and refined, pass
  // by pass, until nothing is inserted; with cutAtMinimum a strictly decreasing start is cut
  // down to its last sample before the minimum. The passes stop once the table holds
  // kMaxSamples samples (it never holds twice that). Without a delegate `out` gets seven
  // samples at the domain's equally spaced points with value 0; with a tol that is not
  // positive (or NaN) the seven tabulated samples, cut but not refined.
  void GetLinearApproximFirstRoot(TabulatedFunction& out, bool cutAtMinimum, double tol) const;
  // Brackets the first sign change of f in r: GetLinearApproximFirstRoot, then
  // TabulatedFunction::IsolateFirstRootTabulated. False when there is none, without a
  // delegate, or for a tol that is not positive.
  bool IsolateFirstRoot(Range& r, bool cutAtMinimum, double tol) const;
  // The point where f rises above 1e-10, by bisection down to tol (or to adjacent doubles,
  // whichever comes first: a tol that is not positive bisects to adjacent doubles). False,
  // root untouched, when the domain is no longer than 1e-10 or tol, when f(low) is not below
  // 1e-10 or f(high) is not above f(low), for a NaN tol, and without a delegate.
  bool BinarySearch(double& root, double tol) const;
  // The first root of a function whose slope is at most maxDer: steps x += f(x) / maxDer from
  // low until f(x) < eps. Requires eps > 1e-8 and maxDer > eps. 1e307 when refused, without a
  // delegate, when x passes high + 1e-10, stops advancing (the step is below the spacing of
  // doubles at x) or meets a NaN or infinite value.
  double FindFirstRootLimitedDer(double maxDer, double eps) const;
  // The same with a local slope bound s = derBound(x), which must be at least 1e-10 at every
  // step. 1e307 also for a null derBound or a NaN bound.
  double FindFirstRootDerivativeDistribution(IDelegateIntern* derBound, double eps) const;
  // Not computed: always 1e307.
  double FindFirstRoot(bool cutAtMinimum, double tol, double eps) const;
  // Not provided: does nothing.
  void GetLinearSplineApproximation(TabulatedFunction& out, double tol) const;

  // (f(x + 1e-7) - f(x)) / 1e-7, x first moved to (high - 1e-7) - 1e-10 when it exceeds
  // (high - 1e-7) - 1e-8, so that x + 1e-7 stays inside the domain. 1e307 without a delegate.
  double GetDerivative(double x) const;
  // The tangent of the graph at x: point (x, f(x)), direction (1, GetDerivative(x)),
  // normalised. False, ray untouched, without a delegate or when a value is NaN or infinite.
  bool GetTangent(double x, Ray2D& ray) const;
  // The circle of `radius` tangent to the graph at x (the tangent ray as above; side false
  // puts the centre on the right of the direction, below the graph). False, circle
  // untouched, when the tangent fails or Ray2D refuses the radius.
  bool GetTangentialCircle(double x, double radius, bool side, Circle2D& circle) const;

  // Bound on the samples of GetLinearApproximFirstRoot: no pass starts on a table this full.
  static constexpr std::int64_t kMaxSamples = 65536;

 private:
  // Puts t's samples at the domain's equally spaced points (explicit positions).
  void LayOut(Table<DoubleBoolPair>& t) const;

  IDelegateIntern* m_pDelegate = nullptr;  // not owned
};

class ZUMBRA_API TabulatedFunction : public Function {
 public:
  // Domain [0, 1], no table.
  TabulatedFunction();
  // Domain [0, 1]; an empty table when withTable.
  explicit TabulatedFunction(bool withTable);
  // f's domain and an empty table whose first and last positions are that domain's ends; a
  // null f gives domain [0, 1] and no table.
  explicit TabulatedFunction(Function const* f);
  // Copies share the table: it lives as long as any function that holds it.
  TabulatedFunction(TabulatedFunction const& f) = default;
  TabulatedFunction& operator=(TabulatedFunction const& f) = default;

  // The shared table; null when there is none.
  Table<double>* GetTable() const { return m_pTable.get(); }
  // Domain := [t.xFirst, t.xLast]; the table (created when there is none, and shared with the
  // copies of this function) takes t's samples, each with an explicit position and its value
  // (the flags are dropped).
  void Copy(Table<DoubleBoolPair> const& t);
  // Brackets the first sign change of the samples: r.low is the last sample before it whose
  // value is clear of zero (beyond +-1e-10; the domain's low end to begin with), r.high the
  // first sample on the other side of zero. A change counts only between a value above 1e-10
  // and one below -1e-10. False without a table, with at most one sample, when the first
  // value is within 1e-10 of zero, or when no change is found (r.low may then have moved).
  bool IsolateFirstRootTabulated(Range& r) const;
  // Cuts t after sample `index` when 0 < index < count (an index at or beyond the count leaves
  // the table as it is). Then, with cutAtMinimum, at least three samples and a first value of
  // at least 1e-10, a strictly decreasing start is dropped up to the sample before the first
  // one that stops decreasing (or reaches 1e-10); nothing when the whole table decreases.
  static void ReduceForFirstRoot(Table<DoubleBoolPair>& t, std::int64_t index, bool cutAtMinimum);
  // 0 for a table of at most one sample; otherwise the first index from 1 whose value is below
  // -1e-10, or -1.
  static std::int64_t FindFirstNegative(Table<DoubleBoolPair> const& t);

 private:
  std::shared_ptr<Table<double>> m_pTable;  // shared by the copies
};

}  // namespace Qz
