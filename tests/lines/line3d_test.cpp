// Polyline curves: chord-length tables of a straight line (exact) and a helix (below its
// arc length and converging to it), arc-length resampling, plane crossings against closed
// forms over twelve decades, the curve distance of parallel z-lines, and the class records.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <zumbra/lines/line3d.h>
#include <zumbra/lines/ray.h>

#include "common/testing.h"

using namespace Qz;
using QzTest::NearAbs;
using QzTest::NearRel;

namespace {

// (k t + x0, y0, z0): a straight line with speed k.
class Straight : public Line3D {
 public:
  explicit Straight(double k = 1, SMat off = SMat(0, 0, 0)) : m_k(k), m_off(off) {}
  void GetPoint(double t, SMat& out) const override { out = m_off + SMat(m_k * t, 0, 0); }

 private:
  double m_k;
  SMat m_off;
};

// (r cos t, r sin t, c t): arc length sqrt(r^2 + c^2) per unit of t.
class Helix : public Line3D {
 public:
  Helix(double r, double c) : m_r(r), m_c(c) {}
  void GetPoint(double t, SMat& out) const override {
    out.Set(m_r * std::cos(t), m_r * std::sin(t), m_c * t);
  }
  double Speed() const { return std::hypot(m_r, m_c); }

 private:
  double m_r, m_c;
};

// (x, y, t): a line parallel to z whose parameter is its z.
class ZLine : public Line3D {
 public:
  ZLine(double x, double y) : m_x(x), m_y(y) {}
  void GetPoint(double t, SMat& out) const override { out.Set(m_x, m_y, t); }

 private:
  double m_x, m_y;
};

CArray<double, double> List(std::vector<double> const& v) {
  CArray<double, double> a;
  for (double x : v) a.Add(x);
  return a;
}

std::vector<double> Params(LineFreeForm const& l) {
  std::vector<double> t;
  for (int k = 0; k < l.GetCount(); ++k) t.push_back(l.GetVal(k));
  return t;
}
std::vector<double> Lengths(LineFreeForm const& l) {
  std::vector<double> L;
  for (int k = 0; k < l.GetCount(); ++k) L.push_back(l.FindLengthTable()->GetLength(k));
  return L;
}

}  // namespace

TEST(Line3DTest, StraightLineTables) {
  Straight line;
  line.SetRange(0, 3);
  double const params[] = {0, 1, 3};
  ASSERT_TRUE(line.Init(params, 0, 2));
  EXPECT_EQ(Params(line), (std::vector<double>{0, 1, 3}));
  EXPECT_EQ(Lengths(line), (std::vector<double>{0, 1, 3}));
  EXPECT_TRUE(line.FindLengthTable()->IsValid());
  EXPECT_FALSE(line.FindLengthTable()->IsUniform());
  EXPECT_EQ(line.LengthToParam(2), 2);
  SMat p;
  line.GetPointAtLength(2.5, p);
  EXPECT_TRUE(NearAbs(p, SMat(2.5, 0, 0), 0));
  EXPECT_TRUE(NearAbs(line.GetLinearLength(), 3, 0));

  // The same parameters as a list: resampled to uniform length.
  ASSERT_TRUE(line.Init(List({0, 1, 3})));
  EXPECT_EQ(Params(line), (std::vector<double>{0, 1.5, 3}));
  EXPECT_EQ(Lengths(line), (std::vector<double>{0, 1.5, 3}));
  EXPECT_TRUE(line.FindLengthTable()->IsUniform());
  EXPECT_EQ(line.FindLengthTable()->GetStep(), 1.5);
  EXPECT_EQ(line.LengthToParam(2.25), 2.25);
  // Init() measures the chords again: no longer nominally spaced.
  ASSERT_TRUE(line.Update());
  EXPECT_FALSE(line.FindLengthTable()->IsUniform());
  EXPECT_EQ(Lengths(line), (std::vector<double>{0, 1.5, 3}));
}

TEST(Line3DTest, TableFromPartOfAnArray) {
  struct Row {
    char const* why;
    double a, b;
    int first, last;
    std::vector<double> want;  // samples; empty: refused
  };
  double const params[] = {9, 1, 2, 4, 9};
  const Row rows[] = {
      {"both ends inside the range", 1, 4, 1, 3, {1, 2, 4}},
      {"the range start in front", 0, 4, 1, 3, {0, 1, 2, 4}},
      {"the range end appended", 1, 5, 1, 3, {1, 2, 4, 5}},
      {"both added", 0.5, 6, 1, 3, {0.5, 1, 2, 4, 6}},
      {"one entry", 2, 2, 2, 2, {2}},
      {"last before first", 0, 4, 3, 2, {}},
      {"negative first", 0, 4, -1, 2, {}},
  };
  for (Row const& r : rows) {
    Straight line;
    line.SetRange(r.a, r.b);
    double const keep[] = {7, 8};
    line.Init(keep, 0, 1);
    bool const ok = line.Init(params, r.first, r.last);
    EXPECT_EQ(ok, !r.want.empty()) << r.why;
    if (ok) {
      EXPECT_EQ(Params(line), r.want) << r.why;
      for (size_t k = 0; k < r.want.size(); ++k)
        EXPECT_EQ(line.FindLengthTable()->GetLength(static_cast<int>(k)), r.want[k] - r.want[0])
            << r.why;
    } else {
      EXPECT_EQ(Params(line), (std::vector<double>{r.a, 7, 8, r.b})) << r.why;
    }
  }
  Straight line;
  EXPECT_FALSE(line.Init(nullptr, 0, 1));
  EXPECT_FALSE(line.Init(List({})));
}

