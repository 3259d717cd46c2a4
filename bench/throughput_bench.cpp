// Throughput of the segment-triangle distance with both nearest points: a batch of 10^6
// random queries (each with its own DistContext) split into equal slices over 1, 2, 4 and 8
// threads, and one thread over 10^3 to 10^7 queries. scripts/bench prints the time per query
// and the speed-up over one thread. The queries share only the read-only inputs; each thread
// keeps its sum on a cache line of its own, and nothing is allocated per query.
//
// The inputs are a pool of 2^20 pairs (about 180 MB, well beyond the caches), so that the
// batch of 10^6 is that many different queries, and the larger batches go through it again.
#include <benchmark/benchmark.h>

#include <barrier>
#include <cstddef>
#include <random>
#include <thread>
#include <vector>

#include <zumbra/zumbra.h>

namespace {

constexpr std::size_t kPool = std::size_t(1) << 20;  // a power of two
constexpr std::size_t kBatch = 1000000;

struct Pool {
  std::vector<Qz::Triangle3D> tris;
  std::vector<Qz::Segment> segs;
  Pool() {
    std::mt19937 rng(2718);
    std::uniform_real_distribution<double> u(-1, 1);
    auto point = [&] { return Qz::SMat(u(rng), u(rng), u(rng)); };
    tris.reserve(kPool), segs.reserve(kPool);
    for (std::size_t i = 0; i < kPool; ++i) {
      const Qz::SMat a = point(), b = point(), c = point(), p = point(), q = point();
      tris.emplace_back(a, b, c);
      segs.emplace_back(p, q);
    }
  }
};

Pool const& Data() {
  static const Pool pool;
  return pool;
}

struct alignas(64) Slot {
  double sum = 0;
};

// Queries [begin, end) of the batch, over the pool.
double Run(Pool const& in, std::size_t begin, std::size_t end) {
  double sum = 0;
  for (std::size_t i = begin; i < end; ++i) {
    const std::size_t k = i & (kPool - 1);
    Qz::DistContext ctx(true, true);
    // Dist takes the segment by reference without writing it; the pool is shared read-only.
    sum += in.tris[k].Dist(const_cast<Qz::Segment&>(in.segs[k]), ctx);
    sum += ctx.m_aLocal[0].x + ctx.m_aLocal[2].x;
  }
  return sum;
}

// The workers are started once and released together for every batch: starting n threads
// one after the other for each batch would put the start-up of the last one (tens of
// microseconds each on this kind of machine) into the batch's time. The benchmark's own
// thread answers the first slice, so that no thread waits idle beside the workers (a waiter
// that spins takes from the cores that answer), and one thread is the plain loop.
void Threads(benchmark::State& state) {
  Pool const& in = Data();
  int const n = static_cast<int>(state.range(0));
  std::vector<Slot> slots(n);
  auto slice = [&](int t) { slots[t].sum = Run(in, kBatch * t / n, kBatch * (t + 1) / n); };
  std::barrier start(n), done(n);
  bool stop = false;  // written before the start that releases the workers to read it
  std::vector<std::thread> workers;
  workers.reserve(n - 1);
  for (int t = 1; t < n; ++t)
    workers.emplace_back([&, t] {
      for (;;) {
        start.arrive_and_wait();
        if (stop) return;
        slice(t);
        done.arrive_and_wait();
      }
    });
  for (auto _ : state) {
    start.arrive_and_wait();
    slice(0);
    done.arrive_and_wait();
    for (auto const& s : slots) benchmark::DoNotOptimize(s.sum);
  }
  stop = true;
  start.arrive_and_wait();
  for (auto& w : workers) w.join();
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(Threads)->Name("Threads/zumbra")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime();

// Each repetition of a batch takes the next stretch of the pool: a small batch run over the
// same queries again and again would have its branches learnt by the processor (a thousand
// queries fit its history) and its inputs kept in the caches, which is not the work of a
// thousand fresh queries.
void Flatness(benchmark::State& state) {
  Pool const& in = Data();
  auto const n = static_cast<std::size_t>(state.range(0));
  std::size_t begin = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Run(in, begin, begin + n));
    begin = (begin + n) & (kPool - 1);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(Flatness)
    ->Name("Flatness/zumbra")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(10000000)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
