// Circle queries beside their peers on the same random inputs: the nearest ring point and the
// plane intersection against Wild Magic 5, circle against circle against CGAL's spherical
// kernel (exact, so the ratio says what the double closed form saves), and the nearest disk
// point and the point location against closed forms written with Eigen, as no packaged
// library has them.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <cmath>
#include <vector>

#include <zumbra/circles/circle.h>

#ifdef ZUMBRA_HAVE_WM5
#include <Wm5DistPoint3Circle3.h>
#include <Wm5IntrCircle3Plane3.h>
#endif
#ifdef ZUMBRA_HAVE_CGAL
#include <CGAL/Exact_spherical_kernel_3.h>
#include <CGAL/intersections.h>
#endif

#include "circle_bench_util.h"

namespace {

// Builds parallel arrays of random circles, points, planes and second circles, in which entry i
// belongs to circle i, and times one circle query per entry. Each case makes its own Inputs from
// the same seed, so peers of equal size get equal numbers, and the other libraries' cases convert
// them to their own types before the timed loop. Inside the loop the distances, codes or counts
// are summed and handed to DoNotOptimize, which keeps the queries from being removed. Rates are
// reported per entry, so sizes 1024 and 256 can be read on one scale.
struct Inputs {
  std::vector<Qz::Circle> circles, others;
  std::vector<Qz::SMat> points;
  // A plane is kept as a ray: origin is a point of the plane and direction its unit normal.
  std::vector<Qz::Ray> planes;

