// Ray: XML element through a file, loading partial or broken documents, the viewer dump read
// back from the recording viewer, 2D forms and the plane equation.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "common/testing.h"
#include <zumbra/lines/plane.h>
#include <zumbra/lines/ray.h>
#include <zumbra/suite/base/pcexbase.h>
#include <zumbra/suite/planix/ray2d.h>
#include <zumbra/suite/planix/recordingviewer.h>

using Qz::PCExBase;
using Qz::Ray;
using Qz::SMat;

namespace {

// Uses ==, so there is no tolerance: -0 equals 0, while a NaN component makes the result false
// even against itself.
bool Exactly(SMat const& a, SMat const& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The name is fixed, so every run writes the same file, and the caller removes it when done.
std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

// The ray comes in by value, so the caller's copy keeps its numbers and each table row begins from
// the same state. The result of LoadString is not looked at, because rows with broken XML come
// through here too: PersistXML must then leave the ray as it was.
Ray LoadFrom(const std::string& xml, Ray start) {
  PCExBase ctx(PCExBase::eLoading);
  ctx.LoadString(xml);
  start.PersistXML(ctx);
  return start;
}

}  // namespace

TEST(RayXml, RoundTripThroughAFile) {
  QzTest::Rng gen(99);
  std::uniform_real_distribution<double> u(-1e6, 1e6);
  const std::string path = TempPath("zumbra_ray_roundtrip.xml");
  for (int i = 0; i < 20; ++i) {
    Ray r(u(gen), u(gen), u(gen), u(gen), u(gen), u(gen));
    if (i == 0) r.Invalidate();  // an invalid ray is stored and read as it is
    PCExBase out(PCExBase::eStoring);
    r.PersistXML(out);
    ASSERT_TRUE(out.SaveFile(path.c_str()));

    PCExBase in(PCExBase::eLoading);
    ASSERT_TRUE(in.LoadFile(path.c_str()));
    // Starts with numbers that differ from the stored ones, so a load that wrote nothing would
    // fail the comparison below.
    Ray back(9, 9, 9, 0, 0, 1);
    back.PersistXML(in);
    // Exact equality means that the decimal text in the file has to carry enough digits to give
    // back the same double, up to 17 significant ones.
    EXPECT_TRUE(Exactly(back.origin, r.origin)) << i;
    EXPECT_TRUE(Exactly(back.direction, r.direction)) << i;
  }
  std::remove(path.c_str());
}

TEST(RayXml, ElementLayout) {
  PCExBase out(PCExBase::eStoring);
  Ray(1, 2, 3, 0, 0, 1).PersistXML(out);
  PCExBase in(PCExBase::eLoading);
  ASSERT_TRUE(in.LoadString(out.SaveString()));
  const Qz::PCElement ll = in.GetCurElem().SelectSingleNode("Ll");
  ASSERT_TRUE(ll);
  ASSERT_EQ(ll.GetChildCount("Lc"), 1);
  ASSERT_EQ(ll.GetChildCount("Dr"), 1);
  EXPECT_EQ(ll.SelectSingleNode("Lc").GetChildCount("D3"), 1);
  EXPECT_EQ(ll.SelectSingleNode("Dr").GetChildCount("D3"), 1);
  // Origin first, then direction.
  const std::string text = out.SaveString();
  // A missing Lc tag would make find return npos, the largest value, and fail here. A missing Dr
  // tag would pass this line but is caught by the child counts above.
  EXPECT_LT(text.find("<Lc>"), text.find("<Dr>"));
}

// Origin and direction are read independently. A part is replaced when its D3 item holds three
// finite numbers; otherwise all three of its old components stay, as in "nan 2 3", where the good
// 2 and 3 are dropped as well.
TEST(RayXml, PartialOrBrokenElementsLeaveTheirPartAlone) {
  const Ray start(7, 8, 9, 0, 1, 0);
  struct Row {
    const char* why;
    const char* xml;
    SMat origin, direction;
  };
  // The start ray and the documents share no part: origin (7, 8, 9) against (1, 2, 3), direction
  // (0, 1, 0) against (0, 0, 1). Each expected value therefore tells whether that part was loaded
  // or kept.
  const Row rows[] = {
      {"complete",
       "<Zumbra><Ll><Lc><D3>1 2 3</D3></Lc><Dr><D3>0 0 1</D3></Dr></Ll></Zumbra>",
       {1, 2, 3},
       {0, 0, 1}},
      {"no direction", "<Zumbra><Ll><Lc><D3>1 2 3</D3></Lc></Ll></Zumbra>", {1, 2, 3}, {0, 1, 0}},
      {"no origin", "<Zumbra><Ll><Dr><D3>0 0 1</D3></Dr></Ll></Zumbra>", {7, 8, 9}, {0, 0, 1}},
      {"empty line element", "<Zumbra><Ll/></Zumbra>", {7, 8, 9}, {0, 1, 0}},
      {"no line element", "<Zumbra><Xx/></Zumbra>", {7, 8, 9}, {0, 1, 0}},
      {"two numbers only",
       "<Zumbra><Ll><Lc><D3>1 2</D3></Lc><Dr><D3>0 0 1</D3></Dr></Ll></Zumbra>",
       {7, 8, 9},
       {0, 0, 1}},
      {"words for numbers",
       "<Zumbra><Ll><Lc><D3>a b c</D3></Lc><Dr><D3>0 0 1</D3></Dr></Ll></Zumbra>",
       {7, 8, 9},
       {0, 0, 1}},
      {"not a number",
       "<Zumbra><Ll><Lc><D3>nan 2 3</D3></Lc><Dr><D3>inf 0 1</D3></Dr></Ll></Zumbra>",
       {7, 8, 9},
       {0, 1, 0}},
      {"vector without its item", "<Zumbra><Ll><Lc>1 2 3</Lc></Ll></Zumbra>", {7, 8, 9}, {0, 1, 0}},
      {"not XML at all", "<Zumbra><Ll><Lc><D3>1 2 3", {7, 8, 9}, {0, 1, 0}},
      {"empty text", "", {7, 8, 9}, {0, 1, 0}},
  };
  for (const Row& row : rows) {
    const Ray got = LoadFrom(row.xml, start);
    EXPECT_TRUE(Exactly(got.origin, row.origin)) << row.why;
    EXPECT_TRUE(Exactly(got.direction, row.direction)) << row.why;
  }
}

TEST(RayXml, ChildIndexPicksTheLine) {
  PCExBase out(PCExBase::eStoring);
  Ray(1, 0, 0, 1, 0, 0).PersistXML(out);
  Ray(2, 0, 0, 0, 1, 0).PersistXML(out);
  PCExBase in(PCExBase::eLoading);
  ASSERT_TRUE(in.LoadString(out.SaveString()));
  // The index counts from 0, so 1 selects the second of the two sibling elements written through
  // the same storing context.
  in.SetChildIndex(1);
  Ray second;
  second.PersistXML(in);
  EXPECT_TRUE(Exactly(second.origin, SMat(2, 0, 0)));
  EXPECT_TRUE(Exactly(second.direction, SMat(0, 1, 0)));

  // A context that neither stores nor loads must leave the ray untouched.
  PCExBase neither(PCExBase::eNone);
  Ray r(3, 3, 3, 1, 0, 0);
  r.PersistXML(neither);
  EXPECT_TRUE(Exactly(r.origin, SMat(3, 3, 3)));
}

// --- the dump ----------------------------------------------------------------------------

namespace {

SMat At(Qz::RecordingSection::Vec3 const& v) {
  return {v[0], v[1], v[2]};
}

// The expected name keeps the low 32 bits of the address, as eight zero-padded hex digits: an
// object at 0x7ffd12345678 gives "Ray 12345678".
std::string NameOf(const void* p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "Ray %08x",
                static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)));
  return buf;
}

}  // namespace

