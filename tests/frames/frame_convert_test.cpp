// Frame conversions, composition, matrices, projections, orientation and interpolation,
// checked as round trips and against Eigen on fixed-seed random right-handed frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "common/testing.h"
#include <zumbra/frames/quaternion.h>
#include <zumbra/frames/rotation.h>
#include <zumbra/linalg/mat.h>
#include <zumbra/linalg/mat4.h>
#include <zumbra/lines/ray.h>
#include <zumbra/suite/planix/point2d.h>
#include <zumbra/suite/planix/ray2d.h>

#include "frames/frame_testutil.h"

using Qz::Frame;
using Qz::Mat;
using Qz::Mat4;
using Qz::Ray;
using Qz::Rotation;
using Qz::SMat;
using namespace frametest;

namespace {

Frame Skewed() {
  Frame f;
  f.axes[0].Set(1.1, 0.05, 0);
  f.axes[1].Set(0.02, 0.9, 0.01);
  f.axes[2].Set(0, 0, 1.05);
  f.origin.Set(1, 2, 3);
  f.SetModifiedNow();
  return f;
}

}  // namespace

// --- points, vectors, rays, frames ----------------------------------------------------------

TEST(FrameConvert, ToLocalUndoesToGlobal) {
  RandomFrames rnd;
  for (int k = 0; k < 50; ++k) {
    const Frame f = rnd.Next();
    SCOPED_TRACE("f " + f.ToString());
    const Eigen::Isometry3d t = Iso(f);

    SMat p = rnd.Point(), q = p;
    f.ToGlobal(q);
    EXPECT_VEC_NEAR(q, FromEigen(t * ToEigen(p)), 1e-12);
    f.ToLocal(q);
    EXPECT_VEC_NEAR(q, p, 1e-12);

    SMat v = rnd.Point(), w = v;
    f.ToGlobalVector(w);
    EXPECT_VEC_NEAR(w, FromEigen(t.linear() * ToEigen(v)), 1e-12);
    f.ToLocalVector(w);
    EXPECT_VEC_NEAR(w, v, 1e-12);

    Qz::HvPoint hp{p.x, p.y, p.z};
    f.ToGlobal(hp);
    Qz::Point_Qz pq{hp.x, hp.y, hp.z};
    f.ToLocal(pq);
    EXPECT_VEC_NEAR(SMat(pq.x, pq.y, pq.z), p, 1e-12);

    const Ray r(rnd.Point(), rnd.Point());
    Ray g = r;
    f.ToGlobal(g);
    EXPECT_VEC_NEAR(g.direction, FromEigen(t.linear() * ToEigen(r.direction)), 1e-12);
    f.ToLocal(g);
    EXPECT_VEC_NEAR(g.origin, r.origin, 1e-12);
    EXPECT_VEC_NEAR(g.direction, r.direction, 1e-12);

    const Frame h = rnd.Next();

    SCOPED_TRACE("h " + h.ToString());
    Frame x = h;
    f.ToGlobal(x);
    EXPECT_FRAME_NEAR(x, FromIso(t * Iso(h)), 1e-12);
    f.ToLocal(x);
    EXPECT_FRAME_NEAR(x, h, 1e-12);
  }
}

TEST(FrameConvert, BetweenTwoFrames) {
  RandomFrames rnd(2);
  for (int k = 0; k < 10; ++k) {
    const Frame a = rnd.Next(), b = rnd.Next();
    SCOPED_TRACE("a " + a.ToString() + "b " + b.ToString());
    const SMat p = rnd.Point();
    SCOPED_TRACE("p " + QzTest::Full(p));
    SMat viaFrame = p, viaVector = p;
    a.ToFrame(b, viaFrame);
    a.ToFrameVector(viaVector, b);
    EXPECT_VEC_NEAR(viaFrame, FromEigen(Iso(b).inverse() * Iso(a) * ToEigen(p)), 1e-11);
    EXPECT_VEC_NEAR(viaVector, viaFrame, 0);

    Ray r(rnd.Point(), rnd.Point());
    const Ray r0 = r;
    a.ToFrame(b, r);
    b.ToFrame(a, r);
    EXPECT_VEC_NEAR(r.origin, r0.origin, 1e-11);
    EXPECT_VEC_NEAR(r.direction, r0.direction, 1e-12);
  }
}

