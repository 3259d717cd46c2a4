#include <zumbra/suite/base/objectqz.h>

#include <new>

namespace Qz {

OpC::OpC(char const* category, char const* name, void* subject, char const* subjectType)
    : m_category(category ? category : ""),
      m_name(name ? name : ""),
      m_pSubject(subject),
      m_subjectType(subjectType ? subjectType : "") {}

void WbObject::OnOperation(OpC&) {}

// --- ObjectQz: the base answers nothing ----------------------------------------------------

ObjectQz* ObjectQz::Get(char*, Dictionary*) noexcept {
  return nullptr;
}

ThreeState_Qz ObjectQz::IsSame(ObjectQz*, Dictionary*) noexcept {
  return eThreeStateCannot;
}

bool ObjectQz::Execute(OpC&) noexcept {
  return false;
}

bool ObjectQz::Execute(char const*, Dictionary*) noexcept {
  return false;
}

void ObjectQz::Copy(ObjectQz*, Dictionary*) noexcept {}

ObjectQz* ObjectQz::Clone() noexcept {
  return nullptr;
}

// --- support objects -----------------------------------------------------------------------

namespace {
// Common query of the two support objects: IUnknown and their own identifier.
template <class T>
HRESULT QuerySupport(T* self, REFIID own, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == own || iid == IID_IUnknown) {
    *object = self;
    self->AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

// Asks a new support object for iid; one that the query refuses is destroyed again.
// The caller has checked out.
template <class T>
HRESULT AnswerSupport(T* made, REFIID iid, void** out) {
  if (!made) {
    *out = nullptr;
    return E_OUTOFMEMORY;
  }
  made->AddRef();  // held across the query, so that a refusal can destroy it by Release
  const HRESULT hr = made->QueryInterface(iid, out);
  made->Release();
  return hr;
}
}  // namespace

ObjectQzOI::ObjectQzOI(ObjectQz* object) noexcept : m_pObject(object) {
  if (m_pObject) m_pObject->AddRef();
}

ObjectQzOI::~ObjectQzOI() {
  if (m_pObject) m_pObject->Release();
}

HRESULT ObjectQzOI::QueryInterface(REFIID iid, void** object) noexcept {
  return QuerySupport(this, IID_IObjectQzOI, iid, object);
}

HRESULT ObjectQzOI::GetObjectQz(ObjectQz** object) noexcept {
  if (!object) return E_POINTER;
  *object = m_pObject;
  return S_OK;
}

HRESULT ObjectQzOI::Answer(ObjectQz* object, REFIID iid, void** out) noexcept {
  // Checked before anything is made: a support object with nowhere to go would be lost.
  if (!out) return E_POINTER;
  return AnswerSupport(new (std::nothrow) ObjectQzOI(object), iid, out);
}

HRESULT TypeBasicOI::QueryInterface(REFIID iid, void** object) noexcept {
  return QuerySupport(this, IID_ITypeBasic, iid, object);
}

HRESULT TypeBasicOI::GetTypeCode(LONG* code) noexcept {
  if (!code) return E_POINTER;
  *code = m_nType;
  return S_OK;
}

HRESULT TypeBasicOI::Answer(LONG typeCode, REFIID iid, void** out) noexcept {
  if (!out) return E_POINTER;
  return AnswerSupport(new (std::nothrow) TypeBasicOI(typeCode), iid, out);
}

}  // namespace Qz
