#pragma once
// Small value types used around frames and triangles: a pair of vectors (WbPair), an angular
// sector between two directions (BiVector), barycentric weights (Bar) and the converters from
// the suite's plain records (HvTypesAdaptor).
#include <cstdint>

#include <zumbra/export.h>
#include <zumbra/linalg/smat.h>
#include <zumbra/module/constants.h>
#include <zumbra/platform/object.h>
#include <zumbra/suite/base/range.h>
#include <zumbra/suite/types.h>

namespace Qz {

class Frame;

// A pair of values; the library uses WbPair<SMat>.
template <class T>
class WbPair : public CObject {
 public:
  WbPair() : first(), second(), m_nExtra(0) {}
  WbPair(T a, T b) : first(a), second(b), m_nExtra(0) {}
  WbPair(WbPair const& o) : CObject(), first(o.first), second(o.second), m_nExtra(o.m_nExtra) {}
  WbPair& operator=(WbPair const& o) {
    Copy(o);
    return *this;
  }
  ~WbPair() override {}

  // Both values and the extra member.
  void Copy(WbPair const& o) {
    first = o.first;
    second = o.second;
    m_nExtra = o.m_nExtra;
  }
  // Both values and the extra member back to zero.
  void Construct() {
    first = T();
    second = T();
    m_nExtra = 0;
  }
  void Set(T a, T b) {
    first = a;
    second = b;
  }
  void Swap() {
    T t = first;
    first = second;
    second = t;
  }

  T first;
  T second;
  std::uint64_t m_nExtra;  // carried with the pair, read by no member here
};

extern template class ZUMBRA_API WbPair<SMat>;

// Two directions from a common apex, seen as the sector that runs from `first`
// counter-clockwise about the normal to `second`. Without a normal of its own the sector's
// normal is normalise(first x second), computed on demand.
class ZUMBRA_API BiVector : public WbPair<SMat> {
 public:
  // Where another sector lies against this one (GetLocation). Reverse() exchanges the
  // codes of a sector seen from the other side: 2/3, 4/5, 7/10, 8/9, 11/12. A sector of
  // opening 0 answers eBvOutside when its direction lies in the other sector, else
  // eBvInside.
  enum EBiVectorLocn {
    eBvNone = 0,
    eBvInside = 1,        // the other sector lies strictly inside this one
    eBvOverlapEnd = 2,    // it covers this sector's end only
    eBvOverlapStart = 3,  // it covers this sector's start only
    eBvBeforeInner = 4,   // it lies before this sector, its first direction inside
    eBvBefore = 5,        // it lies before this sector
    eBvReserved = 6,      // not produced
    eBvContains = 7,      // this sector lies strictly inside the other
    eBvSameStart = 8,     // inside, sharing this sector's start
    eBvSameEnd = 9,       // inside, sharing this sector's end
    eBvComplement = 10,   // together the two sectors make the full turn
    eBvTouchStart = 11,   // it ends at this sector's start
    eBvTouchEnd = 12,     // it starts at this sector's end
    eBvOutside = 13,      // disjoint otherwise
  };
  // Where the directions of another sector lie against this one (GetStripProxyLocation).
  enum EBiSegmLocn {
    eBsBothIn = 1,    // both directions strictly inside this sector
    eBsSecondIn = 2,  // the first outside, the second inside or undefined
    eBsFirstIn = 3,   // the first strictly inside, the second not
    eBsOther = 6,     // any other case, and a degenerate sector
  };

  BiVector() : m_normal(), m_bNormal(false) {}
  BiVector(SMat a, SMat b) : WbPair<SMat>(a, b), m_normal(), m_bNormal(false) {}
  BiVector(BiVector const& o) : WbPair<SMat>(o), m_normal(o.m_normal), m_bNormal(o.m_bNormal) {}
  BiVector& operator=(BiVector const& o);
  ~BiVector() override;

