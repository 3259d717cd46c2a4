// Scalings: the inverse and its refusals, the normal against S^-1 n, the changes of frame
// that keep the factors non-negative, and the multiplier history beside the frame's stack.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <limits>

#include <zumbra/frames/frame.h>
#include <zumbra/frames/movement.h>
#include <zumbra/frames/wbscale.h>

#include "common/testing.h"
#include "frame_testutil.h"

namespace {

using Qz::Frame;
using Qz::Movement;
using Qz::SMat;
using Qz::WbScale;
using QzTest::Full;
using QzTest::NearAbs;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

SMat Multipliers(WbScale const& s) {
  SMat v;
  s.GetScalingVect(v);
  return v;
}

TEST(WbScale, DefaultsAndTests) {
  WbScale s;
  EXPECT_TRUE(s.IsTrivial() && s.IsTrivialMultipliers() && s.IsUnitaryOrientation());
  EXPECT_TRUE(s.IsValid() && s.IsAxial() && s.IsUniform(0));
  EXPECT_EQ(s.GetStackSize(), -1);

  s.SetScale(2, 2, 5);
  EXPECT_TRUE(s.IsAxial());
  EXPECT_FALSE(s.IsUniform(2.9));
  EXPECT_TRUE(s.IsUniform(3));
  EXPECT_FALSE(s.IsTrivial());
  EXPECT_TRUE(NearAbs(s.Norm(), std::sqrt(33.0), 1e-15));
  EXPECT_EQ(s.NormMax(), 5);
  s.SetScale(-1, -2, -3);
  EXPECT_EQ(s.NormMax(), 0);
  EXPECT_FALSE(s.IsValid());

  // An identity orientation off the origin is not the identity frame.
  WbScale moved;
  moved.frame.SetOrigin(1, 0, 0);
  EXPECT_FALSE(moved.IsUnitaryOrientation());
  EXPECT_FALSE(moved.IsTrivial());
  EXPECT_TRUE(moved.IsTrivialMultipliers());

  WbScale a, b;
  a.SetScale(1, 2, 3);
  b.SetScale(1, 2, 3 + 5e-11);
  EXPECT_TRUE(a.IsSame(b));
  b.SetScale(1, 2, 3 + 2e-10);
  EXPECT_FALSE(a.IsSame(b));
  b.SetScale(1, 2, 3);
  b.frame.Rotate(0.1, 2);
  EXPECT_FALSE(a.IsSame(b));

  s.Reset();
  EXPECT_TRUE(s.IsTrivial());
}

TEST(WbScale, ScaleAndItsInverse) {
  WbScale s;
  s.SetScale(2, 4, 0.5);
  SMat v(1, 1, 1);
  s.Scale3D(v);
  EXPECT_TRUE(v.Is(2, 4, 0.5, 0));
  double p[3] = {2, 4, 0.5};
  ASSERT_TRUE(s.ScaleInverse(p));
  EXPECT_TRUE(SMat(p).Is(1, 1, 1, 0));
  s.Scale3D(static_cast<double*>(nullptr));
  EXPECT_FALSE(s.ScaleInverse(nullptr));

  struct Row {
    char const* why;
    double bad;
    bool ok;
  };
  const Row rows[] = {
      {"zero", 0, false},
      {"at the floor", 1e-10, true},
      {"below the floor", 9e-11, false},
      {"at the ceiling", 1000, true},
      {"above the ceiling", 1000.5, false},
      {"negative", -2, false},
      {"infinite", kInf, false},
      {"NaN", kNaN, false},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.why);
    for (int i = 0; i < 3; ++i) {
      WbScale t;
      double m[3] = {1, 2, 3};
      m[i] = r.bad;
      t.SetScale(m[0], m[1], m[2]);
      double q[3] = {4, 5, 6};
      EXPECT_EQ(t.ScaleInverse(q), r.ok);
      EXPECT_EQ(t.IsValid(), r.ok);
      if (!r.ok) {
        EXPECT_TRUE(SMat(q).Is(4, 5, 6, 0));
      }
    }
  }
}

TEST(WbScale, UnitaryScalingAndNormalize) {
  WbScale s;
  s.SetScale(3, 4, 0);
  SMat v(1, 1, 1);
  s.ScaleUnitary(v);
  EXPECT_TRUE(NearAbs(v, SMat(0.6, 0.8, 0), 1e-16));
  double d[3] = {1, 1, 1};
  s.ScaleUnitary(d);
  EXPECT_TRUE(NearAbs(SMat(d), SMat(0.6, 0.8, 0), 1e-16));
  s.ScaleUnitary(static_cast<double*>(nullptr));

  struct Row {
    char const* why;
    SMat in, want;
  };
  const Row rows[] = {
      {"unit result", SMat(0, 3, 4), SMat(0, 0.6, 0.8)},
      {"shorter than 1e-10 stays", SMat(5e-11, 0, 0), SMat(5e-11, 0, 0)},
      {"zero stays", SMat(0, 0, 0), SMat(0, 0, 0)},
      {"squared length overflows", SMat(3e200, 4e200, 0), SMat(0.6, 0.8, 0)},
      {"infinite component stays", SMat(kInf, 1, 0), SMat(kInf, 1, 0)},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.why);
    double w[3] = {r.in.x, r.in.y, r.in.z};
    WbScale::Normalize(w);
    EXPECT_TRUE(SMat(w).Is(r.want.x, r.want.y, r.want.z, 1e-16) ||
                (std::isinf(w[0]) && std::isinf(r.want.x)))
        << Full(SMat(w));
  }
  double nan[3] = {kNaN, 1, 0};
  WbScale::Normalize(nan);
  EXPECT_TRUE(std::isnan(nan[0]) && nan[1] == 1);
  WbScale::Normalize(nullptr);
}

