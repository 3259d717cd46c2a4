// Frame output: the exact text forms, XML round trips through a file, and the dump as the
// recording viewer receives it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <zumbra/suite/base/pcexbase.h>
#include <zumbra/suite/planix/recordingviewer.h>
#include <zumbra/suite/planix/state.h>

#include "frames/frame_testutil.h"

using Qz::Frame;
using Qz::PCExBase;
using Qz::SMat;
using namespace frametest;

// --- text -----------------------------------------------------------------------------------

TEST(FrameText, ExactForms) {
  // With both switches on, the text has the "Frame: " label and a closing newline; the first
  // switch drops the label, the second the newline.
  Frame id;
  EXPECT_EQ(id.ToString(), "Frame: Identity\n");
  EXPECT_EQ(id.ToString(false, false), "Identity");
  EXPECT_EQ(id.ToString(true, false), "Frame: Identity");

  // With the axes still the identity's, the text stays on one line: the origin to four decimals
  // and the word Identity in place of the axes.
  Frame moved;
  moved.SetOrigin(1, 2, 3);
  EXPECT_EQ(moved.ToString(), "Frame: Loctn:   1.0000    2.0000    3.0000 Orient: Identity\n");
  EXPECT_EQ(moved.ToString(false, false), "Loctn:   1.0000    2.0000    3.0000 Orient: Identity");

  Frame turned;
  turned.SetOrigin(1.5, -2, 0);
  // In doubles cos(pi/2) is about 6e-17, and a tiny negative residue would print as -0.0000, so
  // the two turned axes are overwritten below.
  turned.Rotate(Qz::kHalfPi, 2);
  turned.axes[0].Set(0, 1, 0);  // print exact zeros
  turned.axes[1].Set(-1, 0, 0);
  // Vectors read downwards: the rows are x, y and z, so axis 0 = (0, 1, 0) fills the second column
  // and axis 1 = (-1, 0, 0) the third.
  const std::string table =
      "Location              Axis 0     \t        Axis 1               Axis 2\n"
      "        1.5000            0.0000           -1.0000            0.0000\n"
      "       -2.0000            1.0000            0.0000            0.0000\n"
      "        0.0000            0.0000            0.0000            1.0000\n";
  EXPECT_EQ(turned.ToString(), "Frame: " + table);
  EXPECT_EQ(turned.ToString(false, false), table);  // the newline flag does not apply
}

// --- XML ------------------------------------------------------------------------------------

namespace {

// Takes a non-const frame because the same PersistXML both stores and loads, depending on the mode
// of the context.
std::string Stored(Frame& f) {
  PCExBase out(PCExBase::eStoring);
  f.PersistXML(out);
  return out.SaveString();
}

// The frame comes by value, so the caller's stays untouched; its old content reveals which parts
// the XML left alone. The load check is an EXPECT because a gtest ASSERT cannot return from a
// function with a result.
Frame Loaded(std::string const& xml, Frame into) {
  PCExBase in(PCExBase::eLoading);
  EXPECT_TRUE(in.LoadString(xml)) << xml;
  into.PersistXML(in);
  return into;
}

}  // namespace

TEST(FrameXml, RoundTripThroughAFile) {
  RandomFrames rnd(30);
  const auto path = (std::filesystem::temp_directory_path() / "zumbra_frame_xml_test.xml").string();
  for (int k = 0; k < 10; ++k) {
    Frame f = rnd.Next();
    SCOPED_TRACE("f " + f.ToString());
    if (k == 0) f.ResetOrientation();  // only the origin is written
    PCExBase out(PCExBase::eStoring);
    f.PersistXML(out);
    // Every pass reuses one path, so after a failed save the load would read the frame of the pass
    // before; the ASSERT stops the test first.
    ASSERT_TRUE(out.SaveFile(path.c_str()));

    PCExBase in(PCExBase::eLoading);
    ASSERT_TRUE(in.LoadFile(path.c_str()));
    Frame back = rnd.Next();  // whatever it held before
    back.PersistXML(in);
    // The tolerance leaves room for rounding only, so the written digits must bring the doubles
    // back, and the third axis must follow from the two stored ones.
    EXPECT_FRAME_NEAR(back, f, 1e-15);
    EXPECT_TRUE(back.GetOrientation());
  }
  std::filesystem::remove(path);
}