  // True when the normal was set; otherwise whether it can be computed (the flag stays
  // false).
  bool Init();
  // Sets the normal (normalised, 1e-10) and marks it set; returns the normalisation's
  // success.
  bool SetNormal(SMat& n);
  // Normalises first and then second (1e-10); false as soon as one fails.
  bool Normalize();
  bool IsCollinear(double tol) const { return first.IsCollinear(second, tol); }
  // first . second > -1e-10.
  bool IsSharp() const { return first.Prod(second) > -kTol; }
  // The angle from `first` to v about the normal (signed, SMat::GetAngleOriented); for v
  // collinear with first, 0 when it points the same way and pi when opposite.
  double GetPositionS1(SMat& v);
  // The sector's opening, GetPositionS1(second).
  double GetAngle() { return GetPositionS1(second); }
  // r := [position of other.first, position of other.second].
  void GetRange(BiVector& other, RangeS1& r);
  // The code of v's position in the angular range [0, GetAngle()].
  Range::ELocn GetVectorLocation(SMat& v, double tol);
  // Where the sector `other` (same apex and normal) lies against this one.
  EBiVectorLocn GetLocation(BiVector& other, double tol);
  // Where the directions of `other` lie against this sector.
  EBiSegmLocn GetStripProxyLocation(BiVector& other, double tol);
  static EBiVectorLocn Reverse(EBiVectorLocn loc);

  SMat m_normal;   // the sector's normal when set
  bool m_bNormal;  // whether m_normal was set

 private:
  // The normal in use: m_normal when set, otherwise normalise(first x second).
  SMat Normal() const;
  // Degenerate sector of opening 0: first and second collinear and pointing the same way.
  bool IsNull(double tol) const { return first.IsCollinear(second, tol) && IsSharp(); }
};

// Barycentric weights of a point of a triangle: b[i] is the weight of corner i.
class ZUMBRA_API Bar {
 public:
  Bar() : b{0, 0, 0} {}
  Bar(double b0, double b1, double b2) : b{b0, b1, b2} {}
  Bar(Bar const& o) : b{o.b[0], o.b[1], o.b[2]} {}
  Bar& operator=(Bar const& o) {
    Copy(o);
    return *this;
  }
  virtual ~Bar();

  void Copy(Bar const& o) { Set(o.b[0], o.b[1], o.b[2]); }
  void Set(double b0, double b1, double b2) {
    b[0] = b0;
    b[1] = b1;
    b[2] = b2;
  }
  void Reset() { Set(0, 0, 0); }
  // b[i] := 1 - (the other two). An i outside 0..2 raises CInvalidArgException*.
  void Update(int i);
  // Every weight above tol.
  bool IsInsideOpen(double tol) const;
  // Some weight below -tol.
  bool IsOutsideClosed(double tol) const;
  // The first corner whose weight is within tol of 1, or -1.
  int GetCorner(double tol) const;
  // All weights 0 but corner k mod 3, which is 1.
  void SetCorner(unsigned char k);
  // (1 - t) a + t b.
  void Combine(Bar& a, Bar& bb, double t);
  // Step k of a walk round the boundary with n steps per edge: edge e = k / n (mod 3), at
  // t = (k mod n) / n from its start corner towards the next. n <= 0 changes nothing.
  void SetEdgeVert(int k, int n);

  double b[3];
};

// Converters from the suite's plain records to the library's types.
class ZUMBRA_API HvTypesAdaptor {
 public:
  static void CopyHvPointToSMat(SMat& out, HvPoint& p) { out.Set(p.x, p.y, p.z); }
  static void CopyHvVectToSMat(SMat& out, HvVect& v) { out.Set(v.x, v.y, v.z); }
  // Origin from the record (stamped); axes 0 and 1 from the record, each normalised and
  // stored (stamped) only when some component changes by more than 1e-10. When either
  // changes, axis 2 is rebuilt as normalise(axis 0 x axis 1), so that the frame stays
  // non-singular; it is left as it was when that product vanishes.
  static void CopyFrame_Wb(Frame& f, Frame_Wb_& src);
  // As above; a null record sets the origin to (0,0,0) and leaves the axes.
  static void CopyFrame_Wb(Frame& f, Frame_Wb_* src);
};

}  // namespace Qz
