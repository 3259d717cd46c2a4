#pragma once
// What the circle-wrapper tests share: a foreign circle object (a suite object of another
// module that names its section "Circle"), circle comparisons, and a wrapper holder.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include <zumbra/circles/circle.h>
#include <zumbra/interfaces.h>

#include "common/testing.h"

namespace QzTest {

// A foreign object that is its own section: it answers IUnknown, ISection (with the name it
// is given, copied as the contract says) and the object-pointer identifier (with the circle
// it carries, or refusing it when it carries none). It counts its references, so that a
// test sees the wrapper give back what it took.
class ForeignCircleObject : public Qz::ISection {
 public:
  ForeignCircleObject(Qz::Circle* c, char const* sectionName) : circle(c), name(sectionName) {}
  Qz::HRESULT QueryInterface(Qz::REFIID iid, void** out) override {
    if (!out) return Qz::E_POINTER;
    *out = nullptr;
    if (iid == Qz::IID_ObjectPointer_Qz) {
      if (!circle) return Qz::E_NOINTERFACE;
      *out = circle;
      return Qz::S_OK;
    }
    if (iid == Qz::IID_IUnknown || iid == Qz::IID_ISection) {
      *out = static_cast<Qz::ISection*>(this);
      ++refs;
      return Qz::S_OK;
    }
    return Qz::E_NOINTERFACE;
  }
  Qz::ULONG AddRef() override { return ++refs; }
  Qz::ULONG Release() override { return --refs; }
  Qz::HRESULT GetName(char* buffer) override {
    ++nameReads;
    std::strncpy(buffer, name.c_str(), Qz::ISection::kNameBufferSize - 1);
    buffer[Qz::ISection::kNameBufferSize - 1] = '\0';
    return Qz::S_OK;
  }
  Qz::HRESULT SetName(char const*) override { return Qz::E_NOTIMPL; }
  Qz::HRESULT GetKind(Qz::LONG*) override { return Qz::E_NOTIMPL; }
  Qz::HRESULT AddChild(Qz::ISection*) override { return Qz::E_NOTIMPL; }
  Qz::HRESULT GetChildCount(Qz::LONG*) override { return Qz::E_NOTIMPL; }
  Qz::HRESULT GetChild(Qz::LONG, Qz::ISection**) override { return Qz::E_NOTIMPL; }
  Qz::HRESULT Reserved9() override { return Qz::E_NOTIMPL; }
  Qz::HRESULT Reserved10() override { return Qz::E_NOTIMPL; }
  Qz::HRESULT Reserved11() override { return Qz::E_NOTIMPL; }
  Qz::HRESULT Reserved12() override { return Qz::E_NOTIMPL; }
  Qz::HRESULT Reserved13() override { return Qz::E_NOTIMPL; }
  Qz::HRESULT Reserved14() override { return Qz::E_NOTIMPL; }

  Qz::Circle* circle;
  std::string name;
  Qz::ULONG refs = 0;
  int nameReads = 0;
};

// Circles equal field by field (centre, normal, radius, disk flag, kind tag), bit for bit.
inline ::testing::AssertionResult SameCircle(Qz::Circle const& a, Qz::Circle const& b) {
  auto r = NearAbs(a.origin, b.origin, 0);
  if (!r) return r << " (centre)";
  r = NearAbs(a.direction, b.direction, 0);
  if (!r) return r << " (normal)";
  if (!(a.m_dRadius == b.m_dRadius) || a.m_bDisk != b.m_bDisk || a.kind != b.kind)
    return ::testing::AssertionFailure()
           << "radius " << Full(a.m_dRadius) << " vs " << Full(b.m_dRadius) << ", disk "
           << a.m_bDisk << " vs " << b.m_bDisk << ", kind " << a.kind << " vs " << b.kind;
  return ::testing::AssertionSuccess();
}

// A new wrapper (of the caller's circle, or owning a default one) held through its IAxis,
// which is its IUnknown; released at the end of the scope.
struct HeldCircleOI {
  explicit HeldCircleOI(Qz::Circle* c = nullptr) : oi(new Qz::CircleOI(c)) {
    void* p = nullptr;
    oi->QueryInterface(Qz::IID_IUnknown, &p);
    unk = static_cast<Qz::IUnknown*>(p);
  }
  ~HeldCircleOI() { unk->Release(); }
  HeldCircleOI(HeldCircleOI const&) = delete;
  HeldCircleOI& operator=(HeldCircleOI const&) = delete;
  // Interface I of the wrapper, with a reference for the caller.
  template <class I>
  I* Get(Qz::REFIID iid) const {
    void* p = nullptr;
    return Qz::SUCCEEDED(unk->QueryInterface(iid, &p)) ? static_cast<I*>(p) : nullptr;
  }
  Qz::Circle& C() const { return *oi->GetCircle(); }
  Qz::CircleOI* oi;
  Qz::IUnknown* unk = nullptr;
};

}  // namespace QzTest
