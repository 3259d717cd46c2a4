// The cost of the frame-array interface: Append, GetItem and RemoveAt(0) through
// IFrameArray_Qz against the same work on a std::vector<Frame> directly. No Debian package
// has an array of frames behind a COM-style interface to compare with, so the peer is the
// plain container: the ratio is the cost of the layer.
#include <benchmark/benchmark.h>

#include <vector>

#include <zumbra/frames/frame.h>
#include <zumbra/interfaces.h>

namespace {

// Returns the interface that QueryInterface hands out. The caller owns that reference and ends it
// with Release, as each benchmark below does.
Qz::IFrameArray_Qz* NewArray() {
  void* p = nullptr;
  (new Qz::FrameArrayOI)->QueryInterface(Qz::IID_IFrameArray_Qz, &p);
  return static_cast<Qz::IFrameArray_Qz*>(p);
}

void BM_AppendInterface(benchmark::State& state) {
  int const n = static_cast<int>(state.range(0));
  // A single frame object is created outside the timing and appended n times, so creating source
  // frames isn't measured.
  Qz::IUnknown* f = Qz::FrameOI::Create();
  for (auto _ : state) {
    // The array is created and released inside the timed loop, matching the vector that is built
    // and destroyed in each iteration of the peer.
    Qz::IFrameArray_Qz* a = NewArray();
    for (int i = 0; i < n; ++i) a->Append(f);
    a->Release();
  }
  state.SetItemsProcessed(state.iterations() * n);
  f->Release();
}

void BM_AppendVector(benchmark::State& state) {
  int const n = static_cast<int>(state.range(0));
  const Qz::Frame f;
  for (auto _ : state) {
    // Nothing is reserved, so the reallocations as the vector grows are part of the measured cost.
    std::vector<Qz::Frame> v;
    for (int i = 0; i < n; ++i) v.push_back(f);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_GetItemInterface(benchmark::State& state) {
  int const n = static_cast<int>(state.range(0));
  Qz::IFrameArray_Qz* a = NewArray();
  // Sets the length once before timing, so that indices 0 to n - 1 exist for GetItem.
  a->SetCount(n);
  double sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      // Each item comes back as an interface reference that must be released, so the measured read
      // includes taking and dropping it.
      Qz::IFrame_Qz* item = nullptr;
      a->GetItem(i, &item);
      Qz::HvPoint o;
      item->GetOriginPoint(&o);
      sum += o.x;
      item->Release();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
  a->Release();
}

void BM_GetItemVector(benchmark::State& state) {
  int const n = static_cast<int>(state.range(0));
  std::vector<Qz::Frame> v(n);
  double sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      Qz::Frame& f = v[i];
      // Forces the element to be treated as used and possibly changed, so the compiler can't merge
      // or precompute the reads.
      benchmark::DoNotOptimize(f);
      sum += f.origin.x;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_RemoveFirstInterface(benchmark::State& state) {
  int const n = static_cast<int>(state.range(0));
  Qz::IFrameArray_Qz* a = NewArray();
  for (auto _ : state) {
    // The previous iteration removed all the items, so the array is refilled here with the clock
    // stopped.
    state.PauseTiming();
    a->SetCount(n);
    state.ResumeTiming();
    for (int i = 0; i < n; ++i) a->RemoveAt(0);
  }
  state.SetItemsProcessed(state.iterations() * n);
  a->Release();
}

void BM_RemoveFirstVector(benchmark::State& state) {
  int const n = static_cast<int>(state.range(0));
  std::vector<Qz::Frame> v;
  for (auto _ : state) {
    state.PauseTiming();
    v.resize(n);
    state.ResumeTiming();
    // Each erase at the front shifts the remaining elements down by one: for n = 256 that is 255 +
    // 254 + ... + 0 = 32640 moves per iteration.
    for (int i = 0; i < n; ++i) v.erase(v.begin());
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_AppendInterface)->Name("FrameArrayAppend/zumbra")->Arg(256);
BENCHMARK(BM_AppendVector)->Name("FrameArrayAppend/vector")->Arg(256);
BENCHMARK(BM_GetItemInterface)->Name("FrameArrayGetItem/zumbra")->Arg(256);
BENCHMARK(BM_GetItemVector)->Name("FrameArrayGetItem/vector")->Arg(256);
BENCHMARK(BM_RemoveFirstInterface)->Name("FrameArrayRemoveAt0/zumbra")->Arg(256);
BENCHMARK(BM_RemoveFirstVector)->Name("FrameArrayRemoveAt0/vector")->Arg(256);

BENCHMARK_MAIN();