TEST(FrameXml, WhatIsWritten) {
  Frame id;
  EXPECT_EQ(Stored(id).find("Fr"), std::string::npos);  // the identity writes nothing

  Frame moved;
  moved.SetOrigin(5, 0, 0);
  const std::string onlyOrigin = Stored(moved);
  EXPECT_NE(onlyOrigin.find("<Fr>"), std::string::npos);
  EXPECT_NE(onlyOrigin.find("<O>"), std::string::npos);
  EXPECT_EQ(onlyOrigin.find("A0"), std::string::npos);
  EXPECT_EQ(onlyOrigin.find("A1"), std::string::npos);

  Frame turned;
  // A turn about axis 0 leaves that axis at (1, 0, 0), yet A0 is still expected: once the
  // orientation is not the identity, both axes are written.
  turned.Rotate(0.5, 0);
  const std::string full = Stored(turned);
  EXPECT_NE(full.find("A0"), std::string::npos);
  EXPECT_NE(full.find("A1"), std::string::npos);
  EXPECT_EQ(full.find("A2"), std::string::npos);  // rebuilt on loading
}

TEST(FrameXml, LoadingPartsAndMalformedElements) {
  RandomFrames rnd(31);
  // No "Fr": the identity.
  Frame f = Loaded("<Zumbra/>", rnd.Next());
  // A missing "Fr" resets the frame instead of keeping the random one passed in, which matches the
  // identity writing nothing.
  EXPECT_TRUE(f == Frame());

  // Stored with identity axes: they read back as the identity's into any frame.
  Frame moved;
  moved.SetOrigin(5, 6, 7);
  Frame g = Loaded(Stored(moved), rnd.Next());
  EXPECT_FRAME_NEAR(g, moved, 0);

  // A1 alone: A0 is the identity's, axis 1 is made orthogonal to it.
  Frame h = Loaded("<Zumbra><Fr><O>0 0 0</O><A1>0 0 2</A1></Fr></Zumbra>", rnd.Next());
  // The stored (0, 0, 2) is scaled to unit length, and axis 2 follows as (1, 0, 0) x (0, 0, 1) =
  // (0, -1, 0).
  EXPECT_VEC_NEAR(h.axes[0], SMat(1, 0, 0), 0);
  EXPECT_VEC_NEAR(h.axes[1], SMat(0, 0, 1), 0);
  EXPECT_VEC_NEAR(h.axes[2], SMat(0, -1, 0), 0);

  struct Row {
    const char* why;
    const char* xml;
  };
  // Each row pairs a good origin with axes that cannot be used as they stand: too few numbers, no
  // numbers, no second direction, no length, or not finite.
  const Row rows[] = {
      {"short axis", "<Zumbra><Fr><O>1 2 3</O><A0>1 2</A0><A1>0 1 0</A1></Fr></Zumbra>"},
      {"words for numbers", "<Zumbra><Fr><O>1 2 3</O><A0>a b c</A0></Fr></Zumbra>"},
      {"parallel axes", "<Zumbra><Fr><O>1 2 3</O><A0>0 0 1</A0><A1>0 0 5</A1></Fr></Zumbra>"},
      {"zero axes", "<Zumbra><Fr><O>1 2 3</O><A0>0 0 0</A0><A1>0 0 0</A1></Fr></Zumbra>"},
      {"infinite axis", "<Zumbra><Fr><O>1 2 3</O><A0>inf 0 0</A0></Fr></Zumbra>"},
  };
  // The origin must be taken even when the axes are damaged. Which axes result is left open; they
  // only have to form a valid right-handed frame.
  for (const Row& r : rows) {
    Frame x = Loaded(r.xml, rnd.Next());
    EXPECT_VEC_NEAR(x.origin, SMat(1, 2, 3), 0) << r.why;
    EXPECT_TRUE(x.IsValid()) << r.why << "\n" << x.ToString();
    EXPECT_TRUE(x.GetOrientation()) << r.why;
  }

  // A short origin leaves the origin as it was.
  Frame keep;
  keep.SetOrigin(9, 9, 9);
  // Two numbers are not applied in part: the result is (9, 9, 9), not (1, 2, 9).
  keep = Loaded("<Zumbra><Fr><O>1 2</O></Fr></Zumbra>", keep);
  EXPECT_VEC_NEAR(keep.origin, SMat(9, 9, 9), 0);
}

// --- dump -----------------------------------------------------------------------------------

