#pragma once
// PointArrayOI: the object-interface wrapper of a PointArray, reached through IPointArray_Qz.
// It is built on the suite's RefObj (count from 0) and follows the rules of wrapperrule.h
// (the private identifier, the reading rule, noexcept methods returning codes).
//
// The array is the wrapper's own (PointArrayOI(true): deleted with the wrapper) or the
// caller's (PointArrayOI(PointArray*): it must outlive the wrapper). A copy of a wrapper that
// owns its array owns a copy of it, so that one array never has two owners.
//
// No method raises: an index outside the array gives 0x8002000B, appending an array to
// itself 0x8002000F, and a count or index that memory cannot hold E_OUTOFMEMORY with the
// array unchanged.
#include <zumbra/export.h>
#include <zumbra/interfaces/wrapperrule.h>
#include <zumbra/platform/com.h>
#include <zumbra/suite/base/objectqz.h>
#include <zumbra/interfaces/vectorinterfaces.h>

namespace Qz {

class PointArray;

class ZUMBRA_API PointArrayOI : public RefObj, public OIIdentity {
 public:
  // The reading rule: an array object is one of ours (its object-pointer answer is the
  // wrapper, which no foreign object is).
  using OIValue = PointArray;
  static constexpr bool kForeignValue = false;

  class XPointArray_Qz : public internal::NestedOI<IPointArray_Qz, PointArrayOI> {
   public:
    explicit XPointArray_Qz(PointArrayOI& oi) noexcept : NestedOI(oi) {}
    // Every identifier goes to the wrapper (the NestedOI default). Without an array every
    // method gives E_UNEXPECTED (before any other check).
    // 3: out null: S_OK and nothing; *out := the count.
    HRESULT GetCount(LONG* count) noexcept override;
    // 4: n < 0: 0x8002000B; n points, the first kept, new ones (0, 0, 0).
    HRESULT SetCount(LONG n) noexcept override;
    // 5: i outside 0 .. count - 1: 0x8002000B; *p (when given) := point i.
    HRESULT GetAt(LONG i, HvPoint* p) noexcept override;
    // 6, 7: p null: 0x8002000F; i < 0: 0x8002000B; the array grows to i + 1 points when
    // needed (new ones (0, 0, 0)); point i := p.
    HRESULT SetAtGrow(LONG i, HvPoint const* p) noexcept override;
    HRESULT SetAtGrowXYZ(LONG i, double x, double y, double z) noexcept override;
    // 8, 9: p null: 0x8002000F; p appended.
    HRESULT Add(HvPoint const* p) noexcept override;
    HRESULT AddXYZ(double x, double y, double z) noexcept override;
    // 10: p null: 0x8002000F; i < 0: 0x8002000B; p inserted before point i; i beyond the
    // count: the array grows to i points first.
    HRESULT InsertAt(LONG i, HvPoint const* p) noexcept override;
    // 11: i outside 0 .. count - 1: 0x8002000B; the later points move down.
    HRESULT RemoveAt(LONG i) noexcept override;
    // 12: no points, storage freed.
    HRESULT RemoveAll() noexcept override;
    // 13: out null: S_OK and nothing; p null: 0x8002000F; *out := the smallest i from 0 to
    // count - 2 whose squared distance to p is below tol^2, or -1. The last point is never
    // examined, so an array of fewer than two points always gives -1.
    HRESULT FindNear(HvPoint const* p, double tol, LONG* index) noexcept override;
    // 14: null: 0x8002000F; not an array object (by the reading rule), or one without an
    // array: E_UNEXPECTED; a source holding points: this array := a copy of them; an empty
    // source leaves this array unchanged.
    HRESULT CopyFrom(IUnknown* other) noexcept override;
    // 15: as CopyFrom, the points appended; the same array (through any wrapper):
    // 0x8002000F.
    HRESULT Append(IUnknown* other) noexcept override;
    // 16: as CopyFrom; i < 0: 0x8002000B; the points inserted before point i, in order (i
    // beyond the count: the array grows to i points first). The array itself is read in full
    // before it changes.
    HRESULT InsertArray(LONG i, IUnknown* other) noexcept override;
  };

  // No array.
  PointArrayOI() noexcept;
  // The caller's array (null: none), not owned.
  explicit PointArrayOI(PointArray* array) noexcept;
  // own: a new empty array, owned (std::bad_alloc when memory is exhausted); else none.
  explicit PointArrayOI(bool own);
  // Count 0; a copy of the array, owned, when the other owns its array; the same caller's
  // array otherwise.
  PointArrayOI(PointArrayOI const& other);
  PointArrayOI& operator=(PointArrayOI const& other);
  // Deletes an owned array.
  ~PointArrayOI() override;

  // Null out: 0x8002000F. The private identifier first (no reference); IPointArray_Qz or
  // IUnknown: the nested object, with a reference; the object-pointer identifier: the
  // wrapper itself, no reference; anything else: null, E_NOINTERFACE.
  HRESULT QueryInterface(REFIID iid, void** out) noexcept override;

  // The array of the point-array wrapper behind the interface (by the reading rule); null
  // for a null pointer, a foreign object or a wrapper without an array.
  static PointArray* GetArr(IPointArray_Qz* array) noexcept;

  PointArray* GetOIValue() const noexcept { return m_pArr; }
  PointArray* GetArray() const noexcept { return m_pArr; }
  bool GetOwn() const noexcept { return m_bOwn; }

 private:
  XPointArray_Qz m_xPointArray_Qz{*this};
  PointArray* m_pArr = nullptr;
  bool m_bOwn = false;

  void DropArray() noexcept;
};

}  // namespace Qz
