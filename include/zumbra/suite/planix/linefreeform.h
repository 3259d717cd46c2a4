#pragma once
// Elemt and LineFreeForm: the plane-geometry library's element base and its free-form line, a
// curve known by a parameter range [a, b] and a length table that maps parameters to
// cumulative arc length. The curve's points belong to the classes built on it; this layer
// keeps the range and the table and answers lookups in it.
#include <memory>
#include <vector>

#include <zumbra/export.h>
#include <zumbra/platform/object.h>
#include <zumbra/suite/base/rangescalar.h>
#include <zumbra/suite/base/stamps.h>

namespace Qz {

// The root of the library's geometric elements: a class-library object with a run-time class
// record and a modification stamp.
class ZUMBRA_API Elemt : public CObject, public ModifiableBasic {
 public:
  Elemt() = default;
  Elemt(Elemt const& e) = default;
  Elemt& operator=(Elemt const& e) = default;
  ~Elemt() override;

  // Recomputes what the element derives from its definition; false when there is nothing to
  // recompute. The base element has nothing: false.
  virtual bool Init();
  // The straight distance between the element's ends; 0 for the base element, which has no
  // points.
  virtual double GetLinearLength() const;

  static CRuntimeClass const* GetThisClass() { return RUNTIME_CLASS(Elemt); }
  DECLARE_DYNAMIC(Elemt)
};

// The parameters t_k of a curve's samples and their cumulative chord lengths L_k. Storage:
// two arrays of `capacity` doubles, of which the first `count` are samples; the capacity only
// grows. Every indexed access is checked: an index outside 0..count-1 raises the
// invalid-argument exception.
class ZUMBRA_API LengthTable {
 public:
  // Lookups treat lengths and length steps within this of each other as equal.
  static constexpr double kLengthTol = 1e-10;

  LengthTable() = default;

  int GetCount() const { return m_count; }
  int GetCapacity() const { return static_cast<int>(m_t.size()); }
  // count := n (negative: 0), growing the capacity when needed; new samples are (0, 0).
  // The first and last lengths are those of the samples at 0 and n-1 (0 when n is 0).
  void SetCount(int n);

  double GetParam(int k) const;
  double GetLength(int k) const;
  void SetParam(int k, double t);
  // Writing at index 0 sets the first length, at count-1 the last length.
  void SetLength(int k, double length);
  double GetFirstLength() const { return m_dFirstLength; }
  double GetLastLength() const { return m_dLastLength; }

  // Lengths uniformly spaced, L_k = L_0 + k step. SetUniform sets the flag and the step;
  // ClearUniform clears the flag (the step stays as it was).
  bool IsUniform() const { return m_bUniform; }
  double GetStep() const { return m_dStep; }
  void SetUniform(double step) { m_bUniform = true, m_dStep = step; }
  void ClearUniform() { m_bUniform = false; }
  bool IsValid() const { return m_bValid; }
  void SetValid(bool valid) { m_bValid = valid; }

  // The parameter at arc length s, read linearly between the two samples around s:
  // - no samples: 0; one sample: its parameter;
  // - s above the last length - 1e-10 (or NaN): the last parameter; s below the first
  //   length: the first parameter (clamped, no extrapolation);
  // - uniform lengths with a positive finite step: the samples from (s - L_0)/step, an
  //   index within 1e-10 of a whole number snapped to it; otherwise (and for a zero step)
  //   by bisection on the lengths, a sample counting as reached within 1e-10;
  // - two samples whose length difference squared is below 1e-10: the mean of their
  //   parameters.
  double LengthToParam(double s) const;

 private:
  void Check(int k) const;
  // The sample k with L_k <= s < L_(k+1) (reached within kLengthTol), 0 <= k <= count-2.
  int Bracket(double s) const;

  std::vector<double> m_t;  // parameters, capacity entries
  std::vector<double> m_L;  // cumulative lengths, capacity entries
  int m_count = 0;
  double m_dFirstLength = 0;
  double m_dLastLength = 0;
  double m_dStep = 0;
  bool m_bUniform = false;
  bool m_bValid = false;
};

// A free-form curve over the parameter range [a, b] with its length table, created on first
// use. Copies are deep (each curve owns its table).
class ZUMBRA_API LineFreeForm : public Elemt {
 public:
  // Range [0, 1], no table.
  LineFreeForm() = default;
  LineFreeForm(double a, double b) : m_dA(a), m_dB(b) {}
  LineFreeForm(LineFreeForm const& l);
  LineFreeForm& operator=(LineFreeForm const& l);
  ~LineFreeForm() override;

  double GetA() const { return m_dA; }
  double GetB() const { return m_dB; }
  void SetRange(double a, double b) { m_dA = a, m_dB = b; }
  // r := [a, b] as it stands (an empty interval when a > b).
  void GetRange(RangeScalar& r) const { r.Set(m_dA, m_dB); }

  // Samples in the table; 0 without one.
  int GetCount() const { return m_pTable ? m_pTable->GetCount() : 0; }
  // The parameter of sample i; raises the invalid-argument exception outside 0..count-1
  // (and without a table).
  double GetVal(int i) const;
  // The table's LengthToParam; without a table (or with an empty one) the range start a.
  double LengthToParam(double s) const;

  // The table, or null before its first use.
  LengthTable const* FindLengthTable() const { return m_pTable.get(); }
  LengthTable* FindLengthTable() { return m_pTable.get(); }
  // The table, created empty on first use.
  LengthTable& UseLengthTable();

  static CRuntimeClass const* GetThisClass() { return RUNTIME_CLASS(LineFreeForm); }
  DECLARE_DYNAMIC(LineFreeForm)

 private:
  double m_dA = 0;
  double m_dB = 1;
  std::unique_ptr<LengthTable> m_pTable;
};

}  // namespace Qz