TEST(FrameDump, WhatTheViewerReceives) {
  Frame f;
  f.SetOrigin(1, 2, 3);
  f.Rotate(Qz::kHalfPi, 2);
  {
    // The viewer receives dumps only while it is in scope, so the inner block matters: the checks
    // after it rely on no viewer being there.
    Qz::RecordingViewer viewer;
    // Taken before the dump, which must leave the push depth as it found it.
    const int depth = Qz::theStatePlanix.GetPushDepth();
    f.Dump(2, true, false);
    // An ASSERT, since back() on an empty list would be undefined.
    ASSERT_EQ(viewer.Shows().size(), 1u);
    const auto& show = viewer.Shows().back();
    EXPECT_EQ(show.owner, reinterpret_cast<std::uintptr_t>(&f));
    EXPECT_EQ(show.flag, -1);
    EXPECT_EQ(show.mode, 0);
    EXPECT_TRUE(show.push3D);
    EXPECT_EQ(Qz::theStatePlanix.GetPushDepth(), depth);

    const Qz::RecordingSection* s = viewer.LastShown();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Kind(), Qz::kSectionLines);
    ASSERT_EQ(s->Points().size(), 4u);
    // The first argument of Dump is the length of the drawn axes. Here the tips are (1, 4, 3),
    // (-1, 2, 3) and (1, 2, 5).
    const SMat want[4] = {f.origin, f.origin + 2 * f.axes[0], f.origin + 2 * f.axes[1],
                          f.origin + 2 * f.axes[2]};
    for (int k = 0; k < 4; ++k) {
      const auto& p = s->Points()[k];
      EXPECT_VEC_NEAR(SMat(p[0], p[1], p[2]), want[k], 1e-15) << k;
    }
    // Each -1 ends a line, so the list draws three segments from the shared point 0 to the tips 1,
    // 2 and 3.
    EXPECT_EQ(s->Indices(), (std::vector<Qz::LONG>{0, 1, -1, 0, 2, -1, 0, 3, -1}));
    ASSERT_EQ(s->Colors().size(), 4u);
    // One colour per point: black at the origin, then red, green and blue at the tips of axes 0, 1
    // and 2.
    const double colors[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int k = 0; k < 4; ++k)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(s->Colors()[k][c], colors[k][c]);
    EXPECT_EQ(s->ColorMode(), -1);
    char name[64];
    // The text of %p depends on the C library, so the expected name is built by the same call
    // rather than written out.
    std::snprintf(name, sizeof name, "Frame %p", static_cast<void*>(&f));
    EXPECT_EQ(s->Name(), name);
    EXPECT_EQ(s->RefCount(), 0u);  // the dump released what it made

    // Both switches are reversed against the first dump, and the flag goes from -1 to 0.
    f.Dump(1, false, true);
    EXPECT_EQ(viewer.Shows().back().flag, 0);
  }
  // Without a viewer nothing is made and nothing is shown.
  EXPECT_EQ(f.CreateDump(1), nullptr);
  f.Dump();
}

TEST(FrameDump, MissingInterfacesGiveNoSection) {
  const Qz::GUID* hidden[] = {&Qz::IID_IGeometry, &Qz::IID_IPointSet, &Qz::IID_IIndexList,
                              &Qz::IID_IVertexColors};
  // Hiding one interface at a time makes CreateDump give up at different stages of filling the
  // section.
  for (const Qz::GUID* iid : hidden) {
    Qz::RecordingViewer viewer;
    viewer.HideInterface(*iid);
    Frame f;
    EXPECT_EQ(f.CreateDump(1), nullptr);
    // A section was created before the missing interface was noticed, so the failing path has to
    // release it; a count above zero would be a leak.
    ASSERT_NE(viewer.LastCreated(), nullptr);
    EXPECT_EQ(viewer.LastCreated()->RefCount(), 0u);
    // Dump has to cope with the null section and show nothing.
    f.Dump();
    EXPECT_TRUE(viewer.Shows().empty());
  }
  // Here creation itself fails, so there is no section to release.
  Qz::RecordingViewer failing;
  failing.SetCreateFails(true);
  EXPECT_EQ(Frame().CreateDump(1), nullptr);
}

TEST(FrameDump, CreateDumpHandsOverOneReference) {
  Qz::RecordingViewer viewer;
  Frame f;
  Qz::ISection* s = f.CreateDump(3);
  ASSERT_NE(s, nullptr);
  // The single reference belongs to the caller, who must release it as below. CreateDump only
  // builds the section; showing it is left to Dump.
  EXPECT_EQ(viewer.LastCreated()->RefCount(), 1u);
  EXPECT_TRUE(viewer.Shows().empty());
  s->Release();
}
