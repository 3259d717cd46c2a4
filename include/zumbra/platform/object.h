#pragma once
// Root object class with a run-time class record, as the class library gives it.
#include <zumbra/export.h>

namespace Qz {

class CObject;

// A run-time class record: name, object size, base class and an optional factory.
struct ZUMBRA_API CRuntimeClass {
  char const* m_lpszClassName;
  int m_nObjectSize;
  CRuntimeClass const* m_pBaseClass;
  CObject* (*m_pfnCreateObject)();

  // True when this class is `base` or derives from it.
  bool IsDerivedFrom(CRuntimeClass const* base) const;
  // A new object from the factory, or null for a class without one.
  CObject* CreateObject() const;
};

class ZUMBRA_API CObject {
 public:
  virtual ~CObject();
  virtual CRuntimeClass const* GetRuntimeClass() const;
  bool IsKindOf(CRuntimeClass const* cls) const;

  static const CRuntimeClass classCObject;

 protected:
  CObject() = default;
  CObject(CObject const&) = default;
  CObject& operator=(CObject const&) = default;
};

}  // namespace Qz

#define RUNTIME_CLASS(cls) (&cls::class##cls)

#define DECLARE_DYNAMIC(cls)                   \
 public:                                       \
  static const ::Qz::CRuntimeClass class##cls; \
  const ::Qz::CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(cls) \
  DECLARE_DYNAMIC(cls)         \
  static ::Qz::CObject* CreateObject();

#define IMPLEMENT_DYNAMIC(cls, base)                                                \
  const ::Qz::CRuntimeClass cls::class##cls = {#cls, static_cast<int>(sizeof(cls)), \
                                               RUNTIME_CLASS(base), nullptr};       \
  const ::Qz::CRuntimeClass* cls::GetRuntimeClass() const {                         \
    return RUNTIME_CLASS(cls);                                                      \
  }

#define IMPLEMENT_DYNCREATE(cls, base)                                                   \
  ::Qz::CObject* cls::CreateObject() {                                                   \
    return new cls;                                                                      \
  }                                                                                      \
  const ::Qz::CRuntimeClass cls::class##cls = {#cls, static_cast<int>(sizeof(cls)),      \
                                               RUNTIME_CLASS(base), &cls::CreateObject}; \
  const ::Qz::CRuntimeClass* cls::GetRuntimeClass() const {                              \
    return RUNTIME_CLASS(cls);                                                           \
  }
