// Movements and parametric transforms: Eigen's AngleAxis and Isometry as the oracle of the
// motions on fixed-seed random data, the identity that re-expresses a movement in a frame,
// the planar formula of the parametric transform, its copies and its XML.
#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

#include <zumbra/frames/frame.h>
#include <zumbra/frames/movement.h>
#include <zumbra/suite/base/pcexbase.h>
#include <zumbra/suite/planix/point2d.h>

#include "common/testing.h"
#include "frame_testutil.h"
#include "motion_testutil.h"

namespace {

using Qz::Frame;
using Qz::Movement;
using Qz::PCElement;
using Qz::PCExBase;
using Qz::Point2D;
using Qz::Ray;
using Qz::SMat;
using Qz::TransformParametric;
using QzTest::Full;
using QzTest::NearAbs;
using QzTest::ToEigen;

// A random movement: an axis line through a point of the box along a unit direction, an
// angle in (-pi, pi) and a translation.
Movement RandomMovement(QzTest::Rng& rng) {
  Movement m;
  m.angle = rng.U(-3, 3);
  m.axis.origin = rng.Point();
  m.axis.direction = rng.Unit();
  m.translation = rng.Point();
  return m;
}

std::string Describe(Movement const& m) {
  return "angle " + Full(m.angle) + " axis through " + Full(m.axis.origin) + " along " +
         Full(m.axis.direction) + " translation " + Full(m.translation);
}

// The movement as an Eigen isometry: translation after the turn about the axis line.
Eigen::Isometry3d Oracle(Movement const& m) {
  const Eigen::Vector3d c = ToEigen(m.axis.origin);
  return Eigen::Translation3d(ToEigen(m.translation) + c) *
         Eigen::AngleAxisd(m.angle, ToEigen(m.axis.direction)) * Eigen::Translation3d(-c);
}

TEST(Movement, DefaultsCopiesAndTests) {
  Movement m;
  EXPECT_EQ(m.angle, 0);
  EXPECT_TRUE(m.axis.direction.Is(1, 0, 0, 0));
  EXPECT_EQ(m.axis.kind, -1);
  EXPECT_TRUE(m.IsTrivial() && m.IsTranslation() && m.IsSimple());

  // The kind tag travels with the axis in every copy (Ray's own copy constructor drops it).
  m.angle = 0.5;
  m.axis = Ray(1, 2, 3, 0, 0, 1);
  m.axis.kind = 4;
  m.translation.Set(1, 0, 0);
  const Movement copy(m);
  Movement assigned;
  assigned = m;
  Movement copied;
  copied.Copy(m);
  for (Movement const* c :
       {&copy, static_cast<Movement const*>(&assigned), static_cast<Movement const*>(&copied)}) {
    EXPECT_EQ(c->angle, 0.5);
    EXPECT_EQ(c->axis.kind, 4);
    EXPECT_TRUE(c->axis.origin.Is(1, 2, 3, 0));
    EXPECT_TRUE(c->translation.Is(1, 0, 0, 0));
  }

  EXPECT_FALSE(m.IsTrivial());
  EXPECT_FALSE(m.IsTranslation());
  EXPECT_FALSE(m.IsSimple());  // a rotation and a translation
  m.translation.SetAll(0);
  EXPECT_TRUE(m.IsSimple());  // a pure rotation
  m.angle = 5e-11;
  m.translation.Set(0, 0, 3);
  EXPECT_TRUE(m.IsTranslation() && m.IsSimple() && !m.IsTrivial());

  m.Reset();
  EXPECT_EQ(m.angle, 0);
  EXPECT_TRUE(m.axis.direction.Is(1, 0, 0, 0));
  EXPECT_TRUE(m.axis.origin.Is(1, 2, 3, 0));  // the axis point stays
  EXPECT_TRUE(m.IsTrivial());
}

TEST(Movement, WorkedCases) {
  Movement m;
  m.angle = Qz::kHalfPi;
  m.axis = Ray(1, 0, 0, 0, 0, 1);
  m.translation.Set(0, 0, 5);
  SMat p(2, 0, 0);
  m.MovePoint(p);
  EXPECT_TRUE(NearAbs(p, SMat(1, 1, 5), 1e-14));
  double q[3] = {2, 0, 0};
  m.MovePoint(q);
  EXPECT_TRUE(NearAbs(SMat(q), SMat(1, 1, 5), 1e-14));
  m.MovePoint(static_cast<double*>(nullptr));  // nothing to move

  // A translation alone moves the origin by the same vector, globally and locally, on the
  // identity frame; on a frame turned a quarter about z the local one is turned too.
  Movement t;
  t.translation.Set(1, 2, 3);
  Frame f, g;
  t.Move(f);
  t.MoveLoc(g);
  EXPECT_TRUE(NearAbs(f.origin, SMat(1, 2, 3), 0));
  EXPECT_TRUE(NearAbs(g.origin, SMat(1, 2, 3), 0));
  Frame turned;
  turned.Rotate(Qz::kHalfPi, 2);
  t.MoveLoc(turned);
  EXPECT_TRUE(NearAbs(turned.origin, SMat(-2, 1, 3), 1e-14));
}

TEST(Movement, MatchesAngleAxisAboutALine) {
  QzTest::Rng rng(4301);
  frametest::RandomFrames frames(4302);
  for (int k = 0; k < 200; ++k) {
    const Movement m = RandomMovement(rng);
    SCOPED_TRACE(Describe(m));
    const Eigen::Isometry3d move = Oracle(m);

    const SMat p = rng.Point();
    SMat got = p;
    m.MovePoint(got);
    EXPECT_TRUE(NearAbs(got, motiontest::S(move * ToEigen(p)), 1e-12)) << "point " << Full(p);

    SMat v = rng.Unit();
    const Eigen::Vector3d want = move.linear() * ToEigen(v);
    m.MoveVect(v);
    EXPECT_TRUE(NearAbs(v, motiontest::S(want), 1e-14));

    // Global motion: the frame's map composed after the movement.
    const Frame f = frames.Next();
    Frame moved = f;
    m.Move(moved);
    EXPECT_FRAME_NEAR(moved, frametest::FromIso(move * frametest::Iso(f)), 1e-12);

    // Local motion: translation along the frame's axes, then the turn about the direction
    // read in the frame, through the moved origin.
    Frame local = f;
    m.MoveLoc(local);
    const Eigen::Isometry3d want_local = frametest::Iso(f) *
                                         Eigen::Translation3d(ToEigen(m.translation)) *
                                         Eigen::AngleAxisd(m.angle, ToEigen(m.axis.direction));
    EXPECT_FRAME_NEAR(local, frametest::FromIso(want_local), 1e-12);
  }
}

// No turn happens for an angle of at most 1e-10 or an axis with no direction; the
// translation still acts, and nothing becomes NaN.
TEST(Movement, DegenerateTurnsOnlyTranslate) {
  struct Row {
    char const* why;
    double angle;
    SMat direction;
  };
  const Row rows[] = {
      {"angle below the threshold", 5e-11, SMat(0, 0, 1)},
      {"zero axis direction", 1.0, SMat(0, 0, 0)},
      {"zero angle, zero direction", 0.0, SMat(0, 0, 0)},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.why);
    Movement m;
    m.angle = r.angle;
    m.axis.origin.Set(3, -1, 2);
    m.axis.direction = r.direction;
    m.translation.Set(1, 2, 3);
    SMat p(4, 5, 6);
    m.MovePoint(p);
    EXPECT_TRUE(NearAbs(p, SMat(5, 7, 9), 0));
    Frame f;
    f.SetOrigin(1, 1, 1);
    Frame g = f;
    m.Move(f);
    m.MoveLoc(g);
    EXPECT_FRAME_NEAR(
        f, frametest::FromIso(Eigen::Translation3d(2, 3, 4) * Eigen::Isometry3d::Identity()),
        1e-15);
    EXPECT_FRAME_NEAR(g, f, 1e-15);
    SMat v(1, 0, 0);
    m.MoveVect(v);
    if (r.direction == 0.0) {
      EXPECT_TRUE(v.Is(1, 0, 0, 0));
    }
    EXPECT_TRUE(motiontest::Finite(v));
  }
}

