#pragma once
// LineBase and Line3D: space curves on the plane-geometry library's free-form line. The
// curve's shape is GetPoint(t), which both classes leave empty for the curve classes built
// on them; this layer measures it: a length table of cumulative chord lengths between
// sampled points, points by arc length, the parameter where the curve crosses a plane, and a
// distance between two curves.
//
// Tolerances are absolute and 1e-10 (kTol). Lookups by length follow
// LengthTable::LengthToParam.
#include <zumbra/export.h>
#include <zumbra/linalg/smat.h>
#include <zumbra/platform/carray.h>
#include <zumbra/suite/planix/linefreeform.h>

namespace Qz {

class Ray;

class ZUMBRA_API LineBase : public LineFreeForm {
 public:
  // Range [0, 1], no table.
  LineBase() = default;
  LineBase(LineBase const& l) = default;
  LineBase& operator=(LineBase const& l) = default;
  ~LineBase() override;

  // The point at parameter t. Does nothing here (out is left as it was): curve classes
  // override it.
  virtual void GetPoint(double t, SMat& out) const;
  // The point at arc length s: GetPoint(LengthToParam(s)) (the range start without a table).
  void GetPointAtLength(double s, SMat& out) const;
  // The point at sample k's parameter. False, out unchanged, without a table or for k
  // outside 0..count-1.
  bool GetSamplingPoint(int k, SMat& out) const;
  // The chord |GetPoint(b) - GetPoint(a)| between the ends of the range.
  double GetLinearLength() const override;
  // A distance between this curve and `other` for curves whose parameter is their z
  // coordinate: the mean of the roots of two one-sided sums. This curve's sum runs over its
  // samples (or, with fewer than two, five points evenly over its range), P_i = GetPoint(t_i),
  // z_0 = a, z_i = P_i.z, Q_i = other.GetPoint(z_i), adding |P_i - Q_i|^2 |z_i - z_(i-1)|;
  // the other's sum the same with the roles exchanged. The weights are unsigned, so a curve
  // whose z decreases along its parameter is measured as one whose z increases.
  double DistL2(LineBase const& other) const;

  static CRuntimeClass const* GetThisClass() { return RUNTIME_CLASS(LineBase); }
  DECLARE_DYNAMIC(LineBase)

 protected:
  // Cumulative chord lengths of the table's current parameters: L_0 = 0, each further sample
  // adding |GetPoint(t_k) - GetPoint(t_(k-1))|. Clears the uniform flag: the lengths are now
  // measured, not spaced.
  void ComputeLengths(LengthTable& table) const;
};

class ZUMBRA_API Line3D : public LineBase {
 public:
  // Range start 0, range end -1 (to be set by the caller), no table.
  Line3D() { SetRange(0, -1); }
  Line3D(Line3D const& l) = default;
  Line3D& operator=(Line3D const& l) = default;
  ~Line3D() override;

  // The table from params[first..last]. The range start a is put in front of the first
  // entry unless it is within 1e-10 of params[first], and the range end b appended unless it
  // is within 1e-10 of params[last]; each sample gets its cumulative chord length, the table
  // is marked valid and not uniform. False, table unchanged, for a null array, a negative
  // first or last < first. The entries are taken in the given order, not sorted.
  bool Init(double const* params, int first, int last);
  // The table from every entry of `params`, with its chord lengths, marked valid. With more
  // than two entries the samples are then moved to uniform arc length: step = (last length
  // - first length)/(count - 1), sample k at the parameter of length L_0 + k step (looked up
  // in the chord table), its length set to L_0 + k step, and the table marked uniform. A
  // curve shorter than 1e-10 keeps its parameters (nothing to space). False, table
  // unchanged, for an empty array.
  bool Init(CArray<double, double> const& params);
  // Recomputes the chord lengths for the stored parameters (the table is then not uniform).
  // False when there is no table.
  bool Init() override;
  // Init(), then marks the table valid (when there is one).
  bool Update();
  // The parameter in [t0, t1] (the ends taken in either order) where the curve crosses the
  // plane `plane` (read as a plane: a point and its normal), f(t) = (GetPoint(t) -
  // plane.origin) . plane.direction. An end with |f| <= 1e-10 is the answer; otherwise f must
  // change sign between the ends, else 1e307 (no crossing, or a non-finite f). The bracket
  // is halved on the sign of f until it is 1e-10 wide or its midpoint equals an end; the
  // result is its end on the side of t0. With several crossings in the interval, one of them.
  double GetPlaneIntersection(Ray const& plane, double t0, double t1) const;

  static CRuntimeClass const* GetThisClass() { return RUNTIME_CLASS(Line3D); }
  DECLARE_DYNAMIC(Line3D)
};

}  // namespace Qz
