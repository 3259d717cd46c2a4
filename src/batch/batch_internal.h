#pragma once
// What the batch sources share: the spreading of rows over threads, and the reading of
// rows from the caller's arrays.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <thread>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <zumbra/batch/queries.h>
#include <zumbra/linalg/smat.h>

// Whether ThreadSanitizer instruments this build (g++ says so by a macro, clang by a feature).
#if defined(__SANITIZE_THREAD__)
#define ZUMBRA_BATCH_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZUMBRA_BATCH_TSAN 1
#endif
#endif

namespace Qz::internal {

// Runs body(begin, end) over [0, n) in ranges of at least `grain` rows: on the caller's
// thread alone for one thread, else on oneTBB's pool (in an arena of the given size when
// one is given). Rows never depend on each other, so the split changes no answer.
template <class Body>
void ForRows(std::size_t n, int threads, std::size_t grain, Body const& body) {
  if (n == 0) return;
  if (threads == 1 || n <= grain) {
    body(std::size_t{0}, n);
    return;
  }
#if defined(ZUMBRA_BATCH_TSAN)
  // Under ThreadSanitizer the rows go to plain threads, whose joins it sees: Debian's oneTBB
  // is not instrumented, and its hand-offs would hide from it both the order of the rows'
  // work and any fault of ours.
  const std::size_t count = threads > 0 ? static_cast<std::size_t>(threads) : 8;
  const std::size_t step = (n + count - 1) / count;
  std::vector<std::thread> pool;
  for (std::size_t b = 0; b < n; b += step)
    pool.emplace_back([&, b] { body(b, std::min(n, b + step)); });
  for (std::thread& t : pool) t.join();
  return;
#endif
  auto run = [&] {
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, grain),
                      [&](tbb::blocked_range<std::size_t> const& r) { body(r.begin(), r.end()); });
  };
  if (threads <= 0) {
    run();
  } else {
    tbb::task_arena arena(threads);
    arena.execute(run);
  }
}

// The options a batch function can run with.
inline bool OptionsValid(BatchOptions const& o) {
  return o.m_nThreads >= 0 && o.m_dMaxDist >= 0;  // false for a NaN bound too
}

// Whether the k doubles from p are all finite.
inline bool RowFinite(double const* p, std::size_t k) {
  for (std::size_t i = 0; i < k; ++i)
    if (!std::isfinite(p[i])) return false;
  return true;
}

// Writes v into out[3 i .. 3 i + 2] when out is given.
inline void PutPoint(double* out, std::size_t i, SMat const& v) {
  if (out) v.GetDataCopy(out + 3 * i);
}
inline void PutValue(double* out, std::size_t i, double v) {
  if (out) out[i] = v;
}
inline void PutPointAll(double* out, std::size_t i, double v) {
  if (out) out[3 * i] = out[3 * i + 1] = out[3 * i + 2] = v;
}

}  // namespace Qz::internal