TEST(RayDump, ArrowPointsIndicesAndName) {
  Qz::RecordingViewer viewer;
  Ray r(1, 2, 3, 0, 0, 1);
  // Length 10 from parameter 0 puts the tip at z = 3 + 10 = 13. The barbs sit a tenth of the
  // length behind it, at z = 12, one on each side of the shaft.
  Qz::ISection* s = r.CreateDump(10, 0);
  ASSERT_NE(s, nullptr);
  Qz::RecordingSection* rec = viewer.LastCreated();
  ASSERT_EQ(static_cast<Qz::ISection*>(rec), s);
  EXPECT_EQ(rec->Kind(), Qz::kSectionLines);
  EXPECT_EQ(rec->Name(), NameOf(&r));
  ASSERT_EQ(rec->Points().size(), 4u);
  SMat across;
  r.direction.GetAnyOrthoVect(across);
  const SMat want[4] = {
      {1, 2, 3}, {1, 2, 13}, SMat(1, 2, 12) + 0.1 * across, SMat(1, 2, 12) - 0.1 * across};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(At(rec->Points()[k]).Dist(want[k]), 0, 1e-14) << k;
  EXPECT_NEAR(across.Prod(r.direction), 0, 1e-15);
  // Read in order, the indices draw the arrow in one stroke: start to tip, out to one barb, back
  // to the tip, out to the other. That is why the tip, point 1, appears twice.
  EXPECT_EQ(rec->Indices(), (std::vector<Qz::LONG>{0, 1, 2, 1, 3}));
  // CreateDump hands its caller one reference. The recording viewer keeps the section object
  // itself, so the count can still be read after the last Release.
  s->Release();
  EXPECT_EQ(rec->RefCount(), 0u);
}