// Moving the frame's local coordinates by the movement made local equals converting the
// globally moved point to the frame. The translation is a vector: converting it as a point
// would be off by A^T origin for every frame off the global origin.
TEST(Movement, MakeLocalCommutesWithToLocal) {
  QzTest::Rng rng(4303);
  frametest::RandomFrames frames(4304);
  for (int k = 0; k < 200; ++k) {
    const Movement m = RandomMovement(rng);
    const Frame f = frames.Next();
    SCOPED_TRACE(Describe(m) + "\n" + f.ToString());
    Movement local = m;
    local.MakeLocal(f);
    const SMat p = rng.Point();
    SMat global = p;
    m.MovePoint(global);
    f.ToLocal(global);
    SMat q = p;
    f.ToLocal(q);
    local.MovePoint(q);
    EXPECT_TRUE(NearAbs(q, global, 1e-11)) << "point " << Full(p);
    // Vectors alike: the direction of the axis is converted as a vector.
    SMat v = rng.Unit();
    SMat gv = v;
    m.MoveVect(gv);
    f.ToLocalVector(gv);
    f.ToLocalVector(v);
    local.MoveVect(v);
    EXPECT_TRUE(NearAbs(v, gv, 1e-13));
  }
}

// --- TransformParametric --------------------------------------------------------------------