// The scaled normal is orthogonal to every scaled tangent: along S^-1 n for positive
// multipliers.
TEST(WbScale, NormalFollowsTheInverseScaling) {
  QzTest::Rng rng(4321);
  for (int k = 0; k < 300; ++k) {
    WbScale s;
    s.SetScale(rng.Exp10(-2, 2), rng.Exp10(-2, 2), rng.Exp10(-2, 2));
    const SMat n = rng.Coin() ? rng.Unit() : rng.Point(100);
    SCOPED_TRACE("n " + Full(n) + " multipliers " + Full(Multipliers(s)));
    SMat got = n;
    s.ScaleNormal(got);
    SMat want(n.x / s.sx, n.y / s.sy, n.z / s.sz);
    want.Normalize();
    double const len = got.Norm();
    ASSERT_GT(len, 0);
    EXPECT_TRUE(NearAbs(got / len, want, 1e-12));
    double d[3] = {n.x, n.y, n.z};
    s.ScaleNormal(d);
    EXPECT_TRUE(NearAbs(SMat(d), got, 0));
  }
  // Along the axes the normal keeps its direction, with unit tangents it stays unit.
  WbScale s;
  s.SetScale(2, 3, 4);
  SMat z(0, 0, 1);
  s.ScaleNormal(z);
  EXPECT_TRUE(NearAbs(z, SMat(0, 0, 1), 1e-15));
}

// A zero or non-finite normal, or a product that is no longer finite, leaves the normal as
// it was; the orthogonal vector of a zero normal would have raised.
TEST(WbScale, DegenerateNormalsStay) {
  struct Row {
    char const* why;
    SMat n;
    SMat multipliers;
  };
  const Row rows[] = {
      {"zero normal", SMat(0, 0, 0), SMat(2, 3, 4)},
      {"normal shorter than 1e-10", SMat(0, 5e-11, 0), SMat(2, 3, 4)},
      {"NaN normal", SMat(kNaN, 0, 1), SMat(2, 3, 4)},
      {"infinite multiplier", SMat(1, 1, 1), SMat(kInf, 1, 1)},
      {"NaN multiplier", SMat(1, 1, 1), SMat(1, kNaN, 1)},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.why);
    WbScale s;
    s.SetScale(r.multipliers.x, r.multipliers.y, r.multipliers.z);
    SMat n = r.n;
    s.ScaleNormal(n);
    EXPECT_TRUE((std::isnan(r.n.x) && std::isnan(n.x)) || n.Is(r.n.x, r.n.y, r.n.z, 0)) << Full(n);
  }
  // A flattening (a zero multiplier) turns the normal onto the flattened axis.
  WbScale flat;
  flat.SetScale(0, 1, 1);
  SMat n(1, 1, 1);
  flat.ScaleNormal(n);
  EXPECT_TRUE(NearAbs(n / n.Norm(), SMat(1, 0, 0), 1e-15)) << Full(n);
}

TEST(WbScale, OrientationTurnsTheFrameOnly) {
  WbScale s;
  s.SetScale(1, 2, 3);
  s.SetOrientation(0, 0, 5, Qz::kHalfPi);
  EXPECT_TRUE(NearAbs(s.frame.axes[0], SMat(0, 1, 0), 1e-14));
  EXPECT_TRUE(NearAbs(Multipliers(s), SMat(1, 2, 3), 0));
  const Frame before = s.frame;
  s.SetOrientation(0, 0, 0, 1);      // no axis
  s.SetOrientation(1, 0, 0, 5e-11);  // no angle
  s.SetOrientation(kNaN, 0, 0, 1);   // no usable axis
  EXPECT_TRUE(s.frame == before);
}