TEST(RayDump, StartShiftsTheWholeArrow) {
  Qz::RecordingViewer viewer;
  Ray r(0, 0, 0, 1, 0, 0);
  // Length 2 from parameter -1 runs from x = -1 to x = 1, and the barbs lie 2 / 10 behind the tip,
  // at 0.8.
  Qz::ISection* s = r.CreateDump(2, -1);
  ASSERT_NE(s, nullptr);
  const auto& pts = viewer.LastCreated()->Points();
  EXPECT_NEAR(pts[0][0], -1, 1e-15);
  EXPECT_NEAR(pts[1][0], 1, 1e-15);
  // The barbs stay just behind the tip.
  EXPECT_NEAR(pts[2][0], 0.8, 1e-15);
  EXPECT_NEAR(pts[3][0], 0.8, 1e-15);
  s->Release();
}

TEST(RayDump, DpShowsWithThisRayAsOwner) {
  Qz::RecordingViewer viewer;
  Ray r(1, 1, 1, 0, 1, 0);
  r.Dp(5, 0);
  ASSERT_EQ(viewer.Shows().size(), 1u);
  const auto& show = viewer.Shows().back();
  EXPECT_EQ(show.owner, reinterpret_cast<std::uintptr_t>(&r));
  EXPECT_TRUE(show.push3D);
  // The depth noted while the section was being shown is 1; the next line checks that the push was
  // undone before Dp returned.
  EXPECT_EQ(show.pushDepth, 1);
  EXPECT_EQ(Qz::theStatePlanix.GetPushDepth(), 0) << "the stream is popped";
  ASSERT_NE(show.section, nullptr);
  EXPECT_EQ(show.section->Points().size(), 4u);
  EXPECT_EQ(show.section->RefCount(), 0u) << "Dp releases its dump";
}

TEST(RayDump, MissingPiecesEndQuietly) {
  Ray r(1, 1, 1, 0, 1, 0);
  // CreateDump takes no viewer argument and works with the one alive at the time, so this call
  // must come before the blocks below. Each block has its own viewer, so a failure set in one does
  // not reach the next.
  EXPECT_EQ(r.CreateDump(1, 0), nullptr) << "no viewer";
  r.Dp();
  {
    Qz::RecordingViewer viewer;
    viewer.SetCreateFails(true);
    EXPECT_EQ(r.CreateDump(1, 0), nullptr);
  }
  {
    Qz::RecordingViewer viewer;
    // Without the point set there is nothing to draw, so the section that was already created has
    // to be given back.
    viewer.HideInterface(Qz::IID_IPointSet);
    EXPECT_EQ(r.CreateDump(1, 0), nullptr);
    EXPECT_EQ(viewer.LastCreated()->RefCount(), 0u) << "the section is released";
    r.Dp();
    EXPECT_TRUE(viewer.Shows().empty());
  }
  {
    Qz::RecordingViewer viewer;
    viewer.HideInterface(Qz::IID_IIndexList);
    Qz::ISection* s = r.CreateDump(1, 0);
    ASSERT_NE(s, nullptr) << "the index list is optional";
    EXPECT_EQ(viewer.LastCreated()->Points().size(), 4u);
    EXPECT_TRUE(viewer.LastCreated()->Indices().empty());
    s->Release();
  }
  {
    // A zero direction has no vector across it: the arrow collapses instead of throwing.
    Qz::RecordingViewer viewer;
    Ray zero(4, 5, 6, 1, 0, 0);
    zero.Invalidate();
    Qz::ISection* s = nullptr;
    EXPECT_NO_THROW(s = zero.CreateDump(3, 0));
    ASSERT_NE(s, nullptr);
    // With a zero direction the tip, 3 * 0 away, and both barbs fall on the origin.
    for (const auto& p : viewer.LastCreated()->Points()) EXPECT_TRUE(Exactly(At(p), SMat(4, 5, 6)));
    s->Release();
  }
}