TEST(TransformParametric, WorkedCaseAndCopies) {
  TransformParametric tp;
  EXPECT_EQ(tp.dimension, 3);
  EXPECT_EQ(TransformParametric(2).dimension, 2);
  tp.angle = Qz::kHalfPi;
  tp.centre[0] = tp.centre[1] = 1;
  tp.scale[0] = 2;
  Point2D p(1, 2);
  tp.Transform(p);
  EXPECT_TRUE(NearAbs(p.x, -1, 1e-14));
  EXPECT_TRUE(NearAbs(p.y, 1, 1e-14));
  double xy[2] = {1, 2};
  tp.Transform(xy);
  EXPECT_TRUE(NearAbs(xy[0], -1, 1e-14) && NearAbs(xy[1], 1, 1e-14));
  tp.Transform(static_cast<double*>(nullptr));

  // The copy constructor and Copy take scale, centre and dimension only.
  tp.translation.Set(1, 2, 3);
  tp.axis.kind = 9;
  tp.dimension = 2;
  const TransformParametric copy(tp);
  EXPECT_EQ(copy.angle, 0);
  EXPECT_TRUE(copy.translation == 0.0);
  EXPECT_EQ(copy.axis.kind, -1);
  EXPECT_EQ(copy.scale[0], 2);
  EXPECT_EQ(copy.centre[1], 1);
  EXPECT_EQ(copy.dimension, 2);
  TransformParametric kept;
  kept.angle = 0.25;
  kept.Copy(tp);
  EXPECT_EQ(kept.angle, 0.25);
  EXPECT_TRUE(kept.translation == 0.0);
  EXPECT_EQ(kept.scale[0], 2);
  EXPECT_EQ(kept.dimension, 2);
  // operator= copies everything.
  TransformParametric all;
  all = tp;
  EXPECT_EQ(all.angle, tp.angle);
  EXPECT_TRUE(all.translation.Is(1, 2, 3, 0));
  EXPECT_EQ(all.axis.kind, 9);
  EXPECT_EQ(all.scale[0], 2);
  EXPECT_EQ(all.dimension, 2);
}

TEST(TransformParametric, MatchesScaledTurnAboutTheCentre) {
  QzTest::Rng rng(4305);
  for (int k = 0; k < 200; ++k) {
    TransformParametric tp;
    tp.angle = rng.U(-7, 7);
    tp.translation = rng.Point();
    for (int i = 0; i < 3; ++i) {
      tp.scale[i] = rng.U(-3, 3);
      tp.centre[i] = rng.U(-10, 10);
    }
    const Eigen::Vector2d p(rng.U(-10, 10), rng.U(-10, 10));
    const Eigen::Vector2d c(tp.centre[0], tp.centre[1]);
    const Eigen::Vector2d t(tp.translation.x, tp.translation.y);
    const Eigen::Vector2d want = c + Eigen::Vector2d(tp.scale[0], tp.scale[1]).asDiagonal() *
                                         (Eigen::Rotation2Dd(tp.angle) * (p + t - c));
    Point2D q(p.x(), p.y());
    tp.Transform(q);
    EXPECT_TRUE(NearAbs(q.x, want.x(), 1e-12)) << "angle " << Full(tp.angle);
    EXPECT_TRUE(NearAbs(q.y, want.y(), 1e-12)) << "angle " << Full(tp.angle);
  }
}

// --- TransformParametric XML ----------------------------------------------------------------

// The numbers of the child `name` of "TP" below the root, as written.
std::string StoredText(PCExBase& ctx, char const* name) {
  return ctx.GetCurElem().SelectSingleNode("TP").SelectSingleNode(name).GetText();
}

int Count(std::string const& text) {
  std::istringstream in(text);
  int n = 0;
  for (double v; in >> v;) ++n;
  return n;
}

std::string TempPath(char const* what) {
  return (std::filesystem::temp_directory_path() /
          ("zumbra_tp_" + std::string(what) + "_" + std::to_string(getpid()) + ".xml"))
      .string();
}