TEST(FrameConvert, HandednessOfConvertedFrames) {
  RandomFrames rnd(4);
  const Frame f = rnd.Next();
  Frame mirrored = rnd.Next();
  mirrored.SwapOrientation();
  Frame g = mirrored;
  f.ToGlobal(g, true);
  EXPECT_FALSE(g.GetOrientation());
  g = mirrored;
  f.ToGlobal(g);  // right-handed unless asked
  EXPECT_TRUE(g.GetOrientation());
  g = mirrored;
  f.ToLocal(g, true);
  EXPECT_FALSE(g.GetOrientation());
  f.ToGlobal(g, true);
  EXPECT_FRAME_NEAR(g, mirrored, 1e-12);

  // A frame converted with itself.
  Frame self = f;
  self.ToLocal(self);
  EXPECT_FRAME_NEAR(self, Frame(), 1e-12);
}

// --- composition ----------------------------------------------------------------------------

TEST(FrameCompose, ProductQuotientAndInverse) {
  RandomFrames rnd(6);
  for (int k = 0; k < 30; ++k) {
    const Frame f = rnd.Next(), g = rnd.Next();
    SCOPED_TRACE("f " + f.ToString() + "g " + g.ToString());
    const Frame fg = f * g;
    EXPECT_FRAME_NEAR(fg, FromIso(Iso(f) * Iso(g)), 1e-12);
    EXPECT_EQ(fg.GetStackSize(), -1);
    EXPECT_FRAME_NEAR(fg / f, g, 1e-11);

    Frame h = f;
    h *= g;
    EXPECT_FRAME_NEAR(h, fg, 1e-15);
    h = g;
    h.MultLeft(f);
    EXPECT_FRAME_NEAR(h, fg, 1e-15);
    h = fg;
    h /= f;
    EXPECT_FRAME_NEAR(h, g, 1e-11);

    Frame inv = f;
    auto const stamp = inv.GetTimeModified();
    inv.Invert();
    EXPECT_GT(inv.GetTimeModified(), stamp);
    EXPECT_FRAME_NEAR(inv, FromIso(Iso(f).inverse()), 1e-12);
    EXPECT_FRAME_NEAR(f * inv, Frame(), 1e-12);
    inv.Invert();
    EXPECT_FRAME_NEAR(inv, f, 1e-12);
  }
}

// Largest deviation of the axes' Gram matrix from the identity.
double GramDeviation(Frame const& f) {
  double d = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = i; j < 3; ++j)
      d = std::max(d, std::fabs(f.axes[i].Prod(f.axes[j]) - (i == j ? 1 : 0)));
  return d;
}

// Factors orthonormal from exactly to well past rounding: the product is the plain matrix
// product to the last bit, repaired (MakeValid(0)) only when it strays beyond the rounding
// band, whichever way the product takes to decide it; and factors within an eighth of that
// band always have a product inside it.
TEST(FrameCompose, ProductIsRepairedOnlyBeyondRounding) {
  RandomFrames rnd(61);
  int tight = 0, repaired = 0;
  for (double const eps : {0.0, 1e-16, 4e-16, 1e-15, 3e-15, 1e-14, 1e-12, 1e-8}) {
    for (int k = 0; k < 200; ++k) {
      Frame f = rnd.Next(), g = rnd.Next();
      for (Frame* h : {&f, &g})
        for (auto& a : h->axes)
          for (int c = 0; c < 3; ++c) a[c] += eps * rnd.Uniform(-1, 1);
      SCOPED_TRACE("eps " + std::to_string(eps) + "\nf " + f.ToString() + "g " + g.ToString());
      Frame want = g;
      for (int j = 0; j < 3; ++j) {
        SMat v = g.axes[j];
        f.ToGlobalVector(v);
        want.axes[j] = v;
      }
      want.origin = g.origin;
      f.ToGlobal(want.origin);
      bool const bothTight =
          GramDeviation(f) <= Qz::kProductFactorBand && GramDeviation(g) <= Qz::kProductFactorBand;
      if (bothTight) {
        ++tight;
        EXPECT_LE(GramDeviation(want), Qz::kRoundingBand);
      }
      if (GramDeviation(want) > Qz::kRoundingBand) {
        ++repaired;
        want.MakeValid(0);
      }
      const Frame fg = f * g;
      for (int j = 0; j < 3; ++j)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(fg.axes[j][c], want.axes[j][c]) << j << c;
      for (int c = 0; c < 3; ++c) EXPECT_EQ(fg.origin[c], want.origin[c]) << c;
    }
  }
  // Both ways of deciding were taken, and both outcomes.
  EXPECT_GT(tight, 200);
  EXPECT_LT(tight, 1600);
  EXPECT_GT(repaired, 200);
}