// --- 2D forms and the plane equation -----------------------------------------------------

TEST(RayProjection, CoordinatePairs) {
  const Ray r(1, 2, 3, 0, 3, 4);
  Qz::Ray2D out;
  // The two indices name the coordinates that become x and y of the 2D line: 1 and 2 take y and z,
  // so the origin is (2, 3).
  ASSERT_TRUE(r.Project(1, 2, out));
  EXPECT_DOUBLE_EQ(out.origin.x, 2);
  EXPECT_DOUBLE_EQ(out.origin.y, 3);
  EXPECT_NEAR(out.direction.x, 0.6, 1e-15);
  EXPECT_NEAR(out.direction.y, 0.8, 1e-15);
  // Now z comes first and x second. The direction (0.8, 0) is shorter than 1 and is normalised
  // again to (1, 0).
  ASSERT_TRUE(r.Project(2, 0, out));
  EXPECT_DOUBLE_EQ(out.origin.x, 3);
  EXPECT_DOUBLE_EQ(out.direction.x, 1);
  EXPECT_FALSE(r.Project(0, 0, out)) << "the line is normal to the x axis";
  Qz::Ray2D untouched;
  untouched.origin.Set(5, 5);
  EXPECT_FALSE(r.Project(0, 3, untouched));
  EXPECT_DOUBLE_EQ(untouched.origin.x, 5);

  Qz::Point2D p;
  // The parameter is (6 - 2) / 0.6 = 20 / 3, hence z = 3 + 0.8 * 20 / 3 = 25 / 3. The two other
  // coordinates come out in cyclic order after the fixed one.
  ASSERT_TRUE(r.Get2DPoint(6.0, 1, p));  // y = 6 is reached at (1, 6, 25/3)
  EXPECT_NEAR(p.x, 25.0 / 3, 1e-14);     // z, then x
  EXPECT_NEAR(p.y, 1, 1e-14);
  // x stays 1 along this line, so 6 is out of reach.
  EXPECT_FALSE(r.Get2DPoint(6.0, 0, p));
}

TEST(RayPlaneEquation, FromAndToTheEquation) {
  Ray r;
  // The constant stands on the same side as the normal: 2z - 4 = 0 gives the plane z = 2, and the
  // normal is scaled to length 1.
  ASSERT_TRUE(r.PlaneFromEquation(Qz::PlaneEqn(0, 0, 2, -4)));
  EXPECT_TRUE(Exactly(r.origin, SMat(0, 0, 2)));
  EXPECT_TRUE(Exactly(r.direction, SMat(0, 0, 1)));
  const Ray before = r;
  EXPECT_FALSE(r.PlaneFromEquation(Qz::PlaneEqn(0, 0, 0, 1)));
  EXPECT_TRUE(r.IsSame(before));

  QzTest::Rng gen(5);
  std::uniform_real_distribution<double> u(-10, 10);
  for (int i = 0; i < 50; ++i) {
    const Ray plane(u(gen), u(gen), u(gen), u(gen), u(gen), u(gen));
    Qz::PlaneEqn e;
    plane.GetPlaneEquation(e);
    Ray back;
    ASSERT_TRUE(back.PlaneFromEquation(e));
    EXPECT_TRUE(back.direction.IsSame(plane.direction, 1e-15));
    // The equation does not remember which point of the plane was the origin, so the two origins
    // may differ. What must vanish is their offset along the normal.
    EXPECT_NEAR(plane.direction.Prod(back.origin - plane.origin), 0, 1e-12) << "on the plane";
  }
}
