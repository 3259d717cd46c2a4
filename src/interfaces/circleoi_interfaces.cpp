// The seven interfaces of CircleOI. Each method checks its arguments, then works on the
// wrapper's circle under Guard, so that what a circle member raises (a MatrExeption* for a
// zero vector) comes back as 0x8002000F and nothing escapes.
#include <cstring>

#include <zumbra/circles/circle.h>
#include <zumbra/interfaces/circleoi.h>
#include <zumbra/module/constants.h>

#include "interfaces/circleoi_internal.h"
#include "interfaces/oi_internal.h"

namespace Qz {

namespace {

using internal::Put;
using internal::ToSMat;

// A method on the circle: E_UNEXPECTED without one, otherwise the body under Guard.
template <class Body>
HRESULT OnCircle(CircleOI& oi, Body&& body) noexcept {
  return internal::OnOIValue(oi, body);
}

// Copies one vector of the circle, picked by the member pointer, into three doubles. The three
// pointers are checked before anything is read, so a call with one null pointer writes none of the
// others, and a null pointer is reported even when the wrapper has no circle.
HRESULT GetXYZ(CircleOI& oi, SMat Circle::*field, double* x, double* y, double* z) noexcept {
  if (!x || !y || !z) return kHrParamNotOptional;
  return OnCircle(oi, [&](Circle& c) {
    SMat const& v = c.*field;
    *x = v.x, *y = v.y, *z = v.z;
    return S_OK;
  });
}

}  // namespace

// --- IAxis ---------------------------------------------------------------------------------

HRESULT CircleOI::XAxis::QueryInterface(REFIID iid, void** out) noexcept {
  return QueryOwn(iid, out, IID_IAxis, true);
}

HRESULT CircleOI::XAxis::GetLocation(double* x, double* y, double* z) noexcept {
  // IAxis and ILocation share one point, the circle's origin, so a location set through either
  // interface is read back through the other.
  return OI().m_xLocation.GetLocation(x, y, z);
}

HRESULT CircleOI::XAxis::SetLocation(double x, double y, double z) noexcept {
  return OI().m_xLocation.SetLocation(x, y, z);
}

HRESULT CircleOI::XAxis::GetDirection(double* x, double* y, double* z) noexcept {
  // The direction comes out as it is stored in the circle; nothing is normalised on reading.
  return GetXYZ(OI(), &Circle::direction, x, y, z);
}

HRESULT CircleOI::XAxis::SetDirection(double x, double y, double z) noexcept {
  // A direction that has none leaves the circle its normal.
  return OnCircle(
      OI(), [&](Circle& c) { return internal::SetUnitDirection(SMat(x, y, z), c.direction); });
}

// --- ILocation -----------------------------------------------------------------------------

HRESULT CircleOI::XLocation::QueryInterface(REFIID iid, void** out) noexcept {
  return QueryOwn(iid, out, IID_ILocation, true);
}

HRESULT CircleOI::XLocation::GetLocation(double* x, double* y, double* z) noexcept {
  return GetXYZ(OI(), &Circle::origin, x, y, z);
}

HRESULT CircleOI::XLocation::SetLocation(double x, double y, double z) noexcept {
  return OnCircle(OI(), [&](Circle& c) {
    // Only the origin changes; direction, radius and the disk flag stay as they were.
    c.origin.Set(x, y, z);
    return S_OK;
  });
}

// --- ICircle3D_Wb2 -------------------------------------------------------------------------

HRESULT CircleOI::XCircle3D_Wb2::QueryInterface(REFIID iid, void** out) noexcept {
  return QueryOwn(iid, out, IID_ICircle3D_Wb2, true);
}

// Unlike the coordinate getters, a null pointer is no error here: the answer is S_OK with nothing
// written, as long as there is a circle.
HRESULT CircleOI::XCircle3D_Wb2::GetRadius(double* radius) noexcept {
  return OnCircle(OI(), [&](Circle& c) {
    if (radius) *radius = c.m_dRadius;
    return S_OK;
  });
}

HRESULT CircleOI::XCircle3D_Wb2::SetRadius(double radius) noexcept {
  return OnCircle(OI(), [&](Circle& c) {
    // The number is stored as given; zero and negative values are not turned away at this point.
    c.m_dRadius = radius;
    return S_OK;
  });
}

HRESULT CircleOI::XCircle3D_Wb2::GetIsDisk(VARIANT_BOOL* disk) noexcept {
  return OnCircle(OI(), [&](Circle& c) {
    if (disk) *disk = c.m_bDisk ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  });
}

HRESULT CircleOI::XCircle3D_Wb2::SetIsDisk(VARIANT_BOOL disk) noexcept {
  return OnCircle(OI(), [&](Circle& c) {
    // Every nonzero value counts as true. A caller that passes 1 therefore reads back
    // VARIANT_TRUE, which is -1, so results should be compared with VARIANT_FALSE and not with the
    // value passed in.
    c.m_bDisk = disk != 0;
    return S_OK;
  });
}

// --- IMetrics64 ----------------------------------------------------------------------------

HRESULT CircleOI::XMetrics::QueryInterface(REFIID iid, void** out) noexcept {
  return QueryOwn(iid, out, IID_IMetrics64, true);
}

HRESULT CircleOI::XMetrics::Reserved3() noexcept {
  return E_NOTIMPL;
}

// The two points are left unwritten, so a caller must look at the result before using them.
HRESULT CircleOI::XMetrics::GetBounds(HvPoint*, HvPoint*) noexcept {
  return E_NOTIMPL;
}

HRESULT CircleOI::XMetrics::Reserved5() noexcept {
  return E_NOTIMPL;
}

HRESULT CircleOI::XMetrics::Reserved6() noexcept {
  return E_NOTIMPL;
}

// --- IMetrics2 -----------------------------------------------------------------------------

HRESULT CircleOI::XMetrics2::QueryInterface(REFIID iid, void** out) noexcept {
  return QueryOwn(iid, out, IID_IMetrics2, true);
}

HRESULT CircleOI::XMetrics2::Reserved3() noexcept {
  return E_NOTIMPL;
}

// Measures from this circle to the circle of another object. A null object is refused first; an
// object that gives no circle is answered with the reason that ReadCircleOf chose, for example
// kHrParamNotOptional for a FrameOI.
HRESULT CircleOI::XMetrics2::DistanceTo(IUnknown* other, HvPoint* onThis, HvPoint* onOther,
                                        double* out) noexcept {
  if (!other) return kHrParamNotOptional;
  return OnCircle(OI(), [&](Circle& c) -> HRESULT {
    HRESULT why = S_OK;
    Circle* theirs = internal::ReadCircleOf(other, why);
    if (!theirs) return why;
    // The distance members may write two pairs per side; the points are wanted only where
    // the caller gave a pointer, and they stay here.
    SMat scratchThis[2], scratchOther[2];
    // A null array tells DistDisk that the points of that side are not wanted, so onThis and
    // onOther act as switches for the two sides independently.
    const double d =
        c.DistDisk(*theirs, onThis ? scratchThis : nullptr, onOther ? scratchOther : nullptr);
    if (out) *out = d;
    return S_OK;
  });
}

// Only p is required; the distance and the nearest point are each written when their pointer is
// given.
HRESULT CircleOI::XMetrics2::NearestPoint(HvPoint const* p, HvPoint* nearest,
                                          double* out) noexcept {
  if (!p) return kHrParamNotOptional;
  return OnCircle(OI(), [&](Circle& c) {
    SMat q;
    // The input is copied before any output is written, so p and nearest may point to the same
    // HvPoint.
    const SMat from = ToSMat(*p);
    // The disk flag picks the search: a disk goes to FindNearestDiscPoint, a plain circle to
    // FindNearestPoint. Both return the distance and leave the point found in q.
    const double d = c.m_bDisk ? c.FindNearestDiscPoint(from, q) : c.FindNearestPoint(from, q);
    if (out) *out = d;
    if (nearest) Put(q, *nearest);
    return S_OK;
  });
}

// --- IObject_Wb ----------------------------------------------------------------------------

HRESULT CircleOI::XObject_Wb::IsSameObject(IUnknown* other, VARIANT_BOOL* same) noexcept {
  return internal::SameObjectAnswer(static_cast<IObject_Wb*>(this), other, same);
}

HRESULT CircleOI::XObject_Wb::GetId(LONG* id) noexcept {
  return internal::IdAnswer(static_cast<IObject_Wb*>(this), id);
}

// Takes over the whole circle by assignment, radius and disk flag included.
HRESULT CircleOI::XObject_Wb::CopyFrom(IUnknown* other) noexcept {
  if (!other) return kHrParamNotOptional;
  return OnCircle(OI(), [&](Circle& c) -> HRESULT {
    HRESULT why = S_OK;
    Circle* theirs = internal::ReadCircleOf(other, why);
    // The reason from ReadCircleOf is dropped here: a FrameOI, which DistanceTo answers with
    // kHrParamNotOptional, gets E_UNEXPECTED from this method.
    if (!theirs) return E_UNEXPECTED;
    c = *theirs;
    return S_OK;
  });
}

HRESULT CircleOI::XObject_Wb::Clone(IObject_Wb** out) noexcept {
  if (!out) return S_OK;
  // The circle itself is not used in the body; OnCircle is there for its check that one exists and
  // for the guard. The new wrapper owns its own Circle, even when this one only refers to a
  // caller's.
  return OnCircle(OI(), [&](Circle&) -> HRESULT {
    return internal::CloneAnswer(OI().Clone(), IID_IObject_Wb, reinterpret_cast<void**>(out));
  });
}

// The output pointer is not touched, so the caller's variable keeps its old value.
HRESULT CircleOI::XObject_Wb::CloneAsKind(LONG, IObject_Wb**) noexcept {
  return E_NOTIMPL;
}

HRESULT CircleOI::XObject_Wb::Reserved8() noexcept {
  return E_NOTIMPL;
}

}  // namespace Qz
