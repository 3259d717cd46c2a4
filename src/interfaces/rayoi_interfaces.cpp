// The six interfaces of RayOI. Each method checks its pointers, then works on the wrapper's
// line under Guard (nothing escapes): E_UNEXPECTED without a line.
#include <cmath>

#include <zumbra/interfaces/rayoi.h>
#include <zumbra/lines/ray.h>
#include <zumbra/module/constants.h>

#include "interfaces/oi_internal.h"

namespace Qz {

namespace {

// A method on the wrapper's line.
template <class Body>
HRESULT OnLine(RayOI& oi, Body&& body) noexcept {
  return internal::OnOIValue(oi, body);
}

// The zero direction of the line interfaces: too short to give the line any geometry.
bool ZeroDirection(Ray const& r) {
  // Written as a negated >= so that a NaN length also counts as a zero direction; a plain < kTol
  // would let it through.
  return !(r.direction.Norm() >= kTol);
}

}  // namespace

// --- ILineMetr and ILineMetr2 --------------------------------------------------------------

HRESULT RayOI::XLineMetr::QueryInterface(REFIID iid, void** out) noexcept {
  return QueryOwn(iid, out, IID_ILineMetr, true);
}
HRESULT RayOI::XLineMetr::IntersectObject(ISection* section, IData** out) noexcept {
  // The false here and the true in XLineMetr2 are what sets the intersection calls of the two
  // interfaces apart.
  return OI().IntersectObject(section, out, false);
}
HRESULT RayOI::XLineMetr::IntersectModel(IModel* model, IData** out) noexcept {
  return OI().IntersectModel(model, out, false);
}

HRESULT RayOI::XLineMetr2::QueryInterface(REFIID iid, void** out) noexcept {
  return QueryOwn(iid, out, IID_ILineMetr2, true);
}
HRESULT RayOI::XLineMetr2::IntersectObject(ISection* section, IData** out) noexcept {
  return OI().IntersectObject(section, out, true);
}
HRESULT RayOI::XLineMetr2::IntersectModel(IModel* model, IData** out) noexcept {
  return OI().IntersectModel(model, out, true);
}

// --- ILine ---------------------------------------------------------------------------------

HRESULT RayOI::XLine::QueryInterface(REFIID iid, void** out) noexcept {
  return QueryOwn(iid, out, IID_ILine, true);
}

HRESULT RayOI::XLine::SetPoint(HvPoint const* p) noexcept {
  // The pointer is tested before the line, so a null argument gives kHrParamNotOptional even on a
  // wrapper without a line.
  if (!p) return kHrParamNotOptional;
  return OnLine(OI(), [&](Ray& r) {
    r.origin = internal::ToSMat(*p);
    return S_OK;
  });
}

HRESULT RayOI::XLine::GetPoint(HvPoint* p) noexcept {
  if (!p) return kHrParamNotOptional;
  return OnLine(OI(), [&](Ray& r) {
    internal::Put(r.origin, *p);
    return S_OK;
  });
}

HRESULT RayOI::XLine::SetDirection(HvVect const* v) noexcept {
  if (!v) return kHrParamNotOptional;
  return OnLine(OI(), [&](Ray& r) -> HRESULT {
    // Normalised on a copy: Ray::SetDirection keeps a vector too short to normalise, which
    // would leave the line without a direction.
    return internal::SetUnitDirection(internal::ToSMat(*v), r.direction);
  });
}

HRESULT RayOI::XLine::GetDirection(HvVect* v) noexcept {
  if (!v) return kHrParamNotOptional;
  return OnLine(OI(), [&](Ray& r) {
    internal::Put(r.direction, *v);
    return S_OK;
  });
}

HRESULT RayOI::XLine::GetPointAt(double t, HvPoint* p) noexcept {
  if (!p) return kHrParamNotOptional;
  return OnLine(OI(), [&](Ray& r) {
    SMat q;
    r.GetPoint(t, q);
    // The point is worked out in q first, so *p is written only after GetPoint has returned.
    internal::Put(q, *p);
    return S_OK;
  });
}

// --- ILineGeom -----------------------------------------------------------------------------

HRESULT RayOI::XLineGeom::QueryInterface(REFIID iid, void** out) noexcept {
  return QueryOwn(iid, out, IID_ILineGeom, true);
}

// The point is read from *p and its rotated position written back there. The angle comes in
// degrees and is converted for RotatePoint: 180 is passed on as about 3.14159.
HRESULT RayOI::XLineGeom::RotatePointAbout(double degrees, HvPoint* p) noexcept {
  if (!p) return kHrParamNotOptional;
  return OnLine(OI(), [&](Ray& r) -> HRESULT {
    if (ZeroDirection(r)) return kHrZeroDirection;
    SMat q = internal::ToSMat(*p);
    r.RotatePoint(q, degrees * kDegToRad);
    internal::Put(q, *p);
    return S_OK;
  });
}

// Solves n.(origin + t * direction) = n.P for t, which gives t = d / c. With origin (0,0,0),
// direction (0,0,1), P (0,0,5) and N (0,0,2), n becomes (0,0,1), c is 1, d is 5, so *t is 5 and
// *kind is 1. Kind 2 means the line lies in the plane and kind 3 that it runs beside it; *t is
// left unwritten for both. Kind 0 remains after an error.
HRESULT RayOI::XLineGeom::IntersectPlane(HvPoint const* P, HvVect const* N, double* t,
                                         LONG* kind) noexcept {
  // Tested ahead of the other pointers so that the 0 can be stored before anything else fails.
  if (!kind) return kHrParamNotOptional;
  *kind = 0;
  if (!P || !N || !t) return kHrParamNotOptional;
  return OnLine(OI(), [&](Ray& r) -> HRESULT {
    if (ZeroDirection(r)) return kHrZeroDirection;
    SMat n = internal::ToSMat(*N);
    // With n at unit length, d is the signed distance from the origin to the plane, so comparing
    // it with kTol does not depend on how long N was.
    if (!n.Normalize(kTol)) return kHrZeroDirection;
    const double c = n.Prod(r.direction);
    const double d = (internal::ToSMat(*P) - r.origin).Prod(n);
    // This also keeps the division away from a c near zero.
    if (std::fabs(c) >= kTol) {
      *t = d / c;
      *kind = 1;
    } else {
      // Parallel: the line lies in the plane when its origin does.
      *kind = std::fabs(d) < kTol ? 2 : 3;
    }
    return S_OK;
  });
}

// Finds the nearest point on the line and its parameter t, measured from the origin along the
// direction. With origin (1,0,0), direction (1,0,0) and the point (4,3,0), the foot is (4,0,0), so
// both *dist and *t are 3. Either result may be null.
HRESULT RayOI::XLineGeom::ProjectPoint(HvPoint const* p, double* t, double* dist) noexcept {
  if (!p) return kHrParamNotOptional;
  return OnLine(OI(), [&](Ray& r) -> HRESULT {
    if (ZeroDirection(r)) return kHrZeroDirection;
    SMat foot;
    const double d = r.Dist(internal::ToSMat(*p), &foot);
    if (dist) *dist = d;
    if (t) *t = (foot - r.origin).Prod(r.direction);
    return S_OK;
  });
}

// --- IMetrics2 -----------------------------------------------------------------------------

HRESULT RayOI::XMetrics2::QueryInterface(REFIID iid, void** out) noexcept {
  return QueryOwn(iid, out, IID_IMetrics2, true);
}

HRESULT RayOI::XMetrics2::Reserved3() noexcept {
  return E_NOTIMPL;
}

// Asks the other object for a line first and for a point second, so an object offering both is
// measured as a line. One that offers neither gives kHrParamNotOptional.
HRESULT RayOI::XMetrics2::DistanceTo(IUnknown* other, HvPoint* onThis, HvPoint* onOther,
                                     double* out) noexcept {
  if (!other) return kHrParamNotOptional;
  return OnLine(OI(), [&](Ray& r) -> HRESULT {
    internal::HeldRef line;
    if (SUCCEEDED(other->QueryInterface(IID_ILine, line.Out())) && line.p) {
      Ray* theirs = RayOI::GetLine(other);
      if (!theirs) return E_UNEXPECTED;
      // The nearest points are the line members' own business: they stay in scratch space.
      SMat a, b;
      const double d2 = r.SquareDist(*theirs, &a, &b);
      // SquareDist gives the squared distance, so 9 is reported as 3.
      if (out) *out = std::sqrt(d2);
      return S_OK;
    }
    // Only a failed query or a null result gets here, so there is no reference to give back;
    // clearing p discards whatever a failed query left in it.
    line.p = nullptr;
    internal::HeldRef point;
    if (FAILED(other->QueryInterface(IID_I3Dpt, point.Out())) || !point.p) {
      point.p = nullptr;
      return kHrParamNotOptional;
    }
    // The zeros matter: an SMatOI without a point answers GetXYZ with S_OK and writes nothing.
    double x = 0, y = 0, z = 0;
    // The point is read through its interface, so any implementation of I3Dpt will do.
    const HRESULT hr = static_cast<I3Dpt*>(point.p)->GetXYZ(&x, &y, &z);
    if (FAILED(hr)) return hr;
    const SMat p(x, y, z);
    SMat foot;
    const double d = r.Dist(p, &foot);
    if (out) *out = d;
    if (onThis) internal::Put(foot, *onThis);
    if (onOther) internal::Put(p, *onOther);
    return S_OK;
  });
}

HRESULT RayOI::XMetrics2::NearestPoint(HvPoint const* p, HvPoint* nearest, double* out) noexcept {
  if (!p) return kHrParamNotOptional;
  return OnLine(OI(), [&](Ray& r) {
    SMat foot;
    const double d = r.Dist(internal::ToSMat(*p), &foot);
    if (out) *out = d;
    if (nearest) internal::Put(foot, *nearest);
    return S_OK;
  });
}

// --- IObject_Wb ----------------------------------------------------------------------------

HRESULT RayOI::XObject_Wb::QueryInterface(REFIID iid, void** out) noexcept {
  return QueryOwn(iid, out, IID_IObject_Wb, true);
}

HRESULT RayOI::XObject_Wb::IsSameObject(IUnknown* other, VARIANT_BOOL* same) noexcept {
  return internal::SameObjectAnswer(this, other, same);
}

HRESULT RayOI::XObject_Wb::GetId(LONG* id) noexcept {
  return internal::IdAnswer(static_cast<IObject_Wb*>(this), id);
}

HRESULT RayOI::XObject_Wb::CopyFrom(IUnknown* other) noexcept {
  if (!other) return kHrParamNotOptional;
  return OnLine(OI(), [&](Ray& r) -> HRESULT {
    Ray* theirs = internal::ReadOIValue<RayOI>(other);
    if (!theirs) return E_UNEXPECTED;
    // The whole line is assigned, kind included, so this object's type code can change along with
    // its geometry.
    r = *theirs;
    return S_OK;
  });
}

HRESULT RayOI::XObject_Wb::Clone(IObject_Wb** out) noexcept {
  // A null out is accepted as a request for nothing, and no copy is made.
  if (!out) return S_OK;
  *out = nullptr;
  return OnLine(OI(), [&](Ray&) -> HRESULT {
    RayOI* copy = OI().NewCopy();
    const HRESULT hr = copy->QueryInterface(IID_IObject_Wb, reinterpret_cast<void**>(out));
    // The copy's first reference would have come from the query. When that fails nobody holds the
    // copy, so it is deleted directly.
    if (FAILED(hr)) delete copy;
    return hr;
  });
}

HRESULT RayOI::XObject_Wb::CloneAsKind(LONG typeCode, IObject_Wb** out) noexcept {
  if (!out) return S_OK;
  *out = nullptr;
  // Only the two known type codes are accepted, and this is tested before the line, with *out
  // already null.
  if (typeCode != kTypeCodeKind1 && typeCode != kTypeCodeOther) return kHrParamNotOptional;
  return OnLine(OI(), [&](Ray&) -> HRESULT {
    RayOI* copy = OI().NewCopy();
    // The reverse of GetTypeCode: kTypeCodeKind1 is stored as 1 and kTypeCodeOther as 0. Only the
    // copy changes; this object's line keeps its kind.
    copy->m_pRay->kind = typeCode == kTypeCodeKind1 ? 1 : 0;
    const HRESULT hr = copy->QueryInterface(IID_IObject_Wb, reinterpret_cast<void**>(out));
    if (FAILED(hr)) delete copy;
    return hr;
  });
}

HRESULT RayOI::XObject_Wb::Reserved8() noexcept {
  return E_NOTIMPL;
}

}  // namespace Qz
