#include <zumbra/interfaces/wrapperrule.h>

#include <unistd.h>

#include <atomic>

namespace Qz {

namespace {
std::atomic<long> g_liveWrappers{0};
}  // namespace

OIIdentity::OIIdentity() noexcept {
  g_liveWrappers.fetch_add(1, std::memory_order_relaxed);
}

OIIdentity::OIIdentity(OIIdentity const&) noexcept {
  g_liveWrappers.fetch_add(1, std::memory_order_relaxed);
}

OIIdentity::~OIIdentity() {
  g_liveWrappers.fetch_sub(1, std::memory_order_relaxed);
}

long OIIdentity::LiveCount() noexcept {
  return g_liveWrappers.load(std::memory_order_relaxed);
}

namespace internal {

bool MemoryCouldHold(double bytes) noexcept {
  long const pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return true;  // unknown: the allocation decides
  return bytes <= static_cast<double>(pages) * static_cast<double>(pageSize);
}

OIIdentity* QueryOIIdentity(IUnknown* object) {
  if (!object) return nullptr;
  void* p = nullptr;
  // Only this library's wrappers know the identifier; they answer it without a reference.
  if (object->QueryInterface(IID_OIIdentity_Qz, &p) != S_OK) return nullptr;
  return static_cast<OIIdentity*>(p);
}

}  // namespace internal
}  // namespace Qz
