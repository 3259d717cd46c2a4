// SMatOI: the point wrapper and its three interfaces.
#include <zumbra/interfaces/smatoi.h>

#include <zumbra/interfaces/rayoi.h>

#include <zumbra/linalg/smat.h>
#include <zumbra/lines/ray.h>
#include <zumbra/module/constants.h>

#include "interfaces/oi_internal.h"

namespace Qz {

namespace {

// Keeps one point on the heap and serves it through three nested interfaces: coordinates and
// vector arithmetic, bounds, and distances to points and lines. The methods reach the point
// through OnPoint, which runs their work under Guard; those that take one operand point mostly add
// WithOther, which reads the operand into a copy before the work starts. The reference count
// begins at zero, so an object must be queried successfully before anyone holds it. The Put helper
// skips a null destination, which lets callers leave out point results they do not want.
void Put(SMat const& s, HvPoint* p) {
  if (p) internal::Put(s, *p);
}

// A method on the wrapper's point: S_OK and nothing without one, the body under Guard.
template <class Body>
HRESULT OnPoint(SMatOI& oi, Body&& body) noexcept {
  SMat* p = oi.GetPoint();
  // The caller's outputs keep their old values in this case, so S_OK alone does not prove that a
  // result was written.
  if (!p) return S_OK;
  return internal::Guard([&]() -> HRESULT { return body(*p); });
}

// The point of another object (by the reading rule), copied so that it may be this one.
bool ReadPoint(IUnknown* other, SMat& out) {
  SMat* q = internal::ReadOIValue<SMatOI>(other);
  if (!q) return false;
  out = *q;
  return true;
}

// A method that reads one other point: null: 0x8002000F, no point: E_UNEXPECTED.
template <class Body>
HRESULT WithOther(SMatOI& oi, IUnknown* other, Body&& body) noexcept {
  // Null is refused before the point is looked at, so it fails even on a wrapper without one.
  if (!other) return kHrParamNotOptional;
  return OnPoint(oi, [&](SMat& p) -> HRESULT {
    SMat q;
    if (!ReadPoint(other, q)) return E_UNEXPECTED;
    return body(p, q);
  });
}

}  // namespace

// --- object level --------------------------------------------------------------------------

SMatOI::SMatOI() : m_pPoint(new SMat(0, 0, 0)) {
  // The first successful query gives the caller the first reference.
  SetRefCount(0);
}

SMatOI::~SMatOI() {
  // Unconditional, because the wrapper makes its own point in the constructor and never borrows
  // one as RayOI can.
  delete m_pPoint;
}

HRESULT SMatOI::QueryInterface(REFIID iid, void** out) noexcept {
  if (!out) return kHrParamNotOptional;
  *out = nullptr;
  if (internal::AnswerOIIdentity(iid, out, this)) return S_OK;
  auto give = [&](IUnknown* nested) { return internal::GiveNested(*this, out, nested); };
  // Both ids lead to the same nested object, which keeps the IUnknown pointer the same for every
  // query, as COM requires.
  if (iid == IID_I3Dpt || iid == IID_IUnknown) return give(&m_x3Dpt);
  if (iid == IID_IMetrics64) return give(&m_xMetrics);
  if (iid == IID_IMetrics2) return give(&m_xMetrics2);
  // Hands out the SMat itself, where RayOI hands out its object. No reference is added, so the
  // pointer is good only while the wrapper lives.
  if (iid == IID_ObjectPointer_Qz) {
    *out = m_pPoint;
    return S_OK;
  }
  return E_NOINTERFACE;
}

// --- I3Dpt ---------------------------------------------------------------------------------

HRESULT SMatOI::X3Dpt::GetXYZ(double* x, double* y, double* z) noexcept {
  if (!x || !y || !z) return kHrParamNotOptional;
  return OnPoint(OI(), [&](SMat& p) {
    *x = p.x, *y = p.y, *z = p.z;
    return S_OK;
  });
}

HRESULT SMatOI::X3Dpt::SetXYZ(double x, double y, double z) noexcept {
  return OnPoint(OI(), [&](SMat& p) {
    p.Set(x, y, z);
    return S_OK;
  });
}

HRESULT SMatOI::X3Dpt::GetCoord(std::int16_t i, double* value) noexcept {
  if (!value) return kHrParamNotOptional;
  return OnPoint(OI(), [&](SMat& p) {
    // Valid indices are 0, 1 and 2; -1 or 3 gives kHrBadIndex. The test runs inside OnPoint, so a
    // wrapper without a point answers S_OK even for a bad index.
    if (i < 0 || i > 2) return kHrBadIndex;
    *value = p[i];
    return S_OK;
  });
}

HRESULT SMatOI::X3Dpt::SetCoord(std::int16_t i, double value) noexcept {
  return OnPoint(OI(), [&](SMat& p) {
    if (i < 0 || i > 2) return kHrBadIndex;
    p[i] = value;
    return S_OK;
  });
}

HRESULT SMatOI::X3Dpt::Add(IUnknown* other) noexcept {
  return WithOther(OI(), other, [](SMat& p, SMat const& q) {
    p += q;
    return S_OK;
  });
}

HRESULT SMatOI::X3Dpt::Subtract(IUnknown* other) noexcept {
  return WithOther(OI(), other, [](SMat& p, SMat const& q) {
    p -= q;
    return S_OK;
  });
}

HRESULT SMatOI::X3Dpt::Scale(double s) noexcept {
  return OnPoint(OI(), [&](SMat& p) {
    p *= s;
    return S_OK;
  });
}

// Unlike Add and Subtract, this reads the other point through GetXYZ, so it takes any
// implementation of I3Dpt.
HRESULT SMatOI::X3Dpt::SetFrom(I3Dpt* other) noexcept {
  if (!other) return kHrParamNotOptional;
  return OnPoint(OI(), [&](SMat& p) -> HRESULT {
    double x = 0, y = 0, z = 0;
    const HRESULT hr = other->GetXYZ(&x, &y, &z);
    // The coordinates arrive in locals, so a failed read leaves this point as it was.
    if (FAILED(hr)) return hr;
    p.Set(x, y, z);
    return S_OK;
  });
}

HRESULT SMatOI::X3Dpt::GetLength(double* length) noexcept {
  if (!length) return kHrParamNotOptional;
  return OnPoint(OI(), [&](SMat& p) {
    *length = p.Norm();
    return S_OK;
  });
}

// A vector too short to normalise is not an error: the call still returns S_OK, and only *done,
// when given, tells the difference. For example, (3,0,4) becomes (0.6,0,0.8) with VARIANT_TRUE.
HRESULT SMatOI::X3Dpt::Normalize(VARIANT_BOOL* done) noexcept {
  return OnPoint(OI(), [&](SMat& p) {
    const bool ok = p.Normalize(kTol);
    if (done) *done = ok ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  });
}

HRESULT SMatOI::X3Dpt::DistanceTo(IUnknown* other, double* distance) noexcept {
  if (!distance) return kHrParamNotOptional;
  return WithOther(OI(), other, [&](SMat& p, SMat const& q) {
    *distance = p.Dist(q);
    return S_OK;
  });
}

HRESULT SMatOI::X3Dpt::Dot(IUnknown* other, double* dot) noexcept {
  if (!dot) return kHrParamNotOptional;
  return WithOther(OI(), other, [&](SMat& p, SMat const& q) {
    *dot = p.Prod(q);
    return S_OK;
  });
}

HRESULT SMatOI::X3Dpt::SetCross(IUnknown* a, IUnknown* b) noexcept {
  if (!a || !b) return kHrParamNotOptional;
  return OnPoint(OI(), [&](SMat& p) -> HRESULT {
    SMat u, v;
    // Both operands are copied before p is written, so this object may itself be a or b.
    if (!ReadPoint(a, u) || !ReadPoint(b, v)) return E_UNEXPECTED;
    // The order counts: (1,0,0) with (0,1,0) gives (0,0,1), and swapping them gives (0,0,-1).
    p.CrossProd(u, v);
    return S_OK;
  });
}

HRESULT SMatOI::X3Dpt::AngleTo(IUnknown* other, double* angle) noexcept {
  if (!angle) return kHrParamNotOptional;
  // SMat::Angle raises for a vector too short to have a direction; Guard answers 0x8002000F.
  return WithOther(OI(), other, [&](SMat& p, SMat const& q) {
    *angle = p.Angle(q, kTol);
    return S_OK;
  });
}

// --- IMetrics64 ----------------------------------------------------------------------------

HRESULT SMatOI::XMetrics::QueryInterface(REFIID iid, void** out) noexcept {
  return QueryOwn(iid, out, IID_IMetrics64, true);
}

HRESULT SMatOI::XMetrics::Reserved3() noexcept {
  return E_NOTIMPL;
}

// The box around a single point has no extent, so both corners receive the point itself.
HRESULT SMatOI::XMetrics::GetBounds(HvPoint* low, HvPoint* high) noexcept {
  if (!low || !high) return kHrParamNotOptional;
  return OnPoint(OI(), [&](SMat& p) {
    Put(p, low);
    Put(p, high);
    return S_OK;
  });
}

HRESULT SMatOI::XMetrics::Reserved5() noexcept {
  return E_NOTIMPL;
}

HRESULT SMatOI::XMetrics::Reserved6() noexcept {
  return E_NOTIMPL;
}

// --- IMetrics2 -----------------------------------------------------------------------------

HRESULT SMatOI::XMetrics2::QueryInterface(REFIID iid, void** out) noexcept {
  return QueryOwn(iid, out, IID_IMetrics2, true);
}

HRESULT SMatOI::XMetrics2::Reserved3() noexcept {
  return E_NOTIMPL;
}

// Tries the other object as a point first and as a line second, the reverse of the order in RayOI.
// One that is neither gives kHrParamNotOptional.
HRESULT SMatOI::XMetrics2::DistanceTo(IUnknown* other, HvPoint* onThis, HvPoint* onOther,
                                      double* out) noexcept {
  if (!other) return kHrParamNotOptional;
  return OnPoint(OI(), [&](SMat& p) -> HRESULT {
    internal::HeldRef point;
    if (SUCCEEDED(other->QueryInterface(IID_I3Dpt, point.Out())) && point.p) {
      SMat q;
      // The query above only shows that I3Dpt is offered. The value is read by ReadPoint, so an
      // object that offers the interface but cannot be read that way gives E_UNEXPECTED.
      if (!ReadPoint(other, q)) return E_UNEXPECTED;
      if (out) *out = p.Dist(q);
      Put(p, onThis);
      Put(q, onOther);
      return S_OK;
    }
    // Reached only without a usable point, so no reference is lost by clearing p before the line
    // is tried.
    point.p = nullptr;
    internal::HeldRef line;
    if (FAILED(other->QueryInterface(IID_ILine, line.Out())) || !line.p) {
      line.p = nullptr;
      return kHrParamNotOptional;
    }
    Ray* r = RayOI::GetLine(other);
    if (!r) return E_UNEXPECTED;
    SMat foot;
    // The line does the measuring, so the foot lies on the other object and goes to onOther, while
    // onThis gets this point.
    const double d = r->Dist(p, &foot);
    if (out) *out = d;
    Put(p, onThis);
    Put(foot, onOther);
    return S_OK;
  });
}

// A point has only itself to offer as the nearest place, so *nearest does not depend on q; only
// the distance does. For a point at (0,0,0) and q at (3,4,0), *out is 5 and *nearest is (0,0,0).
HRESULT SMatOI::XMetrics2::NearestPoint(HvPoint const* q, HvPoint* nearest, double* out) noexcept {
  if (!q) return kHrParamNotOptional;
  return OnPoint(OI(), [&](SMat& p) {
    if (out) *out = p.Dist(SMat(q->x, q->y, q->z));
    Put(p, nearest);
    return S_OK;
  });
}

}  // namespace Qz
