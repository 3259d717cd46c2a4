#pragma once
// The suite's object and interface bases: reference-counted objects (RefObj), the suite
// object with its generic operations (ObjectQz), the two small support objects that every
// object-interface wrapper hands out (ObjectQzOI, TypeBasicOI), operation records (OpC) and
// the suite object that receives them (WbObject), and the suite's identifiers and generic
// interfaces that the wrappers answer.
//
// Counting: a RefObj starts at 0; the first successful query of a wrapper gives its caller
// the first reference; the Release that brings the count to 0 destroys the object through
// its virtual destructor. A counted object therefore lives on the heap. Nothing here throws.
#include <string>
#include <zumbra/export.h>
#include <zumbra/platform/com.h>

namespace Qz {

class Dictionary;
class ObjectQz;

// The result of comparing two suite objects.
enum ThreeState_Qz {
  eThreeStateCannot = -1,  // the objects cannot be compared
  eThreeStateFalse = 0,    // different
  eThreeStateTrue = 1,     // the same
};

// --- identifiers of the suite --------------------------------------------------------------

// The object-pointer identifier: answered with a plain pointer to the wrapped value (or to
// the wrapper), without a reference.
inline constexpr GUID IID_ObjectPointer_Qz = {
    0x5a2b0001, 0x4c3d, 0x4e5f, {0x8a, 0x61, 0x2e, 0x0b, 0x19, 0x70, 0x00, 0x01}};
// The base library's object-interface support (ObjectQzOI).
inline constexpr GUID IID_IObjectQzOI = {
    0x5a2b0001, 0x4c3d, 0x4e5f, {0x8a, 0x61, 0x2e, 0x0b, 0x19, 0x70, 0x00, 0x02}};
// The base library's type-information interface (TypeBasicOI).
inline constexpr GUID IID_ITypeBasic = {
    0x5a2b0001, 0x4c3d, 0x4e5f, {0x8a, 0x61, 0x2e, 0x0b, 0x19, 0x70, 0x00, 0x03}};
// The suite's generic object interface.
inline constexpr GUID IID_IObject_Wb = {
    0x5a2b0001, 0x4c3d, 0x4e5f, {0x8a, 0x61, 0x2e, 0x0b, 0x19, 0x70, 0x00, 0x04}};
// The way back from an interface to the wrapper that implements it.
inline constexpr GUID IID_IInverse_Qz = {
    0x5a2b0001, 0x4c3d, 0x4e5f, {0x8a, 0x61, 0x2e, 0x0b, 0x19, 0x70, 0x00, 0x05}};
// Service identifiers: a wrapper passes them on to the rendering module (DMID_RENDER) or the
// surface module (DMID_SURF) through the module registry.
inline constexpr GUID IID_RenderService_Qz = {
    0x5a2b0001, 0x4c3d, 0x4e5f, {0x8a, 0x61, 0x2e, 0x0b, 0x19, 0x70, 0x00, 0x06}};
inline constexpr GUID IID_SurfaceService_Qz = {
    0x5a2b0001, 0x4c3d, 0x4e5f, {0x8a, 0x61, 0x2e, 0x0b, 0x19, 0x70, 0x00, 0x07}};
// The modelling service: passed on to the modelling module (DMID_BUILDER).
inline constexpr GUID IID_ModelService_Qz = {
    0x5a2b0001, 0x4c3d, 0x4e5f, {0x8a, 0x61, 0x2e, 0x0b, 0x19, 0x70, 0x00, 0x08}};

// --- operation records ---------------------------------------------------------------------

// One operation record: a category and a name (the suite's texts, e.g. "Orientation" and
// "BeginFrameModification"), the object it is about and that object's type name.
class ZUMBRA_API OpC {
 public:
  OpC() = default;
  OpC(char const* category, char const* name, void* subject, char const* subjectType);

