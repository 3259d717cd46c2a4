#pragma once
// The rules that every object-interface wrapper of this library follows, and the small parts
// they are built from. A new wrapper W (CircleOI, RayOI, PlaneOI, ...) is written so:
//
//   class ZUMBRA_API CircleOI : public ObjectQz, public OIIdentity {
//    public:
//     using OIValue = Circle;                       // what ReadOIValue<CircleOI> gives
//     static constexpr bool kForeignValue = false;  // see "Reading another object" below
//     Circle* GetOIValue() const noexcept { return m_pCircle; }
//
//     class XLocation : public internal::NestedOI<ILocation, CircleOI> {
//      public:
//       explicit XLocation(CircleOI& oi) noexcept : NestedOI(oi) {}
//       HRESULT QueryInterface(REFIID iid, void** out) noexcept override {
//         return QueryOwn(iid, out, IID_ILocation, true);  // own identifier and IUnknown
//       }
//       HRESULT GetLocation(double* x, double* y, double* z) noexcept override;
//       ...
//     };
//     HRESULT QueryInterface(REFIID iid, void** out) noexcept override {
//       if (!out) return kHrParamNotOptional;
//       if (internal::AnswerOIIdentity(iid, out, this)) return S_OK;  // first, no reference
//       ... the wrapper's own identifiers, in their order ...
//     }
//    private:
//     XLocation m_xLocation{*this};  // nested objects are members, built with *this
//   };
//
// Nested objects. Each interface of a wrapper is a member object deriving from
// internal::NestedOI<Interface, Wrapper>. It keeps a pointer back to its wrapper (set once,
// never copied), so that reaching the wrapper is plain member access, with no offsetof on a
// class that is not standard-layout. AddRef and Release go to the wrapper's one count; the
// default QueryInterface sends every identifier to the wrapper (after the null check);
// QueryOwn answers the nested object's own identifier (and IUnknown when asked) itself. A
// wrapper's copy constructor builds its nested objects afresh with *this.
//
// The private identifier. Besides its documented identifiers every wrapper answers
// IID_OIIdentity_Qz, first and without a reference, with its OIIdentity subobject (answer it
// with AnswerOIIdentity). OIIdentity is polymorphic, so that the reader tells the wrapper's
// class at run time by dynamic_cast; no foreign object answers the identifier.
//
// Reading another object. An object handed to a wrapper (the other of IsSame, CopyFrom, a
// frame argument, an array element) is read by the rule of ReadOIValue<W>:
//   - one of ours (it answers the private identifier) of class W: W's value, through the
//     wrapper (GetOIValue; null when the wrapper holds none);
//   - one of ours of another class (a CircleOI where a frame is wanted): refused, null;
//   - a foreign object: when W::kForeignValue, its answer to the object-pointer identifier,
//     taken as W::OIValue* as the suite's convention says (wrappers whose object-pointer
//     answer is the value itself: Frame*, Plane*, SMat*); otherwise refused (wrappers that
//     answer with the wrapper, which no foreign object is).
// The caller turns a null into the method's failure code (IsSame: -1).
//
// Results. Wrapper methods are noexcept and return codes: the body runs under Guard, which
// turns a MatrExeption* or another exception of the class library into 0x8002000F (the
// exception deleted), exhausted memory into E_OUTOFMEMORY and anything else into
// E_UNEXPECTED. Changes that a Part brackets with notices use NoticeScope, so that the End
// notice follows the Begin on every path, failures included.
#include <cstring>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <zumbra/export.h>
#include <zumbra/module/exception.h>
#include <zumbra/platform/com.h>
#include <zumbra/platform/exception.h>
#include <zumbra/suite/base/objectqz.h>
#include <zumbra/suite/planix/frameinterfaces.h>
#include <zumbra/suite/planix/viewer.h>

namespace Qz {

// The library's private identifier: answered by every wrapper of this library with its
// OIIdentity subobject, without a reference.
inline constexpr GUID IID_OIIdentity_Qz = {
    0x5a3c0001, 0x6d4e, 0x4f70, {0x8b, 0x72, 0x3f, 0x1c, 0x2a, 0x81, 0x00, 0x01}};

// The identity of a wrapper of this library: a polymorphic subobject that tells the
// wrapper's class at run time (dynamic_cast), and a count of the wrappers alive in the
// process, so that tests can see that every wrapper was destroyed.
class ZUMBRA_API OIIdentity {
 public:
  // Wrappers of this library alive now.
  static long LiveCount() noexcept;

