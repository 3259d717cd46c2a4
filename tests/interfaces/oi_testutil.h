#pragma once
// What the interface tests share: calls by slot through the raw table, a recording owner,
// recording module services, a foreign frame object, and frame checks.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <zumbra/frames/frame.h>
#include <zumbra/interfaces.h>
#include <zumbra/suite/base/dynamodule.h>
#include <zumbra/suite/base/propertyarray.h>

#include "common/testing.h"

namespace QzTest {

// Calls slot n of an interface through its table, as a C caller does (Itanium C++ ABI: the
// object's first word points at the first slot; the object is the first argument). The
// argument types must be the slot's own.
template <class R = Qz::HRESULT, class... A>
R Slot(void* iface, int n, A... args) {
  using Fn = R (*)(void*, A...);
  void** table = *static_cast<void***>(iface);
  return reinterpret_cast<Fn>(table[n])(iface, args...);
}

// An owner that keeps the names of the records it receives; optionally it throws.
class RecordingOwner : public Qz::WbObject {
 public:
  void OnOperation(Qz::OpC& op) override {
    names.push_back(op.m_name);
    categories.push_back(op.m_category);
    subjects.push_back(op.m_pSubject);
    types.push_back(op.m_subjectType);
    if (throws) throw new Qz::MatrExeption("owner refuses");
  }
  std::string Joined() const {
    std::string s;
    for (auto const& n : names) s += (s.empty() ? "" : ",") + n;
    return s;
  }
  void Clear() { names.clear(), categories.clear(), subjects.clear(), types.clear(); }
  std::vector<std::string> names, categories, types;
  std::vector<void*> subjects;
  bool throws = false;
};

// Frames equal in their twelve doubles.
inline ::testing::AssertionResult SameGeometry(Qz::Frame const& a, Qz::Frame const& b, double tol) {
  auto r = NearAbs(a.origin, b.origin, tol);
  if (!r) return r << " (origin)";
  for (int i = 0; i < 3; ++i) {
    r = NearAbs(a.axes[i], b.axes[i], tol);
    if (!r) return r << " (axis " << i << ")";
  }
  return ::testing::AssertionSuccess();
}

// A random right-handed orthonormal frame with its origin in the box [-10, 10]^3.
inline Qz::Frame RandomFrame(Rng& rng) {
  Qz::Frame f;
  const Qz::SMat a0 = rng.Unit(), a1 = rng.Ortho(a0);
  f.SetAxes(0, a0, 1, a1, true);
  f.SetOrigin(rng.Point());
  return f;
}

// A foreign frame object: it answers IUnknown and the object-pointer identifier (with the
// frame it carries, or with a null pointer); counted, heap or stack.
class ForeignFrameObject : public Qz::IUnknown {
 public:
  explicit ForeignFrameObject(Qz::Frame* f) : frame(f) {}
  Qz::HRESULT QueryInterface(Qz::REFIID iid, void** out) override {
    if (!out) return Qz::E_POINTER;
    if (iid == Qz::IID_ObjectPointer_Qz) {
      *out = frame;
      return Qz::S_OK;
    }
    if (iid == Qz::IID_IUnknown) {
      *out = this;
      ++refs;
      return Qz::S_OK;
    }
    *out = nullptr;
    return Qz::E_NOINTERFACE;
  }
  Qz::ULONG AddRef() override { return ++refs; }
  Qz::ULONG Release() override { return --refs; }
  Qz::Frame* frame;
  Qz::ULONG refs = 0;
};

// A foreign proxy of a wrapper: it passes every query on except our private identifier, as
// a suite object that forwards to one of our wrappers would.
class ForeignProxy : public Qz::IUnknown {
 public:
  explicit ForeignProxy(Qz::IUnknown* inner) : m_inner(inner) {}
  Qz::HRESULT QueryInterface(Qz::REFIID iid, void** out) override {
    if (iid == Qz::IID_OIIdentity_Qz) return *out = nullptr, Qz::E_NOINTERFACE;
    return m_inner->QueryInterface(iid, out);
  }
  Qz::ULONG AddRef() override { return 1; }
  Qz::ULONG Release() override { return 1; }
  Qz::IUnknown* m_inner;
};

// A module service for the tests, attached to one module identifier while it lives: it
// delivers a given interface, nothing, or a failure code (optionally writing the interface
// all the same, as a careless service might), and records the requests it received.
class RecordingService : public Qz::IModuleService {
 public:
  enum EMode { eDeliver, eNothing, eFail };
  explicit RecordingService(Qz::GUID const& id) : module(id) {
    previous = Qz::ModuleRegistry::Instance().Attach(module, this);
  }
  ~RecordingService() override { Qz::ModuleRegistry::Instance().Attach(module, previous); }
  int GetInterface(Qz::QC& request, void** result) override {
    requests.push_back(request);
    if (mode == eFail) {
      if (writesOnFailure) *result = delivered;
      return failCode;
    }
    *result = mode == eDeliver ? delivered : nullptr;
    return 0;
  }
  bool Execute(Qz::QC&) override { return false; }

