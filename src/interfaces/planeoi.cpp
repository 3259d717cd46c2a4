// PlaneOI and its three interfaces.
#include <zumbra/interfaces/planeoi.h>

#include <cstring>

#include <zumbra/lines/plane.h>
#include <zumbra/module/constants.h>

#include "interfaces/oi_internal.h"

namespace Qz {

// The nested interfaces dereference m_pPlane without a null check, so it must point to a Plane
// from construction until the destructor deletes it.
PlaneOI::PlaneOI() : m_pPlane(new Plane()) {}

PlaneOI::~PlaneOI() {
  delete m_pPlane;
}

// *out is cleared before any matching, so an unknown iid yields E_NOINTERFACE with a null pointer.
HRESULT PlaneOI::QueryInterface(REFIID iid, void** out) noexcept {
  if (!out) return kHrParamNotOptional;
  *out = nullptr;
  if (internal::AnswerOIIdentity(iid, out, this)) return S_OK;
  auto give = [&](IUnknown* nested) { return internal::GiveNested(*this, out, nested); };
  // IUnknown shares the IAxis branch, so both queries hand out m_xAxis.
  if (iid == IID_IAxis || iid == IID_IUnknown) return give(&m_xAxis);
  if (iid == IID_ILocation) return give(&m_xLocation);
  if (iid == IID_ISection) return give(&m_xShape);
  // Gives the raw Plane, bypassing GiveNested; the wrapper still owns it, so the pointer dies with
  // the wrapper.
  if (iid == IID_ObjectPointer_Qz) {
    *out = m_pPlane;
    return S_OK;
  }
  return E_NOINTERFACE;
}

// --- ILocation and IAxis -------------------------------------------------------------------

HRESULT PlaneOI::XLocation::QueryInterface(REFIID iid, void** out) noexcept {
  return QueryOwn(iid, out, IID_ILocation, true);
}

// One null pointer fails the call before any coordinate is written.
HRESULT PlaneOI::XLocation::GetLocation(double* x, double* y, double* z) noexcept {
  if (!x || !y || !z) return kHrParamNotOptional;
  SMat const& p = OI().m_pPlane->origin;
  *x = p.x, *y = p.y, *z = p.z;
  return S_OK;
}

HRESULT PlaneOI::XLocation::SetLocation(double x, double y, double z) noexcept {
  OI().m_pPlane->origin.Set(x, y, z);
  return S_OK;
}

HRESULT PlaneOI::XAxis::QueryInterface(REFIID iid, void** out) noexcept {
  return QueryOwn(iid, out, IID_IAxis, true);
}

// Forwards to m_xLocation, so IAxis and ILocation read the same origin.
HRESULT PlaneOI::XAxis::GetLocation(double* x, double* y, double* z) noexcept {
  return OI().m_xLocation.GetLocation(x, y, z);
}

HRESULT PlaneOI::XAxis::SetLocation(double x, double y, double z) noexcept {
  return OI().m_xLocation.SetLocation(x, y, z);
}

HRESULT PlaneOI::XAxis::GetDirection(double* x, double* y, double* z) noexcept {
  if (!x || !y || !z) return kHrParamNotOptional;
  SMat const& n = OI().m_pPlane->direction;
  *x = n.x, *y = n.y, *z = n.z;
  return S_OK;
}

// Only the unit vector is stored: (0, 0, 5) reads back from GetDirection as (0, 0, 1), while (0,
// 0, 0) returns kHrParamNotOptional.
HRESULT PlaneOI::XAxis::SetDirection(double x, double y, double z) noexcept {
  // A vector without a direction leaves the plane its normal.
  return internal::SetUnitDirection(SMat(x, y, z), OI().m_pPlane->direction);
}

}  // namespace Qz