TEST(Line3DTest, HelixChordSumsConvergeFromBelow) {
  double const r = 2, c = 0.5, a = 0, b = 4 * kPi;
  double const arc = std::hypot(r, c) * (b - a);
  double previous = 0, previousError = 0;
  for (int n : {4, 16, 64, 256, 1024}) {
    Helix h(r, c);
    h.SetRange(a, b);
    std::vector<double> t;
    for (int k = 0; k < n; ++k) t.push_back(a + (b - a) * k / (n - 1));
    ASSERT_TRUE(h.Init(t.data(), 0, n - 1));
    double const L = h.FindLengthTable()->GetLastLength();
    SCOPED_TRACE("samples " + std::to_string(n));
    // Every chord over a parameter step dt is sqrt((2 r sin(dt/2))^2 + (c dt)^2).
    double const dt = (b - a) / (n - 1);
    EXPECT_TRUE(NearRel(L, (n - 1) * std::hypot(2 * r * std::sin(dt / 2), c * dt), 1e-13));
    EXPECT_LT(L, arc);
    EXPECT_GT(L, previous);
    // A chord falls short of its arc by O(dt^2): four times the samples, nearly a sixteenth
    // of the error.
    double const error = arc - L;
    if (previous > 0) {
      EXPECT_LT(error, previousError / 12);
    }
    previous = L, previousError = error;
  }
  EXPECT_LT(previousError / arc, 1e-5);
}

TEST(Line3DTest, HelixResampledByLengthIsEvenInItsParameter) {
  // A helix has constant speed: equal arc lengths are equal parameter steps.
  Helix h(1.5, 0.25);
  h.SetRange(0, 6);
  QzTest::Rng rng(1502);
  std::vector<double> t = {0};
  while (t.back() < 6) t.push_back(std::min(6.0, t.back() + rng.U(0.001, 0.05)));
  ASSERT_TRUE(h.Init(List(t)));
  int const n = h.GetCount();
  ASSERT_EQ(n, static_cast<int>(t.size()));
  for (int k = 0; k < n; ++k) {
    SCOPED_TRACE(k);
    // Chords are shorter than arcs by a relative 1e-4 at most over these steps.
    EXPECT_TRUE(NearAbs(h.GetVal(k), 6.0 * k / (n - 1), 1e-4));
    SMat p, q;
    ASSERT_TRUE(h.GetSamplingPoint(k, p));
    h.GetPoint(h.GetVal(k), q);
    EXPECT_TRUE(NearAbs(p, q, 0));
  }
  SMat untouched(1, 2, 3);
  EXPECT_FALSE(h.GetSamplingPoint(n, untouched));
  EXPECT_FALSE(h.GetSamplingPoint(-1, untouched));
  EXPECT_TRUE(NearAbs(untouched, SMat(1, 2, 3), 0));
}

TEST(Line3DTest, DegenerateCurves) {
  // No table.
  Straight line;
  EXPECT_FALSE(line.Init());
  EXPECT_FALSE(line.Update());
  EXPECT_EQ(line.GetCount(), 0);
  SMat p(5, 5, 5);
  EXPECT_FALSE(line.GetSamplingPoint(0, p));
  line.SetRange(2, 3);
  line.GetPointAtLength(1, p);  // without a table, the range start
  EXPECT_TRUE(NearAbs(p, SMat(2, 0, 0), 0));

  // A curve of no length keeps its parameters.
  Straight still(0);
  ASSERT_TRUE(still.Init(List({0, 1, 2, 3})));
  EXPECT_EQ(Params(still), (std::vector<double>{0, 1, 2, 3}));
  EXPECT_FALSE(still.FindLengthTable()->IsUniform());
  EXPECT_EQ(still.LengthToParam(0), 3);
  EXPECT_EQ(still.GetLinearLength(), 0);

  // The base classes have no points.
  LineBase base;
  SMat q(1, 1, 1);
  base.GetPoint(0.5, q);
  EXPECT_TRUE(NearAbs(q, SMat(1, 1, 1), 0));
  EXPECT_EQ(base.GetLinearLength(), 0);
}