// --- matrices and transforms ----------------------------------------------------------------

TEST(FrameMatrix, HomogeneousFormsAndColumnMajorLayout) {
  double out[16];
  Frame().ToMatrix(out);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(out[k], (k % 5 == 0) ? 1.0 : 0.0) << k;

  RandomFrames rnd(8);
  for (int k = 0; k < 10; ++k) {
    const Frame f = rnd.Next();
    SCOPED_TRACE("f " + f.ToString());
    const Eigen::Matrix4d want = Iso(f).matrix();  // Eigen stores column-major
    f.ToMatrix(out);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(out[i], want.data()[i], 1e-15) << i;
    EXPECT_EQ(out[3], 0.0);
    EXPECT_EQ(out[15], 1.0);

    Mat m4(4, 4), m3(3, 3);
    f.ToMatrix(m4);
    EXPECT_TRUE(ToEigen(m4).isApprox(want, 1e-15));
    f.ToMatrix(m3);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(m3.GetElem(r, c), f.axes[c][r]);

    Mat a(3, 3);
    SMat t;
    f.GetTransform(a, t);
    EXPECT_VEC_NEAR(t, f.origin, 0);
    Frame back;
    back.SetAxes(a);
    for (int i = 0; i < 3; ++i) EXPECT_VEC_NEAR(back.axes[i], f.axes[i], 0);
  }
}

// A frame that fails IsValid is repaired first, and the matrix comes from the repaired frame:
// the products never see a zero matrix.
TEST(FrameMatrix, InvalidFrameIsRepairedIntoTheMatrix) {
  Frame f = Skewed();
  ASSERT_FALSE(f.IsValid());
  Frame repaired = Skewed();
  repaired.MakeValid(0);
  Mat m(4, 4);
  f.ToMatrix(m);
  EXPECT_TRUE(f.IsValid());
  EXPECT_TRUE(ToEigen(m).isApprox(Iso(repaired).matrix(), 1e-15));

  double out[16];
  Frame g = Skewed();
  g.ToMatrix(out);
  EXPECT_NEAR(out[0], repaired.axes[0].x, 1e-15);
  EXPECT_EQ(out[15], 1.0);
  EXPECT_VEC_NEAR(SMat(out + 12), SMat(1, 2, 3), 0);

  EXPECT_FRAME_NEAR(Skewed() * Frame(), repaired, 1e-15);
  Frame h = Skewed();
  Qz::MatSq id(4);
  id.SetUnitary();
  h.SetTransform(id);
  EXPECT_FRAME_NEAR(h, repaired, 1e-15);

  // Nothing left to repair from: the identity orientation, the origin kept.
  Frame unset(static_cast<unsigned char>(0));
  unset.origin.Set(4, 5, 6);
  Mat u(4, 4);
  unset.ToMatrix(u);
  EXPECT_TRUE(unset.IsValid());
  EXPECT_TRUE(ToEigen(u).isApprox(Iso(unset).matrix(), 1e-15));
  EXPECT_VEC_NEAR(unset.origin, SMat(4, 5, 6), 0);
  Frame parallel;
  parallel.axes[1] = parallel.axes[0];
  parallel.SetModifiedNow();
  Rotation r;
  parallel.GetRotation(r);
  EXPECT_TRUE(parallel.IsValid());
  EXPECT_TRUE(std::isfinite(r.angle));
}