  Qz::GUID module;
  EMode mode = eDeliver;
  void* delivered = nullptr;
  int failCode = 1;
  bool writesOnFailure = false;
  std::vector<Qz::QC> requests;
  Qz::IModuleService* previous = nullptr;
};

// A wrapper of ours of another class: it answers the private identifier and, as CircleOI
// does, gives itself as its object-pointer answer, but it is no frame and no frame array. A
// reader must refuse it rather than read it as one; its filler is what a misread would see.
class OtherClassOI : public Qz::ObjectQz, public Qz::OIIdentity {
 public:
  Qz::HRESULT QueryInterface(Qz::REFIID iid, void** out) noexcept override {
    if (!out) return Qz::kHrParamNotOptional;
    if (Qz::internal::AnswerOIIdentity(iid, out, this)) return Qz::S_OK;
    if (iid == Qz::IID_ObjectPointer_Qz) {
      *out = this;
      return Qz::S_OK;
    }
    if (iid == Qz::IID_IUnknown) {
      *out = &m_unknown;
      AddRef();
      return Qz::S_OK;
    }
    *out = nullptr;
    return Qz::E_NOINTERFACE;
  }
  struct XUnknown : Qz::internal::NestedOI<Qz::IUnknown, OtherClassOI> {
    explicit XUnknown(OtherClassOI& o) noexcept : NestedOI(o) {}
  } m_unknown{*this};
  double m_filler[16] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
};

// The rendering module's (DMID_RENDER) and the surface module's (DMID_SURF).
class RecordingRenderService : public RecordingService {
 public:
  RecordingRenderService() : RecordingService(Qz::DMID_RENDER) {}
};
class RecordingSurfaceService : public RecordingService {
 public:
  RecordingSurfaceService() : RecordingService(Qz::DMID_SURF) {}
};

// A fixture that sees every wrapper made in a test gone at its end.
class LiveWrappersTest : public ::testing::Test {
 protected:
  void SetUp() override { m_live = Qz::OIIdentity::LiveCount(); }
  void TearDown() override { EXPECT_EQ(Qz::OIIdentity::LiveCount(), m_live) << "a wrapper leaked"; }
  long m_live = 0;
};

// An identifier that no object of the library or the suite answers.
inline constexpr Qz::GUID kUnknownIid = {0x12345678, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};

// An interface of a wrapper by identifier (with a reference), or null.
template <class I>
I* Query(Qz::IUnknown* u, Qz::REFIID iid) {
  void* p = nullptr;
  if (Qz::FAILED(u->QueryInterface(iid, &p))) return nullptr;
  return static_cast<I*>(p);
}

// A suite property array for the tests: named items, each with an interface, and a log of
// every call it received (with its arguments). Its count is kept for the tests to read; it
// lives on the stack and is never deleted by a Release.
class RecordingPropertyArray : public Qz::IPropertyArrayStd {
 public:
  Qz::HRESULT QueryInterface(Qz::REFIID iid, void** out) override {
    log.push_back("QueryInterface");
    if (!out) return Qz::E_POINTER;
    if (iid == Qz::IID_IUnknown || iid == Qz::IID_IPropertyArrayStd) {
      *out = static_cast<Qz::IPropertyArrayStd*>(this);
      ++refs;
      return Qz::S_OK;
    }
    *out = nullptr;
    return Qz::E_NOINTERFACE;
  }
  Qz::ULONG AddRef() override {
    log.push_back("AddRef");
    return ++refs;
  }
  Qz::ULONG Release() override {
    log.push_back("Release");
    return --refs;
  }
  Qz::HRESULT GetCount(Qz::LONG* count) override {
    log.push_back("GetCount");
    if (!count) return Qz::E_POINTER;
    *count = static_cast<Qz::LONG>(names.size());
    return Qz::S_OK;
  }
  Qz::HRESULT GetItemObject(Qz::LONG a, Qz::IUnknown** item, Qz::LONG b) override {
    log.push_back("GetItemObject " + std::to_string(a) + " " + std::to_string(b));
    if (!item) return Qz::E_POINTER;
    if (a < 0 || a >= static_cast<Qz::LONG>(items.size()) || !items[a]) return Qz::E_INVALIDARG;
    *item = items[a];
    items[a]->AddRef();
    return Qz::S_OK;
  }
  // Writes the name cut to the contract's buffer; with `fillBuffer` it writes the whole
  // buffer without a terminating zero, as a careless implementation would.
  Qz::HRESULT GetItemName(Qz::LONG a, char* buffer, Qz::LONG b) override {
    log.push_back("GetItemName " + std::to_string(a) + " " + std::to_string(b));
    if (!buffer) return Qz::E_POINTER;
    if (a < 0 || a >= static_cast<Qz::LONG>(names.size())) return Qz::E_INVALIDARG;
    if (fillBuffer) {
      std::memset(buffer, 'x', kMaxNameBytes);
      return Qz::S_OK;
    }
    std::string const& n = names[a];
    const size_t len = std::min(n.size(), static_cast<size_t>(kMaxNameBytes - 1));
    std::memcpy(buffer, n.data(), len);
    buffer[len] = 0;
    return Qz::S_OK;
  }
  std::vector<std::string> names;
  std::vector<Qz::IUnknown*> items;
  std::vector<std::string> log;
  Qz::ULONG refs = 0;
  bool fillBuffer = false;
};

// A foreign object whose every method throws: a wrapper that reads it still answers a code.
class ThrowingUnknown : public Qz::IUnknown {
 public:
  Qz::HRESULT QueryInterface(Qz::REFIID, void**) override { throw new Qz::MatrExeption("no"); }
  Qz::ULONG AddRef() override { return 1; }
  Qz::ULONG Release() override { return 1; }
};

// A foreign object that answers IUnknown, one further identifier (with itself) and the
// object-pointer identifier with the value it carries (may be null).
class ForeignObject : public Qz::IUnknown {
 public:
  ForeignObject(Qz::GUID const& iface, void* v) : answers(iface), value(v) {}
  Qz::HRESULT QueryInterface(Qz::REFIID iid, void** out) override {
    if (!out) return Qz::E_POINTER;
    *out = nullptr;
    if (iid == Qz::IID_ObjectPointer_Qz) {
      *out = value;
      return Qz::S_OK;
    }
    if (iid == Qz::IID_IUnknown || iid == answers) {
      *out = this;
      ++refs;
      return Qz::S_OK;
    }
    return Qz::E_NOINTERFACE;
  }
  Qz::ULONG AddRef() override { return ++refs; }
  Qz::ULONG Release() override { return --refs; }
  Qz::GUID answers;
  void* value;
  Qz::ULONG refs = 0;
};

// A module service for the tests, attached to one module identifier for its lifetime: it
// records every request (all fields), and answers GetInterface with a given interface,
// nothing, or a given non-zero code, and Execute with a given result.
class RecordingModuleService : public Qz::IModuleService {
 public:
  enum EMode { eDeliver, eNothing, eFail };
  explicit RecordingModuleService(Qz::GUID const& module) : id(module) {
    previous = Qz::ModuleRegistry::Instance().Attach(id, this);
  }
  ~RecordingModuleService() override { Qz::ModuleRegistry::Instance().Attach(id, previous); }
  RecordingModuleService(RecordingModuleService const&) = delete;
  RecordingModuleService& operator=(RecordingModuleService const&) = delete;
  int GetInterface(Qz::QC& request, void** result) override {
    requests.push_back(request);
    if (mode == eFail) return failCode;
    *result = mode == eDeliver ? delivered : nullptr;
    return 0;
  }
  bool Execute(Qz::QC& request) override {
    requests.push_back(request);
    return executes;
  }

  Qz::GUID id;
  EMode mode = eDeliver;
  void* delivered = nullptr;
  int failCode = 1;
  bool executes = true;
  std::vector<Qz::QC> requests;
  Qz::IModuleService* previous = nullptr;
};

}  // namespace QzTest