 protected:
  OIIdentity() noexcept;
  OIIdentity(OIIdentity const&) noexcept;
  OIIdentity& operator=(OIIdentity const&) noexcept { return *this; }
  virtual ~OIIdentity();
};

namespace internal {

// The identity of an object of ours; null for a null pointer and for a foreign object.
ZUMBRA_API OIIdentity* QueryOIIdentity(IUnknown* object);
// The same for a suite object (ours when it has an OIIdentity subobject).
inline OIIdentity* QueryOIIdentity(ObjectQz* object) noexcept {
  return dynamic_cast<OIIdentity*>(object);
}

// Answers the private identifier for a wrapper's QueryInterface: true, *out := self, when
// iid is IID_OIIdentity_Qz (no reference is taken); false otherwise, *out untouched.
inline bool AnswerOIIdentity(REFIID iid, void** out, OIIdentity* self) noexcept {
  if (iid != IID_OIIdentity_Qz) return false;
  *out = self;
  return true;
}

// The identity as a wrapper of class W (or of a class derived from it); null otherwise. The
// exact class is told by its type alone (a pointer comparison, the common case in the inner
// loops of the point and array methods); anything else takes the full cast.
template <class W>
W* AsOI(OIIdentity* id) noexcept {
  if (!id) return nullptr;
  if (typeid(*id) == typeid(W)) return static_cast<W*>(id);
  return dynamic_cast<W*>(id);
}

// The wrapper of class W behind an object; null when the object is null, foreign, or one of
// ours of another class.
template <class W>
W* FindOI(IUnknown* object) {
  return AsOI<W>(QueryOIIdentity(object));
}
template <class W>
W* FindOI(ObjectQz* object) noexcept {
  return dynamic_cast<W*>(object);
}

// The value of an object (an IUnknown* or an ObjectQz*) by the reading rule above.
template <class W, class Object>
typename W::OIValue* ReadOIValue(Object* object) {
  if (!object) return nullptr;
  if (OIIdentity* id = QueryOIIdentity(object)) {
    W* w = AsOI<W>(id);
    return w ? w->GetOIValue() : nullptr;
  }
  if constexpr (W::kForeignValue) {
    void* p = nullptr;
    if (FAILED(object->QueryInterface(IID_ObjectPointer_Qz, &p))) return nullptr;
    return static_cast<typename W::OIValue*>(p);
  } else {
    return nullptr;
  }
}

// A wrapper's QueryInterface answering with one of its nested objects: *out := nested, with a
// reference on the wrapper; S_OK.
template <class Wrapper>
HRESULT GiveNested(Wrapper& oi, void** out, IUnknown* nested) noexcept {
  *out = nested;
  oi.AddRef();
  return S_OK;
}

// Runs a wrapper method's body and turns what it throws into a result code (see above).
template <class Body>
HRESULT Guard(Body&& body) noexcept {
  try {
    return body();
  } catch (MatrExeption* e) {
    e->Delete();
    return kHrParamNotOptional;
  } catch (CMemoryException* e) {
    e->Delete();
    return E_OUTOFMEMORY;
  } catch (CException* e) {
    e->Delete();
    return kHrParamNotOptional;
  } catch (std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}
// A method on the wrapper's value: E_UNEXPECTED when the wrapper holds none, otherwise
// body(value) under Guard.
template <class W, class Body>
HRESULT OnOIValue(W& oi, Body&& body) noexcept {
  return Guard([&]() -> HRESULT {
    typename W::OIValue* v = oi.GetOIValue();
    if (!v) return E_UNEXPECTED;
    return body(*v);
  });
}
// The same for a body with another result: `failed` when it throws (the exception deleted).
template <class T, class Body>
T GuardOr(T failed, Body&& body) noexcept {
  const HRESULT hr = Guard([&]() -> HRESULT {
    failed = body();
    return S_OK;
  });
  (void)hr;
  return failed;
}

// True when `bytes` more could fit in the machine's physical memory (true when the machine
// does not say). A count or size beyond it is refused at once with E_OUTOFMEMORY, instead of
// being allocated (and touched) until the system gives out.
ZUMBRA_API bool MemoryCouldHold(double bytes) noexcept;

// Begin() at construction and End() at destruction: the End notice follows on every path.
// W's Begin and End must not throw.
template <class W>
class NoticeScope {
 public:
  explicit NoticeScope(W& w) noexcept : m_w(w) { m_w.Begin(); }
  ~NoticeScope() { m_w.End(); }
  NoticeScope(NoticeScope const&) = delete;
  NoticeScope& operator=(NoticeScope const&) = delete;

 private:
  W& m_w;
};

// Base of a wrapper's nested interface object (see above).
template <class Interface, class Wrapper>
class NestedOI : public Interface {
 public:
  explicit NestedOI(Wrapper& oi) noexcept : m_pOI(&oi) {}
  NestedOI(NestedOI const&) = delete;
  NestedOI& operator=(NestedOI const&) = delete;

  // Every identifier goes to the wrapper; a null result pointer gives 0x8002000F.
  HRESULT QueryInterface(REFIID iid, void** out) noexcept override {
    if (!out) return kHrParamNotOptional;
    return m_pOI->QueryInterface(iid, out);
  }
  // The wrapper's count, through the wrapper class's own AddRef and Release, called
  // directly (they are not overridden below a wrapper class).
  ULONG AddRef() noexcept override { return m_pOI->Wrapper::AddRef(); }
  ULONG Release() noexcept override { return m_pOI->Wrapper::Release(); }

  Wrapper& OI() const noexcept { return *m_pOI; }

 protected:
  ~NestedOI() = default;
  // This nested object (with a reference on the wrapper) for its own identifier, and for
  // IUnknown when `alsoUnknown`; every other identifier goes to the wrapper. A null result
  // pointer gives 0x8002000F.
  HRESULT QueryOwn(REFIID iid, void** out, REFIID own, bool alsoUnknown) noexcept {
    if (!out) return kHrParamNotOptional;
    if (iid == own || (alsoUnknown && iid == IID_IUnknown)) {
      *out = static_cast<Interface*>(this);
      m_pOI->AddRef();
      return S_OK;
    }
    return m_pOI->QueryInterface(iid, out);
  }

 private:
  Wrapper* const m_pOI;
};

// The ISection of a wrapper that is a section by name only: GetName writes the wrapper's
// name, every other slot is E_NOTIMPL (nothing read or written). Every identifier goes to
// the wrapper (the NestedOI default). One body for every such wrapper, so that they answer
// the slots alike.
template <class Wrapper>
class NamedSectionOI : public NestedOI<ISection, Wrapper> {
 public:
  // `name` is a literal that outlives the wrapper.
  NamedSectionOI(Wrapper& oi, char const* name) noexcept
      : NestedOI<ISection, Wrapper>(oi), m_szName(name) {}

  // 3: null: 0x8002000F; the name with its terminating zero.
  HRESULT GetName(char* buffer) noexcept override {
    if (!buffer) return kHrParamNotOptional;
    std::memcpy(buffer, m_szName, std::strlen(m_szName) + 1);
    return S_OK;
  }
  // 4 to 14: E_NOTIMPL.
  HRESULT SetName(char const*) noexcept override { return E_NOTIMPL; }
  HRESULT GetKind(LONG*) noexcept override { return E_NOTIMPL; }
  HRESULT AddChild(ISection*) noexcept override { return E_NOTIMPL; }
  HRESULT GetChildCount(LONG*) noexcept override { return E_NOTIMPL; }
  HRESULT GetChild(LONG, ISection**) noexcept override { return E_NOTIMPL; }
  HRESULT Reserved9() noexcept override { return E_NOTIMPL; }
  HRESULT Reserved10() noexcept override { return E_NOTIMPL; }
  HRESULT Reserved11() noexcept override { return E_NOTIMPL; }
  HRESULT Reserved12() noexcept override { return E_NOTIMPL; }
  HRESULT Reserved13() noexcept override { return E_NOTIMPL; }
  HRESULT Reserved14() noexcept override { return E_NOTIMPL; }

 protected:
  ~NamedSectionOI() = default;

 private:
  char const* const m_szName;
};

}  // namespace internal
}  // namespace Qz