TEST(FrameMatrix, SetTransformAppliesOnTheLeft) {
  RandomFrames rnd(10);
  for (int k = 0; k < 10; ++k) {
    const Frame f = rnd.Next(), h = rnd.Next();
    SCOPED_TRACE("f " + f.ToString() + "h " + h.ToString());
    Qz::MatSq t(4);
    h.ToMatrix(t);
    Frame g = f;
    g.SetTransform(t);
    EXPECT_FRAME_NEAR(g, h * f, 1e-12);
  }
  Frame f;
  Qz::MatSq small(3);
  small.SetUnitary();
  f.SetOrigin(1, 0, 0);
  f.SetTransform(small);  // not a 4 x 4 transform: ignored
  EXPECT_VEC_NEAR(f.origin, SMat(1, 0, 0), 0);
}

TEST(FrameMatrix, Mat4CopyAndChangeFrame) {
  RandomFrames rnd(12);
  const Frame f = rnd.Next();
  Mat4 c;
  c.Copy(f);
  for (int i = 0; i < 3; ++i) {
    for (int col = 0; col < 3; ++col) EXPECT_EQ(c.GetElem(i, col), f.axes[i][col]);
    EXPECT_EQ(c.GetElem(i, 3), f.origin[i]);
    EXPECT_EQ(c.GetElem(3, i), 0.0);
  }
  EXPECT_EQ(c.GetElem(3, 3), 1.0);

  for (int k = 0; k < 10; ++k) {
    const Frame f1 = rnd.Next(), f2 = rnd.Next(), m = rnd.Next();
    SCOPED_TRACE("f1 " + f1.ToString() + "f2 " + f2.ToString() + "m " + m.ToString());
    Mat4 t;
    m.ToMatrix(t);
    const Eigen::Matrix4d before = ToEigen(t);
    t.ChangeFrame(f1, f2);
    Frame F = f2;
    f1.ToLocal(F, false);
    Mat4 f4;
    f4.Copy(F);
    const Eigen::Matrix4d F4 = ToEigen(f4);
    const Eigen::Matrix4d want = F4 * before * F4.inverse();
    EXPECT_TRUE(ToEigen(t).isApprox(want, 1e-12)) << ToEigen(t) << "\nvs\n" << want;
    // A rigid transform stays affine: last row (0, 0, 0, 1).
    EXPECT_NEAR(ToEigen(t).row(3).norm(), 1, 1e-12);
    EXPECT_NEAR(t.GetElem(3, 3), 1, 1e-12);
  }
}

// --- projection -----------------------------------------------------------------------------

TEST(FrameProject, PlaneCoordinatesAndBack) {
  RandomFrames rnd(14);
  for (int k = 0; k < 10; ++k) {
    const Frame f = rnd.Next();
    SCOPED_TRACE("f " + f.ToString());
    const SMat p = rnd.Point();
    SCOPED_TRACE("p " + QzTest::Full(p));
    SMat local = p;
    f.ToLocal(local);
    Qz::Point2D q;
    double h = 0;
    f.Project(p, q, &h);
    EXPECT_NEAR(q.x, local.x, 1e-12);
    EXPECT_NEAR(q.y, local.y, 1e-12);
    EXPECT_NEAR(h, local.z, 1e-12);
    Qz::Qz2d r{0, 0};
    f.Project(p, r);
    EXPECT_EQ(r.x, q.x);
    EXPECT_EQ(r.y, q.y);

    SMat back;
    f.To3DEx(q, h, back);
    EXPECT_VEC_NEAR(back, p, 1e-12);
    SMat foot, foot2;
    f.To3D(q, foot);
    f.ToGlobal(q, foot2);
    EXPECT_VEC_NEAR(foot, p - h * f.axes[2], 1e-12);
    EXPECT_VEC_NEAR(foot2, foot, 0);

    const SMat v = rnd.Point();

    SCOPED_TRACE("v " + QzTest::Full(v));
    Qz::Point2D pv;
    Qz::Qz2d qv{0, 0};
    f.ProjectVector(v, pv);
    f.ProjectVector(v, qv);
    EXPECT_NEAR(pv.x, v.Prod(f.axes[0]), 1e-15);
    EXPECT_NEAR(pv.y, v.Prod(f.axes[1]), 1e-15);
    EXPECT_EQ(qv.x, pv.x);
    EXPECT_EQ(qv.y, pv.y);
  }
}