  std::string m_category;
  std::string m_name;
  void* m_pSubject = nullptr;
  std::string m_subjectType;
};

// A suite object that owns wrapped values and wants to hear about their changes.
class ZUMBRA_API WbObject {
 public:
  virtual ~WbObject() = default;
  // Receives one operation record from a wrapper whose value this object owns. The base
  // ignores it. An override should not throw: a wrapper that sends a record swallows what
  // is thrown and carries on.
  virtual void OnOperation(OpC& op);
};

// --- counted objects -----------------------------------------------------------------------

// A reference-counted object. Its virtual operations, in this order: QueryInterface,
// Release, AddRef, the destructor (ObjectQz adds its own after them).
class ZUMBRA_API RefObj {
 public:
  // The object's answer to an identifier: S_OK with *object set, or an error with *object
  // null (each class says which).
  virtual HRESULT QueryInterface(REFIID iid, void** object) noexcept = 0;
  // The count after decrementing it; at 0 the object is destroyed and 0 comes back. A
  // Release on a count that is already 0 does nothing and gives 0 (a stray Release neither
  // wraps the count round nor frees an object that no reference holds).
  // (Inline: a wrapper's nested objects call it directly, and a reference pair is the most
  // frequent call of the layer.)
  virtual ULONG Release() noexcept {
    if (m_nRef == 0) return 0;
    if (--m_nRef == 0) {
      delete this;
      return 0;
    }
    return m_nRef;
  }
  // The count after incrementing it.
  virtual ULONG AddRef() noexcept { return ++m_nRef; }
  virtual ~RefObj() = default;

  ULONG GetRefCount() const noexcept { return m_nRef; }

 protected:
  RefObj() = default;
  // A copy is a new object: its count starts at 0. Assignment keeps each object's count.
  RefObj(RefObj const&) noexcept {}
  RefObj& operator=(RefObj const&) noexcept { return *this; }
  // For a wrapper's Construct: the count back to 0.
  void ResetRefCount() noexcept { m_nRef = 0; }

 private:
  ULONG m_nRef = 0;
};

// The suite object: a counted object with generic operations by name and by record. The
// virtual operations after RefObj's, in this order: Get, IsSame, Execute(OpC&),
// Execute(name, dictionary), Copy, Clone. The base answers every one of them with nothing.
class ZUMBRA_API ObjectQz : public RefObj {
 public:
  // A sub-object by name; the base has none (null).
  virtual ObjectQz* Get(char* name, Dictionary* options) noexcept;
  // Compares with another object; the base cannot (eThreeStateCannot).
  virtual ThreeState_Qz IsSame(ObjectQz* other, Dictionary* options) noexcept;
  // Carries out an operation record; the base does nothing (false).
  virtual bool Execute(OpC& op) noexcept;
  // Carries out a command by name; the base does nothing (false).
  virtual bool Execute(char const* command, Dictionary* options) noexcept;
  // Takes the value of another object of its class; the base does nothing.
  virtual void Copy(ObjectQz* other, Dictionary* options) noexcept;
  // A new object of the same class and value with count 0; the base gives null.
  virtual ObjectQz* Clone() noexcept;

 protected:
  ObjectQz() = default;
  ObjectQz(ObjectQz const&) = default;
  ObjectQz& operator=(ObjectQz const&) = default;
};

// --- support objects -----------------------------------------------------------------------

// The object-interface support interface: the suite object behind an interface.
struct IObjectQzOI : public IUnknown {
  // 3: *object := the suite object, without a reference (the support object holds one for
  // as long as it lives). Null out: E_POINTER.
  virtual HRESULT GetObjectQz(ObjectQz** object) = 0;

 protected:
  ~IObjectQzOI() = default;
};

// The type-information interface: the suite's type code of an object (6 frames, 17 circles,
// ...).
struct ITypeBasic : public IUnknown {
  // 3: *code := the type code. Null out: E_POINTER.
  virtual HRESULT GetTypeCode(LONG* code) = 0;

 protected:
  ~ITypeBasic() = default;
};

// The count of the support objects: from 0, the last Release destroys the object.
template <class Interface>
class CountedSupport : public Interface {
 public:
  ULONG AddRef() noexcept override { return ++m_nRef; }
  // A Release on a count of 0 does nothing and gives 0.
  ULONG Release() noexcept override {
    if (m_nRef == 0) return 0;
    if (--m_nRef == 0) {
      delete this;
      return 0;
    }
    return m_nRef;
  }

