#pragma once
// Small steps that the wrappers' interface sources share (not installed).
#include <cstdint>

#include <zumbra/interfaces/wrapperrule.h>
#include <zumbra/linalg/smat.h>
#include <zumbra/module/constants.h>
#include <zumbra/platform/com.h>
#include <zumbra/suite/base/dictionary.h>
#include <zumbra/suite/base/objectqz.h>
#include <zumbra/suite/planix/viewer.h>
#include <zumbra/suite/types.h>

namespace Qz::internal {

inline SMat ToSMat(HvPoint const& p) {
  return SMat(p.x, p.y, p.z);
}
inline SMat ToSMat(HvVect const& v) {
  return SMat(v.x, v.y, v.z);
}
inline void Put(SMat const& s, HvPoint& p) {
  p = HvPoint{s.x, s.y, s.z};
}
inline void Put(SMat const& s, HvVect& v) {
  v = HvVect{s.x, s.y, s.z};
}

// A direction handed to a wrapper, made unit in place: false (d then unspecified) when it is
// not finite or too short to normalise (1e-10). Normalised on the side, so that a vector
// without a direction never reaches the value, where it would hand every later member a zero
// or NaN direction.
inline bool MakeUnitDirection(SMat& d) {
  return d.IsFinite() && d.Normalize(kTol);
}
// target := d normalised: S_OK; a d without a direction: 0x8002000F and target unchanged.
inline HRESULT SetUnitDirection(SMat d, SMat& target) {
  if (!MakeUnitDirection(d)) return kHrParamNotOptional;
  target = d;
  return S_OK;
}

// IObject_Wb::IsSameObject of every wrapper: *same (when given) := -1 when other is the
// interface pointer `self` itself, else 0.
inline HRESULT SameObjectAnswer(IUnknown const* self, IUnknown const* other,
                                VARIANT_BOOL* same) noexcept {
  if (same) *same = other == self ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// IObject_Wb::GetId of every wrapper: *id (when given) := the low 32 bits of the interface
// pointer's address.
inline HRESULT IdAnswer(void const* self, LONG* id) noexcept {
  if (id) {
    auto const address = reinterpret_cast<std::uintptr_t>(self);
    *id = static_cast<LONG>(static_cast<std::uint32_t>(address & 0xFFFFFFFFu));
  }
  return S_OK;
}

// The tolerance of a wrapper's IsSame: the dictionary's "Tolerance" when it holds one as a
// double, else 1e-10.
inline double ToleranceOf(Dictionary* options) {
  if (options && options->IsIn("Tolerance", Dictionary::eTypeDouble))
    return options->GetDouble("Tolerance");
  return kTol;
}

// ObjectQz::IsSame of a wrapper: cannot when other or mine is null or `read(other)` gives no
// value; otherwise whether `same(*mine, *theirs)`. Anything thrown: cannot.
template <class V, class Read, class Same>
ThreeState_Qz IsSameAnswer(V const* mine, ObjectQz* other, Read const& read,
                           Same const& same) noexcept {
  return GuardOr(eThreeStateCannot, [&]() -> ThreeState_Qz {
    if (!other || !mine) return eThreeStateCannot;
    V const* theirs = read(other);
    if (!theirs) return eThreeStateCannot;
    return same(*mine, *theirs) ? eThreeStateTrue : eThreeStateFalse;
  });
}

// ObjectQz::Copy of a wrapper of class W: *mine := the value of other when other is a W
// holding one and mine is given; nothing otherwise (and nothing when the copy throws).
template <class W>
void CopyAnswer(typename W::OIValue* mine, ObjectQz* other) noexcept {
  Guard([&] {
    W* theirs = FindOI<W>(other);
    if (theirs && theirs->GetOIValue() && mine) *mine = *theirs->GetOIValue();
    return S_OK;
  });
}

// A new wrapper's interface iid into *out: the query's result; a failed query (or no wrapper,
// E_OUTOFMEMORY) leaves nothing behind.
inline HRESULT CloneAnswer(ObjectQz* clone, REFIID iid, void** out) noexcept {
  if (!clone) return E_OUTOFMEMORY;
  const HRESULT hr = clone->QueryInterface(iid, out);
  if (FAILED(hr)) delete clone;
  return hr;
}

// One reference to an interface, released at the end of the scope (p null: none held).
using HeldRef = ViewerRef<IUnknown>;

}  // namespace Qz::internal