TEST(FrameProject, RayToTheFramePlane) {
  RandomFrames rnd(16);
  const Frame f = rnd.Next();
  const Ray r(rnd.Point(), rnd.Point());
  Qz::Ray2D out;
  ASSERT_TRUE(r.ProjectToPlane(f, out));
  Qz::Point2D o;
  f.Project(r.origin, o);
  EXPECT_NEAR(out.origin.x, o.x, 1e-15);
  EXPECT_NEAR(out.origin.y, o.y, 1e-15);
  Qz::Point2D d(r.direction.Prod(f.axes[0]), r.direction.Prod(f.axes[1]));
  d.Normalize();
  EXPECT_NEAR(out.direction.x, d.x, 1e-15);
  EXPECT_NEAR(out.direction.y, d.y, 1e-15);
  // A line along the frame's axis 2 has no direction in the plane.
  Ray normal;
  f.GetAxis(2, normal);
  EXPECT_FALSE(normal.ProjectToPlane(f, out));
}

// --- orientation ----------------------------------------------------------------------------

TEST(FrameOrientation, RotationMatchesEigenAndRebuildsTheFrame) {
  RandomFrames rnd(18);
  for (int k = 0; k < 50; ++k) {
    Frame f = rnd.Next();
    SCOPED_TRACE("f " + f.ToString());
    f.origin.SetAll(0);
    Rotation r;
    f.GetRotation(r);
    const Eigen::AngleAxisd want(Iso(f).linear());
    // (−θ about −n) is the same turn as (θ about n): near a half turn rounding may pick
    // either pair, so compare in the sense Eigen reports.
    Rotation same = r;
    if (same.angle * want.angle() < 0) {
      same.angle = -same.angle;
      same.x = -same.x, same.y = -same.y, same.z = -same.z;
    }
    EXPECT_NEAR(same.angle, want.angle(), 1e-12);
    EXPECT_VEC_NEAR(same, FromEigen(want.axis()), 1e-10);
    Frame g;
    g.Rotate(r);
    EXPECT_FRAME_NEAR(g, f, 1e-11);
  }
}

TEST(FrameOrientation, RotationNearZeroAndHalfTurn) {
  struct Row {
    char const* why;
    double angle;
  };
  const Row rows[] = {
      {"small angle handed to the eigen solver", 0.002},
      {"near a half turn", Qz::kPi - 0.003},
      {"half turn", std::acos(-1.0)},
      {"ordinary", 1.0},
  };
  const SMat axes[] = {SMat(0, 0, 1), SMat(1, 2, 3), SMat(-1, 0.5, 0.2)};
  for (Row const& row : rows) {
    for (SMat axis : axes) {
      axis.Normalize(0);
      for (double sign : {1.0, -1.0}) {
        Frame f;
        f.Rotate(axis, sign * row.angle);
        Rotation r;
        f.GetRotation(r);
        ASSERT_TRUE(std::isfinite(r.angle)) << row.why;
        Frame g;
        g.Rotate(r);
        EXPECT_FRAME_NEAR(g, f, 1e-9) << row.why << " sign " << sign;
      }
    }
  }
}

