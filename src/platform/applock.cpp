/*
 * Keeps one process-wide lock count in an atomic; relaxed ordering protects the count itself but
 * orders no other memory.
 */
#include <zumbra/platform/applock.h>

#include <atomic>

namespace Qz {

namespace {
std::atomic<long> g_locks{0};
}  // namespace

void AfxOleLockApp() noexcept {
  g_locks.fetch_add(1, std::memory_order_relaxed);
}

void AfxOleUnlockApp() noexcept {
  long n = g_locks.load(std::memory_order_relaxed);
  // A failed exchange reloads n, so the test sees the current count and an unlock at 0 changes
  // nothing.
  while (n > 0 && !g_locks.compare_exchange_weak(n, n - 1, std::memory_order_relaxed)) {
  }
}

long AfxOleGetLockCount() noexcept {
  return g_locks.load(std::memory_order_relaxed);
}

}  // namespace Qz