  // Draws are interleaved per entry, so a new draw in the loop changes the entries after it as
  // well.
  explicit Inputs(int n) {
    circle_bench::CircleGen gen(16);
    for (int i = 0; i < n; ++i) {
      const Qz::Circle c = gen.Circle();
      circles.push_back(c);
      // A point within a few radii of the centre, a plane through the circle's reach, and a
      // second circle whose plane crosses the first one.
      points.push_back(c.origin + gen.Gauss() * c.m_dRadius);
      Qz::Ray p;
      // The offset is half a radius times a normal vector, so many planes cut the circle while
      // some miss it, and both outcomes are timed.
      p.origin = c.origin + 0.5 * c.m_dRadius * gen.Gauss();
      p.direction = gen.Unit();
      planes.push_back(p);
      Qz::Circle o(gen.Radius());
      o.origin = c.origin + c.m_dRadius * gen.Gauss();
      o.direction = gen.Unit();
      others.push_back(o);
    }
  }
};

// Used while setting up, so the Eigen cases do not pay for the conversion in their timed loops.
Eigen::Vector3d E(Qz::SMat const& v) {
  return {v.x, v.y, v.z};
}

void BM_NearestZumbra(benchmark::State& state) {
  const Inputs in(static_cast<int>(state.range(0)));
  Qz::SMat out;
  for (auto _ : state) {
    double sum = 0;
    for (size_t i = 0; i < in.circles.size(); ++i)
      sum += in.circles[i].FindNearestPoint(in.points[i], out);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(out);
  }
  // Makes the report show queries per second: 1000 passes over 1024 circles count as 1024000
  // items.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DiskZumbra(benchmark::State& state) {
  const Inputs in(static_cast<int>(state.range(0)));
  Qz::SMat out;
  for (auto _ : state) {
    double sum = 0;
    for (size_t i = 0; i < in.circles.size(); ++i)
      sum += in.circles[i].FindNearestDiscPoint(in.points[i], out);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The nearest disk point in closed form: the projection onto the plane, pulled back to the
// rim when it falls outside.
void BM_DiskEigen(benchmark::State& state) {
  const Inputs in(static_cast<int>(state.range(0)));
  std::vector<Eigen::Vector3d> c, n, p;
  std::vector<double> r;
  for (size_t i = 0; i < in.circles.size(); ++i) {
    c.push_back(E(in.circles[i].origin));
    n.push_back(E(in.circles[i].direction));
    r.push_back(in.circles[i].m_dRadius);
    p.push_back(E(in.points[i]));
  }
  Eigen::Vector3d out;
  for (auto _ : state) {
    double sum = 0;
    for (size_t i = 0; i < c.size(); ++i) {
      const Eigen::Vector3d d = p[i] - c[i];
      // The normal has unit length, so h is the signed height over the plane and w the part within
      // it. For centre 0, normal z, radius 1 and point (3, 4, 2): h = 2, w = (3, 4, 0), rho = 5,
      // the result is (0.6, 0.8, 0) and the distance sqrt(20), about 4.47.
      double const h = d.dot(n[i]);
      Eigen::Vector3d w = d - h * n[i];
      double const rho = w.norm();
      // A point on the axis has rho = 0 and takes the first branch, as radii are at least 0.5, so
      // the division does not meet zero. The two sums have different Eigen expression types;
      // wrapping them as Vector3d gives the conditional one type.
      out = rho <= r[i] ? Eigen::Vector3d(c[i] + w) : Eigen::Vector3d(c[i] + (r[i] / rho) * w);
      sum += (out - p[i]).norm();
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LocationZumbra(benchmark::State& state) {
  const Inputs in(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    int sum = 0;
    for (size_t i = 0; i < in.circles.size(); ++i)
      sum += in.circles[i].GetPointLocation(in.points[i], 1e-10);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The point location in closed form: off the plane, else the squared distance against the
// squared radius.
void BM_LocationEigen(benchmark::State& state) {
  const Inputs in(static_cast<int>(state.range(0)));
  std::vector<Eigen::Vector3d> c, n, p;
  std::vector<double> r;
  for (size_t i = 0; i < in.circles.size(); ++i) {
    c.push_back(E(in.circles[i].origin));
    n.push_back(E(in.circles[i].direction));
    r.push_back(in.circles[i].m_dRadius);
    p.push_back(E(in.points[i]));
  }
  for (auto _ : state) {
    int sum = 0;
    for (size_t i = 0; i < c.size(); ++i) {
      const Eigen::Vector3d w = p[i] - c[i];
      // Off the plane counts as 1, like outside the rim. Points drawn in space hardly ever fall
      // within 1e-10 of the plane, so this early exit is the usual path here.
      if (std::fabs(w.dot(n[i])) > 1e-10) {
        sum += 1;
        continue;
      }
      double const d2 = w.squaredNorm(), r2 = r[i] * r[i];
      // Gives -1 inside, 0 on the rim and 1 outside. The band is on squared lengths, so it narrows
      // as the radius grows: at r = 5 it is 25 ± 1e-10, about 1e-11 in distance.
      sum += d2 < r2 - 1e-10 ? -1 : (d2 > r2 + 1e-10 ? 1 : 0);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PlaneZumbra(benchmark::State& state) {
  const Inputs in(static_cast<int>(state.range(0)));
  // Room for two points, the most that a circle shares with a plane not containing it.
  Qz::SMat pts[2];
  for (auto _ : state) {
    int sum = 0;
    for (size_t i = 0; i < in.circles.size(); ++i)
      sum += in.circles[i].IntersectPlane(in.planes[i], pts);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(pts);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_IntersectZumbra(benchmark::State& state) {
  const Inputs in(static_cast<int>(state.range(0)));
  Qz::SMat a, b;
  for (auto _ : state) {
    int sum = 0;
    for (size_t i = 0; i < in.circles.size(); ++i)
      sum += in.circles[i].Intersect(in.others[i], a, b);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(a);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

#ifdef ZUMBRA_HAVE_WM5
using circle_bench::ToWm5;

void BM_NearestWm5(benchmark::State& state) {
  const Inputs in(static_cast<int>(state.range(0)));
  // Wild Magic stores two in-plane axes beside a circle's normal. ToWm5 builds them here, outside
  // the timed loop.
  std::vector<Wm5::Circle3d> c;
  std::vector<Wm5::Vector3d> p;
  for (size_t i = 0; i < in.circles.size(); ++i) {
    c.push_back(ToWm5(in.circles[i]));
    p.emplace_back(in.points[i].x, in.points[i].y, in.points[i].z);
  }
  for (auto _ : state) {
    double sum = 0;
    for (size_t i = 0; i < c.size(); ++i) {
      Wm5::DistPoint3Circle3d q(p[i], c[i]);
      // Get has to come first, because it computes the ring point that GetClosestPoint1 returns.
      sum += q.Get();
      benchmark::DoNotOptimize(q.GetClosestPoint1());
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PlaneWm5(benchmark::State& state) {
  const Inputs in(static_cast<int>(state.range(0)));
  std::vector<Wm5::Circle3d> c;
  std::vector<Wm5::Plane3d> pl;
  for (size_t i = 0; i < in.circles.size(); ++i) {
    c.push_back(ToWm5(in.circles[i]));
    Qz::Ray const& p = in.planes[i];
    // This constructor takes the normal first and a point second, the reverse of the ray's order,
    // and keeps the normal and their dot product: normal (0, 0, 1) with point (1, 2, 3) gives the
    // constant 3.
    pl.emplace_back(Wm5::Vector3d(p.direction.x, p.direction.y, p.direction.z),
                    Wm5::Vector3d(p.origin.x, p.origin.y, p.origin.z));
  }
  for (auto _ : state) {
    int sum = 0;
    for (size_t i = 0; i < c.size(); ++i) {
      Wm5::IntrCircle3Plane3d q(c[i], pl[i]);
      if (q.Find()) sum += q.GetQuantity();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
#endif

#ifdef ZUMBRA_HAVE_CGAL
using SK = CGAL::Exact_spherical_kernel_3;

void BM_IntersectCgal(benchmark::State& state) {
  const Inputs in(static_cast<int>(state.range(0)));
  std::vector<SK::Circle_3> a, b;
  // CGAL wants the squared radius, so a radius of 3 is passed as 9. The last argument is a normal
  // to the circle's plane, whose length does not matter.
  auto make = [](Qz::Circle const& c) {
    return SK::Circle_3(SK::Point_3(c.origin.x, c.origin.y, c.origin.z), c.m_dRadius * c.m_dRadius,
                        SK::Vector_3(c.direction.x, c.direction.y, c.direction.z));
  };
  for (size_t i = 0; i < in.circles.size(); ++i) {
    a.push_back(make(in.circles[i]));
    b.push_back(make(in.others[i]));
  }
  using Result = typename CGAL::SK3_Intersection_traits<SK, SK::Circle_3, SK::Circle_3>::type;
  std::vector<Result> out;
  for (auto _ : state) {
    size_t sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      // Results are appended, so the list is emptied for each pair; clear keeps the storage for
      // the next one.
      out.clear();
      CGAL::intersection(a[i], b[i], std::back_inserter(out));
      // Counts result objects, not multiplicities: a touching pair gives one entry that carries
      // multiplicity 2.
      sum += out.size();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
#endif

}  // namespace

BENCHMARK(BM_NearestZumbra)->Name("CircleNearestPoint/zumbra")->Arg(1024);
BENCHMARK(BM_DiskZumbra)->Name("CircleNearestDiscPoint/zumbra")->Arg(1024);
BENCHMARK(BM_DiskEigen)->Name("CircleNearestDiscPoint/eigen")->Arg(1024);
BENCHMARK(BM_LocationZumbra)->Name("CirclePointLocation/zumbra")->Arg(1024);
BENCHMARK(BM_LocationEigen)->Name("CirclePointLocation/eigen")->Arg(1024);
BENCHMARK(BM_PlaneZumbra)->Name("CircleIntersectPlane/zumbra")->Arg(1024);
BENCHMARK(BM_IntersectZumbra)->Name("CircleIntersect/zumbra")->Arg(256);
#ifdef ZUMBRA_HAVE_WM5
BENCHMARK(BM_NearestWm5)->Name("CircleNearestPoint/wm5")->Arg(1024);
BENCHMARK(BM_PlaneWm5)->Name("CircleIntersectPlane/wm5")->Arg(1024);
#endif
#ifdef ZUMBRA_HAVE_CGAL
BENCHMARK(BM_IntersectCgal)->Name("CircleIntersect/cgal")->Arg(256);
#endif

BENCHMARK_MAIN();