// Changes of frame re-express the factors along the new axes and keep them non-negative:
// a signed re-expression under a quarter turn made a factor -2 or -1, a mirror.
TEST(WbScale, ChangesOfFrameKeepTheFactorsPositive) {
  Frame quarter;
  quarter.Rotate(Qz::kHalfPi, 2);

  WbScale changed;
  changed.SetScale(2, 1, 1);
  changed.ChangeFrame(quarter);
  EXPECT_TRUE(NearAbs(Multipliers(changed), SMat(1, 2, 1), 1e-14));
  EXPECT_TRUE(changed.frame == quarter);

  WbScale uniform;
  uniform.SetScale(2, 2 + 5e-10, 2);
  uniform.ChangeFrame(quarter);
  EXPECT_TRUE(NearAbs(Multipliers(uniform), SMat(2, 2 + 5e-10, 2), 0));
  EXPECT_TRUE(uniform.frame == quarter);

  WbScale composed;
  composed.SetScale(2, 1, 1);
  composed.frame.SetOrigin(1, 0, 0);
  composed.Transform(quarter);
  EXPECT_TRUE(NearAbs(Multipliers(composed), SMat(1, 2, 1), 1e-14));
  EXPECT_FRAME_NEAR(composed.frame,
                    frametest::FromIso(Eigen::Translation3d(1, 0, 0) * frametest::Iso(quarter)),
                    1e-14);

  // Composed with itself: the factors are re-expressed along the frame as it was.
  WbScale twice;
  twice.SetScale(2, 1, 1);
  twice.frame = quarter;
  twice.Transform(twice.frame);
  EXPECT_TRUE(NearAbs(Multipliers(twice), SMat(1, 2, 1), 1e-14));
  EXPECT_TRUE(NearAbs(twice.frame.axes[0], SMat(-1, 0, 0), 1e-14));

  Movement turn;
  turn.angle = Qz::kHalfPi;
  turn.axis.direction.Set(0, 0, 1);
  turn.translation.Set(0, 0, 2);
  WbScale moved;
  moved.SetScale(2, 1, 1);
  moved.Transform(turn);
  EXPECT_TRUE(NearAbs(Multipliers(moved), SMat(1, 2, 1), 1e-14));
  EXPECT_TRUE(NearAbs(moved.frame.origin, SMat(0, 0, 2), 0));
  EXPECT_TRUE(NearAbs(moved.frame.axes[0], SMat(0, 1, 0), 1e-14));

  // Random turns: every factor stays non-negative and the vector keeps its length.
  QzTest::Rng rng(4322);
  frametest::RandomFrames frames(4323);
  for (int k = 0; k < 100; ++k) {
    WbScale a, b, c;
    const SMat m(rng.U(0.1, 5), rng.U(0.1, 5), rng.U(0.1, 5));
    for (WbScale* s : {&a, &b, &c}) s->SetScale(m.x, m.y, m.z);
    const Frame f = frames.Next();
    a.Transform(f);
    b.ChangeFrame(f);
    Movement mv;
    mv.angle = rng.U(-3, 3);
    mv.axis.direction = rng.Unit();
    c.Transform(mv);
    for (WbScale* s : {&a, &b, &c}) {
      EXPECT_TRUE(s->sx >= 0 && s->sy >= 0 && s->sz >= 0) << Full(Multipliers(*s));
      EXPECT_TRUE(NearAbs(s->Norm(), m.Norm(), 1e-12));
    }
  }
}

TEST(WbScale, CopiesKeepTheirOwnHistory) {
  WbScale s;
  s.SetScale(2, 3, 4);
  s.frame.SetOrigin(1, 2, 3);
  s.Push();
  s.SetScale(5, 6, 7);
  const WbScale copy(s);
  EXPECT_EQ(copy.GetStackCount(), 0);
  EXPECT_EQ(copy.GetStackSize(), -1);
  EXPECT_EQ(copy.frame.GetStackCount(), 0);
  EXPECT_TRUE(copy.IsSame(s));

  WbScale target;
  target.Push();
  target.Push();
  target = s;
  EXPECT_EQ(target.GetStackCount(), 2);  // its own two records stay
  EXPECT_TRUE(target.IsSame(s));
  target.Pop();
  EXPECT_TRUE(NearAbs(Multipliers(target), SMat(1, 1, 1), 0));
}

// The history grows 1, 2, 4 in step with the frame's stack; each Pop brings back the
// multipliers and the frame of its Push, and an empty history changes nothing.
TEST(WbScale, HistoryGrowsFromOneAndPopRestores) {
  WbScale s;
  int const sizes[] = {1, 2, 4, 4, 8};
  for (int k = 0; k < 5; ++k) {
    s.SetScale(k + 1, 10 * (k + 1), 100 * (k + 1));
    s.frame.SetOrigin(k, 0, 0);
    s.Push();
    EXPECT_EQ(s.GetStackCount(), k + 1);
    EXPECT_EQ(s.GetStackSize(), sizes[k]) << "after push " << k + 1;
    EXPECT_EQ(s.frame.GetStackCount(), k + 1);
  }
  s.SetScale(-1, -1, -1);
  for (int k = 4; k >= 0; --k) {
    s.Pop();
    EXPECT_TRUE(NearAbs(Multipliers(s), SMat(k + 1, 10 * (k + 1), 100 * (k + 1)), 0)) << k;
    EXPECT_TRUE(NearAbs(s.frame.origin, SMat(k, 0, 0), 0)) << k;
    EXPECT_EQ(s.GetStackCount(), k);
  }
  s.SetScale(9, 9, 9);
  s.Pop();
  EXPECT_TRUE(NearAbs(Multipliers(s), SMat(9, 9, 9), 0));
  EXPECT_EQ(s.GetStackSize(), 8);
}

}  // namespace