TEST(FrameOrientation, IdentityGivesAngleZeroNeverNaN) {
  Rotation r(0, 1, 0, 5);
  Frame().GetRotation(r);
  EXPECT_EQ(r.angle, 0.0);
  EXPECT_VEC_NEAR(r, SMat(1, 0, 0), 0);

  // Axes a rounding error longer than 1 put the cosine above 1.
  Frame f;
  for (int i = 0; i < 3; ++i) f.axes[i] *= 1 + 4e-16;
  f.SetModifiedNow();
  ASSERT_TRUE(f.IsValid());
  f.GetRotation(r);
  EXPECT_EQ(r.angle, 0.0);
  // And a trace a hair below -1 near the half turn.
  Frame h;
  h.axes[0].Set(1, 0, 0);
  h.axes[1].Set(0, -1 - 4e-16, 0);
  h.axes[2].Set(0, 0, -1 - 4e-16);
  h.SetModifiedNow();
  h.GetRotation(r);
  EXPECT_TRUE(std::isfinite(r.angle));
  EXPECT_NEAR(std::fabs(r.angle), Qz::kPi, 1e-9);
}

TEST(FrameOrientation, QuaternionAndOrientationDistance) {
  RandomFrames rnd(20);
  int checked = 0;
  for (int k = 0; k < 100; ++k) {
    const Frame f = rnd.Next(), g = rnd.Next();
    SCOPED_TRACE("f " + f.ToString() + "g " + g.ToString());
    const Eigen::Quaterniond qf(Iso(f).linear()), qg(Iso(g).linear());
    EXPECT_NEAR(f.GetOrientationsDistance(g), qf.angularDistance(qg), 1e-9);
    double const self = f.GetOrientationsDistance(f);
    EXPECT_FALSE(std::isnan(self)) << "frame " << k;
    EXPECT_NEAR(self, 0, 1e-7);
    const Qz::H h = f.GetOrientationQuaternion();
    EXPECT_NEAR(std::fabs(h.w * qf.w() + h.x * qf.x() + h.y * qf.y() + h.z * qf.z()), 1, 1e-12);
    ++checked;
  }
  EXPECT_EQ(checked, 100);

  // Turned by 0.3 about any axis: the distance is 0.3.
  for (int k = 0; k < 10; ++k) {
    const Frame f = rnd.Next();
    SCOPED_TRACE("f " + f.ToString());
    Frame g = f;
    g.Rotate(rnd.Direction(), 0.3);
    EXPECT_NEAR(f.GetOrientationsDistance(g), 0.3, 1e-9);
  }
}

TEST(FrameOrientation, DistIsTheLargestPartDistance) {
  Frame a, b;
  b.SetOrigin(0.5, 0, 0);
  EXPECT_DOUBLE_EQ(a.Dist(b), 0.5);
  b.Rotate(Qz::kHalfPi, 2);  // axes 0 and 1 move by sqrt 2
  EXPECT_NEAR(a.Dist(b), std::sqrt(2.0), 1e-12);
}

TEST(FrameCombine, EndsAndMidpointFollowTheArc) {
  RandomFrames rnd(22);
  for (int k = 0; k < 10; ++k) {
    const Frame f1 = rnd.Next(), f2 = rnd.Next();
    SCOPED_TRACE("f1 " + f1.ToString() + "f2 " + f2.ToString());
    Frame c;
    c.Combine(f1, f2, 0);
    EXPECT_FRAME_NEAR(c, f1, 1e-12);
    c.Combine(f1, f2, 1);
    EXPECT_FRAME_NEAR(c, f2, 1e-12);
    c.Combine(f1, f2, 0.5);
    EXPECT_VEC_NEAR(c.origin, 0.5 * (f1.origin + f2.origin), 1e-12);
    EXPECT_TRUE(c.IsValid());
    EXPECT_TRUE(c.GetOrientation());
  }
  // Axes 0 agree: axes 0 and 2 are interpolated, axis 1 rebuilt: half the turn about x.
  Frame f1, f2;
  f2.Rotate(0.8, 0);
  Frame c;
  c.Combine(f1, f2, 0.5);
  Frame want;
  want.Rotate(0.4, 0);
  EXPECT_FRAME_NEAR(c, want, 1e-12);
  // Combining into one of the inputs.
  f1.Combine(f1, f2, 0.5);
  EXPECT_FRAME_NEAR(f1, want, 1e-12);
}