 protected:
  CountedSupport() = default;
  virtual ~CountedSupport() = default;

 private:
  ULONG m_nRef = 0;
};

// Support object made on demand for a wrapper's IObjectQzOI answer. It holds a reference on
// the wrapper from construction to destruction; its own count starts at 0 and its last
// Release destroys it (and so lets go of the wrapper).
class ZUMBRA_API ObjectQzOI final : public CountedSupport<IObjectQzOI> {
 public:
  // Takes a reference on `object` (when not null).
  explicit ObjectQzOI(ObjectQz* object) noexcept;
  ObjectQzOI(ObjectQzOI const&) = delete;
  ObjectQzOI& operator=(ObjectQzOI const&) = delete;

  // IObjectQzOI and IUnknown: this object, with a reference. Null out: E_POINTER; other
  // identifiers: E_NOINTERFACE.
  HRESULT QueryInterface(REFIID iid, void** object) noexcept override;
  HRESULT GetObjectQz(ObjectQz** object) noexcept override;

  // Makes a support object for `object` and asks it for `iid` into *out; that query's
  // result, E_OUTOFMEMORY when it cannot be made. A failed query destroys it again.
  static HRESULT Answer(ObjectQz* object, REFIID iid, void** out) noexcept;

 private:
  ~ObjectQzOI() override;
  ObjectQz* m_pObject;
};

// Support object made on demand for a wrapper's type-information answer: it reports one type
// code. Counted like ObjectQzOI.
class ZUMBRA_API TypeBasicOI final : public CountedSupport<ITypeBasic> {
 public:
  explicit TypeBasicOI(LONG typeCode) noexcept : m_nType(typeCode) {}
  TypeBasicOI(TypeBasicOI const&) = delete;
  TypeBasicOI& operator=(TypeBasicOI const&) = delete;

  // ITypeBasic and IUnknown: this object, with a reference. Null out: E_POINTER; other
  // identifiers: E_NOINTERFACE.
  HRESULT QueryInterface(REFIID iid, void** object) noexcept override;
  HRESULT GetTypeCode(LONG* code) noexcept override;

  // Makes a support object with the type code and asks it for `iid` into *out; that
  // query's result, E_OUTOFMEMORY when it cannot be made. A failed query destroys it again.
  static HRESULT Answer(LONG typeCode, REFIID iid, void** out) noexcept;

 private:
  ~TypeBasicOI() override = default;
  LONG m_nType;
};

// --- generic interfaces of the wrappers ----------------------------------------------------

// The suite's generic object interface, in slot order after IUnknown.
struct IObject_Wb : public IUnknown {
  // 3: *same := -1 when other is this very interface pointer, else 0.
  virtual HRESULT IsSameObject(IUnknown* other, VARIANT_BOOL* same) = 0;
  // 4: *id := the low 32 bits of this interface pointer's address.
  virtual HRESULT GetId(LONG* id) = 0;
  // 5: this object's value := the other's.
  virtual HRESULT CopyFrom(IUnknown* other) = 0;
  // 6: a new object of the same value, as IObject_Wb.
  virtual HRESULT Clone(IObject_Wb** out) = 0;
  // 7: a new object of the same value as another kind of the same class.
  virtual HRESULT CloneAsKind(LONG typeCode, IObject_Wb** out) = 0;
  // 8: not used by this library's objects.
  virtual HRESULT Reserved8() = 0;

 protected:
  ~IObject_Wb() = default;
};

// The way back from an interface to the object that implements it.
struct IInverse_Qz : public IUnknown {
  // 3: *out := the object, when verb, type and pointer type name it exactly.
  virtual HRESULT Get(char const* verb, char const* type, char const* pointerType, void** out) = 0;

 protected:
  ~IInverse_Qz() = default;
};

}  // namespace Qz
