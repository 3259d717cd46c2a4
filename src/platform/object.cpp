/*
 * Answers run-time type questions by walking base-class descriptors and comparing addresses, so a
 * class must have just one descriptor.
 */
#include <zumbra/platform/object.h>

namespace Qz {

bool CRuntimeClass::IsDerivedFrom(CRuntimeClass const* base) const {
  for (CRuntimeClass const* c = this; c != nullptr; c = c->m_pBaseClass) {
    // A class counts as derived from itself; a null base gives false.
    if (c == base) return true;
  }
  return false;
}

CObject* CRuntimeClass::CreateObject() const {
  return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

CObject::~CObject() = default;

// The null base ends the walk, and the null factory makes CreateObject return null.
const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), nullptr,
                                             nullptr};

CRuntimeClass const* CObject::GetRuntimeClass() const {
  return &classCObject;
}

bool CObject::IsKindOf(CRuntimeClass const* cls) const {
  return GetRuntimeClass()->IsDerivedFrom(cls);
}

}  // namespace Qz