TEST(TransformParametricXml, RoundTripThroughAFile) {
  for (unsigned char dim : {2, 3}) {
    SCOPED_TRACE("dimension " + std::to_string(dim));
    TransformParametric tp(dim);
    double const scale[3] = {0.1, 2.5e-7, 1.0 / 3};
    double const centre[3] = {-4.25, 1e300, 7};
    std::copy(scale, scale + 3, tp.scale);
    std::copy(centre, centre + 3, tp.centre);
    tp.angle = 1.5;
    const std::string path = TempPath("round");
    {
      PCExBase out(PCExBase::eStoring);
      tp.PersistXML(out);
      EXPECT_EQ(Count(StoredText(out, "Sc")), dim);
      EXPECT_EQ(Count(StoredText(out, "Cr")), dim);
      ASSERT_TRUE(out.SaveFile(path.c_str()));
    }
    PCExBase in(PCExBase::eLoading);
    ASSERT_TRUE(in.LoadFile(path.c_str()));
    std::filesystem::remove(path);
    TransformParametric back(dim);
    back.PersistXML(in);
    for (int i = 0; i < dim; ++i) {
      EXPECT_EQ(back.scale[i], scale[i]) << i;
      EXPECT_EQ(back.centre[i], centre[i]) << i;
    }
    // A planar transform neither stores nor reads its third components.
    if (dim == 2) {
      EXPECT_EQ(back.scale[2], 1);
      EXPECT_EQ(back.centre[2], 0);
    }
    EXPECT_EQ(back.angle, 0);  // the movement part is not stored
  }
}

// Loading changes only what is there in full: no "TP", a short or damaged "Sc" or "Cr", and
// dimensions that ask for no data or for more than three doubles.
TEST(TransformParametricXml, LoadingTakesOnlyCompleteData) {
  struct Row {
    char const* why;
    char const* xml;
    unsigned char dim;
    double scale[3];
    double centre[3];
  };
  const Row rows[] = {
      {"no TP", "<Zumbra><Fr/></Zumbra>", 3, {1, 1, 1}, {0, 0, 0}},
      {"short scale, full centre",
       "<Zumbra><TP><Sc>2 3</Sc><Cr>4 5 6</Cr></TP></Zumbra>",
       3,
       {1, 1, 1},
       {4, 5, 6}},
      {"damaged centre",
       "<Zumbra><TP><Sc>2 3 4</Sc><Cr>4 x 6</Cr></TP></Zumbra>",
       3,
       {2, 3, 4},
       {0, 0, 0}},
      {"non-finite scale",
       "<Zumbra><TP><Sc>2 inf 4</Sc><Cr>1 2 3</Cr></TP></Zumbra>",
       3,
       {1, 1, 1},
       {1, 2, 3}},
      {"no Cr", "<Zumbra><TP><Sc>2 3 4</Sc></TP></Zumbra>", 3, {2, 3, 4}, {0, 0, 0}},
      {"planar reads two",
       "<Zumbra><TP><Sc>2 3 4</Sc><Cr>5 6 7</Cr></TP></Zumbra>",
       2,
       {2, 3, 1},
       {5, 6, 0}},
      {"dimension 0 reads nothing",
       "<Zumbra><TP><Sc>2 3 4</Sc><Cr>5 6 7</Cr></TP></Zumbra>",
       0,
       {1, 1, 1},
       {0, 0, 0}},
      {"dimension 9 reads three",
       "<Zumbra><TP><Sc>2 3 4 5</Sc><Cr>5 6 7</Cr></TP></Zumbra>",
       9,
       {2, 3, 4},
       {5, 6, 7}},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.why);
    PCExBase in(PCExBase::eLoading);
    ASSERT_TRUE(in.LoadString(r.xml));
    TransformParametric tp(r.dim);
    tp.PersistXML(in);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(tp.scale[i], r.scale[i]) << i;
      EXPECT_EQ(tp.centre[i], r.centre[i]) << i;
    }
    EXPECT_STREQ(in.GetCurElem().GetName(), "Zumbra");  // back where it started
  }
}

TEST(TransformParametricXml, StoringNeverReadsPastTheThreeDoubles) {
  for (unsigned char dim : {0, 1, 3, 4, 255}) {
    SCOPED_TRACE("dimension " + std::to_string(dim));
    TransformParametric tp(dim);
    PCExBase out(PCExBase::eStoring);
    tp.PersistXML(out);
    int const want = dim < 3 ? dim : 3;
    EXPECT_EQ(Count(StoredText(out, "Sc")), want);
    EXPECT_EQ(Count(StoredText(out, "Cr")), want);
    EXPECT_STREQ(out.GetCurElem().GetName(), "Zumbra");
  }
  // Neither storing nor loading: nothing happens.
  PCExBase none(PCExBase::eNone);
  TransformParametric tp;
  tp.PersistXML(none);
  EXPECT_TRUE(none.GetCurElem().SelectSingleNode("TP").IsNull());
}

}  // namespace