TEST(Line3DTest, PlaneCrossingsOverTwelveDecades) {
  double const phi = 1.6180339887498949;
  for (double T : {1e-6, 1e-3, 1.0, 1e3, 1e6}) {
    for (double k : {1e-2, 1.0, 1e2}) {
      // (k t, 0, 0) against x = k phi T: the crossing at t = phi T, on [0, 3T] and reversed.
      Straight line(k, SMat(0, 3, -1));
      const Ray plane(k * phi * T, 0, 0, 1, 0, 0);
      SCOPED_TRACE("T " + QzTest::Full(T) + " k " + QzTest::Full(k));
      // The bracket closes to 1e-10, or to the spacing of doubles around the crossing.
      double const tol = 1e-10 + 4 * (std::nextafter(phi * T, 1e300) - phi * T);
      EXPECT_TRUE(NearAbs(line.GetPlaneIntersection(plane, 0, 3 * T), phi * T, tol));
      EXPECT_TRUE(NearAbs(line.GetPlaneIntersection(plane, 3 * T, 0), phi * T, tol));
      // Beyond the interval: no crossing.
      EXPECT_EQ(line.GetPlaneIntersection(plane, 0, T), kNoValue);
    }
  }
  // A small slope is no reason to stop early: f = 1e-5 (t - 2) on [0, 3].
  Straight slow(1e-5);
  EXPECT_TRUE(NearAbs(slow.GetPlaneIntersection(Ray(2e-5, 0, 0, 1, 0, 0), 0, 3), 2, 1e-10));
  // A helix through tilted planes: z = c t meets the plane through (0, 0, z0) with normal n
  // where (r cos t, r sin t, c t - z0) . n = 0; with n = (0, 0, 1) at t = z0 / c.
  Helix h(1, 0.3);
  EXPECT_TRUE(NearAbs(h.GetPlaneIntersection(Ray(0, 0, 0.9, 0, 0, 1), 0, 10), 3, 1e-9));
  // Ends on the plane are the answer; a plane without a normal is met at t0.
  Straight line;
  EXPECT_EQ(line.GetPlaneIntersection(Ray(2, 0, 0, 1, 0, 0), 2, 5), 2);
  EXPECT_EQ(line.GetPlaneIntersection(Ray(2, 0, 0, 1, 0, 0), 0, 2), 2);
  Ray flat(2, 0, 0, 1, 0, 0);
  flat.direction.Set(0, 0, 0);
  EXPECT_EQ(line.GetPlaneIntersection(flat, 0, 5), 0);
  // The edge case of the table: x = 2 over [0, 3].
  EXPECT_TRUE(NearAbs(line.GetPlaneIntersection(Ray(2, 0, 0, 1, 0, 0), 0, 3), 2, 1e-10));
}

TEST(Line3DTest, DistanceOfParallelZLines) {
  struct Row {
    char const* why;
    double a, b;  // the second line's range
    bool table;   // sampled by a table (else five points over the range)
  };
  const Row rows[] = {
      {"same orientation, five points", 0, 4, false},
      {"against it, five points", 4, 0, false},
      {"same orientation, tables", 0, 4, true},
      {"against it, tables", 4, 0, true},
  };
  double const d = std::hypot(3.0, 0.5), h = 4;
  for (Row const& r : rows) {
    ZLine p(0, 0), q(3, 0.5);
    p.SetRange(0, h);
    q.SetRange(r.a, r.b);
    if (r.table) {
      double const tp[] = {0, 0.5, 2, 3.5, 4}, tq[] = {4, 3, 1, 0.25, 0};
      ASSERT_TRUE(p.Init(tp, 0, 4));
      ASSERT_TRUE(r.a < r.b ? q.Init(tp, 0, 4) : q.Init(tq, 0, 4));
    }
    // Each side: sum of d^2 |dz| over a run of length h.
    EXPECT_TRUE(NearRel(p.DistL2(q), d * std::sqrt(h), 1e-14)) << r.why;
    EXPECT_TRUE(NearRel(q.DistL2(p), d * std::sqrt(h), 1e-14)) << r.why;
  }
}

TEST(Line3DTest, ClassRecords) {
  Straight line;
  EXPECT_EQ(Line3D::GetThisClass()->m_pBaseClass, LineBase::GetThisClass());
  EXPECT_EQ(LineBase::GetThisClass()->m_pBaseClass, LineFreeForm::GetThisClass());
  EXPECT_EQ(line.GetRuntimeClass(), Line3D::GetThisClass());
  EXPECT_STREQ(Line3D::GetThisClass()->m_lpszClassName, "Line3D");
  EXPECT_TRUE(line.IsKindOf(RUNTIME_CLASS(LineBase)));
  EXPECT_TRUE(line.IsKindOf(RUNTIME_CLASS(LineFreeForm)));
  LineBase base;
  EXPECT_FALSE(base.IsKindOf(RUNTIME_CLASS(Line3D)));
}
