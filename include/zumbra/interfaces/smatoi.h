#pragma once
// SMatOI: the object-interface wrapper of a single 3-vector (an SMat of its own), reached as
// a point with vector arithmetic (I3Dpt), its bounds (IMetrics64) and distances (IMetrics2).
// It is built on MRefObj with the count reset to 0 (the first query gives the first
// reference) and follows the rules of wrapperrule.h: the private identifier, the reading
// rule, noexcept methods returning codes.
//
// Another point (the argument of Add, DistanceTo, Dot, ...) is read by the reading rule: a
// point wrapper of ours gives its point, a foreign object its object-pointer answer as an
// SMat*; one of ours of another class, or no answer, gives E_UNEXPECTED.
#include <zumbra/export.h>
#include <zumbra/interfaces/geominterfaces.h>
#include <zumbra/interfaces/mrefobj.h>
#include <zumbra/interfaces/vectorinterfaces.h>
#include <zumbra/interfaces/wrapperrule.h>
#include <zumbra/platform/com.h>

namespace Qz {

class SMat;

class ZUMBRA_API SMatOI : public MRefObj, public OIIdentity {
 public:
  // The reading rule: a foreign object's object-pointer answer is its SMat*.
  using OIValue = SMat;
  static constexpr bool kForeignValue = true;

  class X3Dpt : public internal::NestedOI<I3Dpt, SMatOI> {
   public:
    explicit X3Dpt(SMatOI& oi) noexcept : NestedOI(oi) {}
    // Every identifier goes to the wrapper (the NestedOI default). Without a point every
    // method gives S_OK and does nothing.
    // 3: any null: 0x8002000F; the coordinates.
    HRESULT GetXYZ(double* x, double* y, double* z) noexcept override;
    HRESULT SetXYZ(double x, double y, double z) noexcept override;
    // 5: out null: 0x8002000F; i outside 0..2: 0x8002000B; coordinate i.
    HRESULT GetCoord(std::int16_t i, double* value) noexcept override;
    // 6: i outside 0..2: 0x8002000B; coordinate i := value.
    HRESULT SetCoord(std::int16_t i, double value) noexcept override;
    // 7, 8: null: 0x8002000F; no point to read: E_UNEXPECTED; p += / -= the other's point.
    HRESULT Add(IUnknown* other) noexcept override;
    HRESULT Subtract(IUnknown* other) noexcept override;
    HRESULT Scale(double s) noexcept override;
    // 10: null: 0x8002000F; p := the other's GetXYZ (its failure code, p unchanged).
    HRESULT SetFrom(I3Dpt* other) noexcept override;
    // 11: null: 0x8002000F; |p|.
    HRESULT GetLength(double* length) noexcept override;
    // 12: SMat::Normalize(1e-10); *done (when given) := -1 on success, 0 when p was too
    // short (p then unchanged).
    HRESULT Normalize(VARIANT_BOOL* done) noexcept override;
    // 13, 14: either null: 0x8002000F; no point to read: E_UNEXPECTED; |p - q|, p . q.
    HRESULT DistanceTo(IUnknown* other, double* distance) noexcept override;
    HRESULT Dot(IUnknown* other, double* dot) noexcept override;
    // 15: either null: 0x8002000F; either without a point: E_UNEXPECTED; p := a x b.
    HRESULT SetCross(IUnknown* a, IUnknown* b) noexcept override;
    // 16: either null: 0x8002000F; no point: E_UNEXPECTED; SMat::Angle(p, q, 1e-10); either
    // vector too short: 0x8002000F.
    HRESULT AngleTo(IUnknown* other, double* angle) noexcept override;
  };

  class XMetrics : public internal::NestedOI<IMetrics64, SMatOI> {
   public:
    explicit XMetrics(SMatOI& oi) noexcept : NestedOI(oi) {}
    // IMetrics64 and IUnknown: this object; others as the wrapper answers them.
    HRESULT QueryInterface(REFIID iid, void** out) noexcept override;
    HRESULT Reserved3() noexcept override;
    // 4: either null: 0x8002000F; both := the point.
    HRESULT GetBounds(HvPoint* low, HvPoint* high) noexcept override;
    HRESULT Reserved5() noexcept override;
    HRESULT Reserved6() noexcept override;
  };

  class XMetrics2 : public internal::NestedOI<IMetrics2, SMatOI> {
   public:
    explicit XMetrics2(SMatOI& oi) noexcept : NestedOI(oi) {}
    // IMetrics2 and IUnknown: this object; others as the wrapper answers them.
    HRESULT QueryInterface(REFIID iid, void** out) noexcept override;
    HRESULT Reserved3() noexcept override;
    // 4: other null: 0x8002000F. An other answering I3Dpt: q its point (by the reading
    // rule; none: E_UNEXPECTED), *out := |p - q|, *onThis := p, *onOther := q. Otherwise an
    // other answering ILine (else 0x8002000F): its line (a line wrapper's line; a foreign
    // object's object-pointer answer as a Ray*; none: E_UNEXPECTED), *out := the line's
    // Dist of p, *onThis := p, *onOther := the foot. Each output when given; the interface
    // asked for is released.
    HRESULT DistanceTo(IUnknown* other, HvPoint* onThis, HvPoint* onOther,
                       double* out) noexcept override;
    // 5: q null: 0x8002000F; *out := |p - q|, *nearest := p (each when given).
    HRESULT NearestPoint(HvPoint const* q, HvPoint* nearest, double* out) noexcept override;
  };

  // A point (0, 0, 0) of its own; count 0. std::bad_alloc when memory is exhausted.
  SMatOI();
  // Deletes the point.
  ~SMatOI() override;
  SMatOI(SMatOI const&) = delete;
  SMatOI& operator=(SMatOI const&) = delete;

  // Null out: 0x8002000F. The private identifier first (no reference); I3Dpt or IUnknown,
  // IMetrics64, IMetrics2: the nested objects, with a reference; the object-pointer
  // identifier: the SMat*, no reference; anything else: null, E_NOINTERFACE.
  HRESULT QueryInterface(REFIID iid, void** out) noexcept;

  // The point (the reading rule's value).
  SMat* GetOIValue() const noexcept { return m_pPoint; }
  SMat* GetPoint() const noexcept { return m_pPoint; }

 private:
  X3Dpt m_x3Dpt{*this};
  XMetrics m_xMetrics{*this};
  XMetrics2 m_xMetrics2{*this};
  SMat* m_pPoint = nullptr;
};

}  // namespace Qz
