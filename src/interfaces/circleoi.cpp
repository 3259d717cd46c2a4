// CircleOI as an object: ownership, the interface table, the reading of other circles,
// comparison, copying and cloning.
#include <zumbra/interfaces/circleoi.h>

#include <cstring>
#include <new>

#include <zumbra/circles/circle.h>
#include <zumbra/module/constants.h>
#include <zumbra/module/state.h>
#include <zumbra/suite/base/dictionary.h>
#include <zumbra/suite/base/dynamodule.h>

#include "interfaces/circleoi_internal.h"
#include "interfaces/oi_internal.h"

namespace Qz {

// --- construction and ownership ------------------------------------------------------------

CircleOI::CircleOI() : m_pCircle(new Circle()), m_bOwn(true) {}

CircleOI::CircleOI(Circle* circle) : m_pCircle(circle) {
  if (!m_pCircle) {
    m_pCircle = new Circle();
    m_bOwn = true;
  }
}

CircleOI::CircleOI(CircleOI const& other)
    : ObjectQz(other),
      OIIdentity(other),
      // An owned circle is copied, so that each wrapper deletes only its own; a caller's
      // circle is shared, and stays the caller's.
      m_pCircle(other.m_bOwn ? new Circle(*other.m_pCircle) : other.m_pCircle),
      m_bOwn(other.m_bOwn) {}

CircleOI& CircleOI::operator=(CircleOI const& other) {
  if (this == &other) return *this;
  ObjectQz::operator=(other);
  // The new circle is made before the old one goes, so that a failure leaves this as it was.
  Circle* circle = other.m_bOwn ? new Circle(*other.m_pCircle) : other.m_pCircle;
  DropCircle();
  m_pCircle = circle;
  m_bOwn = other.m_bOwn;
  return *this;
}

CircleOI::~CircleOI() {
  DropCircle();
}

void CircleOI::DropCircle() noexcept {
  if (m_bOwn) delete m_pCircle;
  m_pCircle = nullptr;
  m_bOwn = false;
}

// --- other circles -------------------------------------------------------------------------

Circle* CircleOI::ReadCircle(IUnknown* object) noexcept {
  return internal::GuardOr<Circle*>(nullptr, [&] {
    HRESULT why = S_OK;
    return internal::ReadCircleOf(object, why);
  });
}

Circle* CircleOI::ReadCircle(ObjectQz* object) noexcept {
  return internal::GuardOr<Circle*>(nullptr, [&] {
    HRESULT why = S_OK;
    return internal::ReadCircleOf(object, why);
  });
}

// --- overrides of the base -----------------------------------------------------------------

HRESULT CircleOI::QueryInterface(REFIID iid, void** out) noexcept {
  if (!out) return kHrParamNotOptional;
  *out = nullptr;
  if (internal::AnswerOIIdentity(iid, out, this)) return S_OK;
  auto give = [&](IUnknown* nested) { return internal::GiveNested(*this, out, nested); };
  if (iid == IID_ObjectPointer_Qz) {
    *out = this;
    return S_OK;
  }
  if (iid == IID_IAxis || iid == IID_IUnknown) return give(&m_xAxis);
  if (iid == IID_ILocation) return give(&m_xLocation);
  if (iid == IID_ICircle3D_Wb2) return give(&m_xCircle3D_Wb2);
  if (iid == IID_ISection) return give(&m_xShape);
  if (iid == IID_IMetrics64) return give(&m_xMetrics);
  if (iid == IID_IMetrics2) return give(&m_xMetrics2);
  if (iid == IID_SurfaceService_Qz) {
    return internal::Guard([&]() -> HRESULT {
      QC request(&DMID_SURF, iid);
      request.m_pSubject = static_cast<ObjectQz*>(this);
      request.SetCommand(0, kSurfaceCommand);
      void* service = nullptr;
      const int code = dynaModuleMatr.GetInterface(request, &service);
      // The registry's own code goes on only when it is a failure code: a positive one would
      // read as a success with no interface behind it.
      if (code != 0) return FAILED(code) ? static_cast<HRESULT>(code) : E_UNEXPECTED;
      if (!service) return E_UNEXPECTED;
      *out = service;
      return S_OK;
    });
  }
  if (iid == IID_ITypeBasic) return TypeBasicOI::Answer(kTypeCode, iid, out);
  if (iid == IID_IObject_Wb) return give(&m_xObject_Wb);
  if (iid == IID_IObjectQzOI) return ObjectQzOI::Answer(this, iid, out);
  return E_NOINTERFACE;
}

ThreeState_Qz CircleOI::IsSame(ObjectQz* other, Dictionary* options) noexcept {
  return internal::IsSameAnswer(
      m_pCircle, other,
      [](ObjectQz* o) {
        HRESULT why = S_OK;
        return internal::ReadCircleOf(o, why);
      },
      [&](Circle const& a, Circle const& b) {
        return a.IsSame(b, internal::ToleranceOf(options));
      });
}

void CircleOI::Copy(ObjectQz* other, Dictionary*) noexcept {
  internal::CopyAnswer<CircleOI>(m_pCircle, other);
}

ObjectQz* CircleOI::Clone() noexcept {
  return internal::GuardOr<ObjectQz*>(nullptr, [&]() -> ObjectQz* {
    CircleOI* clone = new CircleOI();
    if (m_pCircle) *clone->m_pCircle = *m_pCircle;
    return clone;
  });
}

}  // namespace Qz
