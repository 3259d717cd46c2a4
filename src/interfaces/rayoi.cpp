// RayOI as an object: ownership and the application lock, the interface table, comparison,
// copying, cloning and the intersection requests to the solids module.
#include <zumbra/interfaces/rayoi.h>

#include <zumbra/lines/ray.h>
#include <zumbra/module/state.h>
#include <zumbra/suite/base/dynamodule.h>

#include "interfaces/oi_internal.h"

namespace Qz {

// --- construction and ownership ------------------------------------------------------------

RayOI::RayOI() noexcept = default;

// Zero makes no line. A nonzero value makes one and is itself stored in m_bOwn, where DropRay
// tests it to decide on the delete.
RayOI::RayOI(int own) {
  if (own) {
    m_pRay = new Ray();
    m_bOwn = own;
  }
}

RayOI::RayOI(bool make, bool kind1) {
  if (make) {
    m_pRay = new Ray();
    m_pRay->kind = kind1 ? 1 : 0;
    m_bOwn = 1;
  }
}

// The line is borrowed, not owned, so it must outlive the wrapper.
RayOI::RayOI(Ray& line) noexcept : m_pRay(&line) {}

RayOI::RayOI(RayOI const& other) : ObjectQz(other), OIIdentity(other), m_lock(other.m_lock) {
  // An owned line is copied, so that each wrapper deletes only its own.
  if (other.m_bOwn && other.m_pRay) {
    m_pRay = new Ray();
    *m_pRay = *other.m_pRay;
    m_bOwn = other.m_bOwn;
  } else {
    // A borrowed line is shared: a change made through either wrapper shows in both.
    m_pRay = other.m_pRay;
  }
}

RayOI& RayOI::operator=(RayOI const& other) {
  if (this == &other) return *this;
  ObjectQz::operator=(other);
  // The new line is made before the old one goes, so that a failure leaves this as it was.
  Ray* line = other.m_pRay;
  bool const own = other.m_bOwn && other.m_pRay;
  if (own) {
    line = new Ray();
    *line = *other.m_pRay;
  }
  // DropRay clears both the pointer and the ownership mark, so the new values can be stored only
  // after it.
  DropRay();
  m_pRay = line;
  m_bOwn = own ? other.m_bOwn : 0;
  return *this;
}

RayOI::~RayOI() {
  DropRay();
}

// Leaves the wrapper without a line, so a second call finds nothing to delete.
void RayOI::DropRay() noexcept {
  if (m_bOwn) delete m_pRay;
  m_pRay = nullptr;
  m_bOwn = 0;
}

void RayOI::Construct() noexcept {
  DropRay();
  ResetRefCount();
}

LONG RayOI::GetTypeCode() const noexcept {
  // A wrapper without a line answers kTypeCodeOther, just like a line whose kind is not 1.
  return m_pRay && m_pRay->kind == 1 ? kTypeCodeKind1 : kTypeCodeOther;
}

// Finds the line behind any object without taking a reference on it. The identity query has to
// come first: a RayOI answers IID_ObjectPointer_Qz with its ObjectQz pointer, which the cast to
// Ray at the end would misread. An object with an identity that is not a RayOI gives null and is
// not asked further.
Ray* RayOI::GetLine(IUnknown* object) noexcept {
  return internal::GuardOr<Ray*>(nullptr, [&]() -> Ray* {
    if (!object) return nullptr;
    if (OIIdentity* id = internal::QueryOIIdentity(object)) {
      RayOI* w = internal::AsOI<RayOI>(id);
      return w ? w->m_pRay : nullptr;
    }
    void* p = nullptr;
    if (FAILED(object->QueryInterface(IID_ObjectPointer_Qz, &p))) return nullptr;
    return static_cast<Ray*>(p);
  });
}

// Needs a line, since m_pRay is read unchecked; the callers test for one first. The copy owns its
// new line, and a failed allocation throws, so calls belong under a guard.
RayOI* RayOI::NewCopy() const {
  auto* copy = new RayOI(1);
  *copy->m_pRay = *m_pRay;
  return copy;
}

// --- the solids module ---------------------------------------------------------------------

HRESULT RayOI::AskSolids(void* operand, int kind, unsigned request, IData** out,
                         bool flag) noexcept {
  if (!operand || !out) return kHrParamNotOptional;
  *out = nullptr;
  if (!m_pRay) return E_UNEXPECTED;
  return internal::Guard([&]() -> HRESULT {
    QC q(&DMID_SOLIDS);
    q.SetCommand(kSolidsGroup, kSolidsCommand, kSolidsCount);
    q.m_pSubject = m_pRay;
    q.m_pOperand = operand;
    q.m_nOperandKind = kind;
    q.m_nRequest = request;
    q.m_pResult = out;
    q.m_bFlag = flag;
    // The module writes its result straight into the caller's out through m_pResult. A refusal of
    // any kind comes back as kHrParamNotOptional.
    return dynaModuleMatr.Execute(q) ? S_OK : kHrParamNotOptional;
  });
}

// ILineMetr calls this with flag false and ILineMetr2 with flag true; the same holds for
// IntersectModel.
HRESULT RayOI::IntersectObject(ISection* section, IData** out, bool flag) noexcept {
  return AskSolids(section, kOperandSection, kRequestSection, out, flag);
}

HRESULT RayOI::IntersectModel(IModel* model, IData** out, bool flag) noexcept {
  return AskSolids(model, kOperandModel, kRequestModel, out, flag);
}

// --- overrides of the base -----------------------------------------------------------------

HRESULT RayOI::AskService(GUID const& module, REFIID iid, void** out) noexcept {
  if (!m_pRay) return E_UNEXPECTED;
  return internal::Guard([&]() -> HRESULT {
    QC request(&module, iid);
    request.m_pSubject = m_pRay;
    request.SetCommand(0, kServiceCommand);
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

HRESULT RayOI::QueryInterface(REFIID iid, void** out) noexcept {
  if (!out) return kHrParamNotOptional;
  *out = nullptr;
  if (internal::AnswerOIIdentity(iid, out, this)) return S_OK;
  auto give = [&](IUnknown* nested) { return internal::GiveNested(*this, out, nested); };
  // IUnknown gets the same nested object as ILine, because COM compares objects by their IUnknown
  // pointer and so needs one fixed answer.
  if (iid == IID_ILine || iid == IID_IUnknown) return give(&m_xLine);
  if (iid == IID_ModelService_Qz) return AskService(DMID_BUILDER, iid, out);
  if (iid == IID_ILineMetr) return give(&m_xLineMetr);
  if (iid == IID_ILineMetr2) return give(&m_xLineMetr2);
  if (iid == IID_ILineGeom) return give(&m_xLineGeom);
  if (iid == IID_IMetrics2) return give(&m_xMetrics2);
  if (iid == IID_SurfaceService_Qz || iid == IID_RenderService_Qz)
    return AskService(DMID_SURF, iid, out);
  if (iid == IID_ITypeBasic) {
    // The test is needed because GetTypeCode would answer kTypeCodeOther even without a line.
    if (!m_pRay) return E_UNEXPECTED;
    return TypeBasicOI::Answer(GetTypeCode(), iid, out);
  }
  if (iid == IID_IObject_Wb) return give(&m_xObject_Wb);
  if (iid == IID_IObjectQzOI) return ObjectQzOI::Answer(this, iid, out);
  // The bare object pointer goes out with no reference added, so the receiver must not release it.
  if (iid == IID_ObjectPointer_Qz) {
    *out = static_cast<ObjectQz*>(this);
    return S_OK;
  }
  return E_NOINTERFACE;
}

ThreeState_Qz RayOI::IsSame(ObjectQz* other, Dictionary*) noexcept {
  return internal::IsSameAnswer(
      m_pRay, other, [](ObjectQz* o) { return internal::ReadOIValue<RayOI>(o); },
      [](Ray const& a, Ray const& b) { return a.IsSame(b); });
}

void RayOI::Copy(ObjectQz* other, Dictionary*) noexcept {
  internal::CopyAnswer<RayOI>(m_pRay, other);
}

// Null stands both for a wrapper without a line and for a copy that failed, for instance for lack
// of memory.
ObjectQz* RayOI::Clone() noexcept {
  return internal::GuardOr<ObjectQz*>(nullptr, [&]() -> ObjectQz* {
    if (!m_pRay) return nullptr;
    return NewCopy();
  });
}

}  // namespace Qz
