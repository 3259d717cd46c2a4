// The cost of the line interface: ILineGeom::ProjectPoint and IntersectPlane through the
// interface against the Ray members and Eigen's ParametrizedLine::projection and
// intersectionParameter, on the same lines, points and planes.
#include <benchmark/benchmark.h>

#include <Eigen/Geometry>
#include <random>
#include <vector>

#include <zumbra/interfaces.h>
#include <zumbra/lines/ray.h>

namespace {

// Times two queries on one line, the foot of a point and the crossing with a plane, by three
// routes each. Every benchmark builds its own Data, whose constructor draws the line, points and
// planes from a fixed seed and stores them in the form each route takes, so all routes see equal
// numbers. The interface cases put a Wrapped around the data's ray, declared after the Data so
// that it is destroyed first. Results are added into a sum handed to DoNotOptimize, which keeps
// the calls from being discarded.
constexpr int kCases = 256;

struct Data {
  Qz::Ray ray;
  Eigen::ParametrizedLine<double, 3> eline;
  std::vector<Qz::HvPoint> points, planePoints;
  std::vector<Qz::HvVect> normals;
  std::vector<Qz::SMat> spoints, splanePoints, snormals;
  std::vector<Eigen::Vector3d> epoints;
  std::vector<Eigen::Hyperplane<double, 3>> eplanes;
  Data() {
    std::mt19937 gen(29);
    std::uniform_real_distribution<double> box(-10, 10);
    Eigen::Vector3d o(box(gen), box(gen), box(gen)), d(box(gen), box(gen), box(gen));
    // With a unit direction the line parameter is a plain length, which the dot products in
    // BM_ProjectRay and BM_ProjectEigen rely on; Eigen's ParametrizedLine also expects it.
    d.normalize();
    ray.origin.Set(o.x(), o.y(), o.z());
    ray.direction.Set(d.x(), d.y(), d.z());
    eline = Eigen::ParametrizedLine<double, 3>(o, d);
    for (int i = 0; i < kCases; ++i) {
      // C++ leaves the order of the three draws inside each constructor call open, so values may
      // differ between compilers. Copying p, P and n into every form, rather than drawing again,
      // keeps the routes equal.
      Eigen::Vector3d p(box(gen), box(gen), box(gen)), P(box(gen), box(gen), box(gen)),
          n(box(gen), box(gen), box(gen));
      n.normalize();
      points.push_back({p.x(), p.y(), p.z()});
      planePoints.push_back({P.x(), P.y(), P.z()});
      normals.push_back({n.x(), n.y(), n.z()});
      spoints.emplace_back(p.x(), p.y(), p.z());
      splanePoints.emplace_back(P.x(), P.y(), P.z());
      snormals.emplace_back(n.x(), n.y(), n.z());
      epoints.push_back(p);
      // Hyperplane keeps the normal and an offset of -n.P, so Eigen's side starts with that
      // product already formed, while the other routes are handed the point itself. It needs the
      // unit normal made above.
      eplanes.emplace_back(n, P);
    }
  }
};

// The interface of a wrapper on the data's line.
struct Wrapped {
  explicit Wrapped(Qz::Ray& r) {
    // QueryInterface writes through a void**, so the pointer lands in q and is cast afterwards.
    void* q = nullptr;
    (new Qz::RayOI(r))->QueryInterface(Qz::IID_ILineGeom, &q);
    geom = static_cast<Qz::ILineGeom*>(q);
  }
  ~Wrapped() { geom->Release(); }
  Qz::ILineGeom* geom;
};

void BM_ProjectInterface(benchmark::State& state) {
  Data d;
  Wrapped w(d.ray);
  double sum = 0, t = 0, dist = 0;
  for (auto _ : state) {
    for (int i = 0; i < kCases; ++i) {
      w.geom->ProjectPoint(&d.points[i], &t, &dist);
      sum += t + dist;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCases);
}

void BM_ProjectRay(benchmark::State& state) {
  Data d;
  double sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < kCases; ++i) {
      Qz::SMat foot;
      double const dist = d.ray.Dist(d.spoints[i], &foot);
      // The parameter is recovered from the foot. With origin 0, direction (1,0,0) and point
      // (3,4,0), the foot is (3,0,0), so t is 3, the distance 4, and 7 is added.
      sum += (foot - d.ray.origin).Prod(d.ray.direction) + dist;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCases);
}

void BM_ProjectEigen(benchmark::State& state) {
  Data d;
  double sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < kCases; ++i) {
      const Eigen::Vector3d foot = d.eline.projection(d.epoints[i]);
      sum += (foot - d.eline.origin()).dot(d.eline.direction()) + (d.epoints[i] - foot).norm();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCases);
}

void BM_PlaneInterface(benchmark::State& state) {
  Data d;
  Wrapped w(d.ray);
  double sum = 0, t = 0;
  Qz::LONG kind = 0;
  for (auto _ : state) {
    for (int i = 0; i < kCases; ++i) {
      w.geom->IntersectPlane(&d.planePoints[i], &d.normals[i], &t, &kind);
      sum += t;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCases);
}

void BM_PlaneRay(benchmark::State& state) {
  Data d;
  double sum = 0, t = 0;
  Qz::SMat hit;
  for (auto _ : state) {
    for (int i = 0; i < kCases; ++i) {
      // Only t enters the sum, to match the single number that Eigen's intersectionParameter
      // returns.
      d.ray.IntersectPlane(d.splanePoints[i], d.snormals[i], hit, &t);
      sum += t;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCases);
}

void BM_PlaneEigen(benchmark::State& state) {
  Data d;
  double sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < kCases; ++i) sum += d.eline.intersectionParameter(d.eplanes[i]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCases);
}

}  // namespace

// The part of a name before the slash is shared, so one benchmark filter selects all three routes
// of a query.
BENCHMARK(BM_ProjectInterface)->Name("LineProjectPoint/zumbra");
BENCHMARK(BM_ProjectRay)->Name("LineProjectPoint/ray");
BENCHMARK(BM_ProjectEigen)->Name("LineProjectPoint/eigen");
BENCHMARK(BM_PlaneInterface)->Name("LineIntersectPlane/zumbra");
BENCHMARK(BM_PlaneRay)->Name("LineIntersectPlane/ray");
BENCHMARK(BM_PlaneEigen)->Name("LineIntersectPlane/eigen");

BENCHMARK_MAIN();
