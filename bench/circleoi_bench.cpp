// The cost of the circle interfaces: IMetrics2::DistanceTo and NearestPoint through CircleOI
// against the Circle members they forward to (DistDisk, FindNearestDiscPoint and
// FindNearestPoint), called directly on the same inputs. No Debian package offers a circle
// behind a COM-style interface, so the peer is the member itself: the ratio is the cost of
// the layer (the query that recognises the other wrapper, the guard, the record copies).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include <zumbra/circles/circle.h>
#include <zumbra/interfaces.h>

namespace {

struct Data {
  std::vector<Qz::Circle> a, b;
  std::vector<Qz::HvPoint> points;

  explicit Data(int n) {
    std::mt19937 gen(23);
    std::uniform_real_distribution<double> box(-5, 5), radius(0.2, 3);
    std::normal_distribution<double> g(0, 1);
    auto circle = [&](Qz::SMat const& near) {
      Qz::Circle c(radius(gen));
      c.origin = near + Qz::SMat(box(gen), box(gen), box(gen));
      c.direction.Set(g(gen), g(gen), g(gen));
      c.direction.Normalize();
      c.m_bDisk = gen() % 2 == 0;
      return c;
    };
    for (int i = 0; i < n; ++i) {
      a.push_back(circle(Qz::SMat(0, 0, 0)));
      b.push_back(circle(a.back().origin));
      points.push_back({box(gen), box(gen), box(gen)});
    }
  }
};

// Wrappers of the caller's circles, held through IMetrics2 and IUnknown.
struct Wrapped {
  std::vector<Qz::IMetrics2*> metrics;
  std::vector<Qz::IUnknown*> others;
  explicit Wrapped(Data& d) {
    for (size_t i = 0; i < d.a.size(); ++i) {
      void* p = nullptr;
      (new Qz::CircleOI(&d.a[i]))->QueryInterface(Qz::IID_IMetrics2, &p);
      metrics.push_back(static_cast<Qz::IMetrics2*>(p));
      (new Qz::CircleOI(&d.b[i]))->QueryInterface(Qz::IID_IUnknown, &p);
      others.push_back(static_cast<Qz::IUnknown*>(p));
    }
  }
  ~Wrapped() {
    for (auto* m : metrics) m->Release();
    for (auto* o : others) o->Release();
  }
};

void BM_DistanceToInterface(benchmark::State& state) {
  Data d(static_cast<int>(state.range(0)));
  Wrapped w(d);
  double sum = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < d.a.size(); ++i) {
      double out = 0;
      w.metrics[i]->DistanceTo(w.others[i], nullptr, nullptr, &out);
      sum += out;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DistanceToMember(benchmark::State& state) {
  Data d(static_cast<int>(state.range(0)));
  double sum = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < d.a.size(); ++i) sum += d.a[i].DistDisk(d.b[i], nullptr, nullptr);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_NearestPointInterface(benchmark::State& state) {
  Data d(static_cast<int>(state.range(0)));
  Wrapped w(d);
  double sum = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < d.a.size(); ++i) {
      Qz::HvPoint q;
      double out = 0;
      w.metrics[i]->NearestPoint(&d.points[i], &q, &out);
      sum += out + q.x;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_NearestPointMember(benchmark::State& state) {
  Data d(static_cast<int>(state.range(0)));
  double sum = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < d.a.size(); ++i) {
      Qz::Circle const& c = d.a[i];
      const Qz::SMat p(d.points[i].x, d.points[i].y, d.points[i].z);
      Qz::SMat q;
      double const out = c.m_bDisk ? c.FindNearestDiscPoint(p, q) : c.FindNearestPoint(p, q);
      sum += out + q.x;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_DistanceToInterface)->Name("CircleDistanceTo/zumbra")->Arg(256);
BENCHMARK(BM_DistanceToMember)->Name("CircleDistanceTo/member")->Arg(256);
BENCHMARK(BM_NearestPointInterface)->Name("CircleNearestPoint/zumbra")->Arg(256);
BENCHMARK(BM_NearestPointMember)->Name("CircleNearestPoint/member")->Arg(256);

BENCHMARK_MAIN();
