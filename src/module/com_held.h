#pragma once
// A viewer or suite interface held for the length of a scope (not installed).
namespace Qz::internal {

// Releases the interface it holds when it goes out of scope; Out() is the slot that a
// QueryInterface fills.
template <class I>
struct Held {
  I* p = nullptr;
  Held() = default;
  Held(Held const&) = delete;
  Held& operator=(Held const&) = delete;
  ~Held() {
    if (p) p->Release();
  }
  void** Out() { return reinterpret_cast<void**>(&p); }
};

}  // namespace Qz::internal
