// MatWriter on frames: origin, axis 0 and axis 1 in that order; a loaded frame is rebuilt
// right-handed (axis 2 = axis 0 x axis 1), stamped newer, its handedness refreshed; a record
// cut short leaves the frame as it was.
#include <gtest/gtest.h>

#include <cmath>

#include <zumbra/discrete/matwriter.h>
#include <zumbra/frames/frame.h>

#include "common/archive_files.h"
#include "common/testing.h"

using namespace Qz;
using QzTest::ArchiveCause;
using QzTest::NearAbs;
using QzTest::ScratchFile;

namespace {
// A right-handed frame from two random orthonormal directions.
Frame RandomFrame(QzTest::Rng& rng) {
  Frame f;
  f.origin = rng.Point(1e3);
  f.axes[0] = rng.Unit();
  f.axes[1] = rng.Ortho(f.axes[0]);
  // Axis 2 is computed, not drawn at random, which makes the frame right-handed and lets a load
  // rebuild it from the other two.
  f.axes[2].CrossProd(f.axes[0], f.axes[1]);
  // Writing to the fields directly does not stamp the frame, so the change is announced by hand.
  f.SetModifiedNow();
  return f;
}
}  // namespace

TEST(MatWriterFrame, RecordIsOriginAxis0Axis1) {
  Frame f;
  f.origin.Set(1, 2, 3);
  f.axes[0].Set(0, 1, 0);
  f.axes[1].Set(-1, 0, 0);
  f.axes[2].Set(7, 7, 7);  // not stored, so not checked
  ScratchFile file("matwriter_frame");
  QzTest::Store(file, [&](MatWriter& w) { w.Serialize(f); });
  // The whole file is these nine doubles, 72 bytes, with no header or count, and the 7s of axis 2
  // do not appear.
  EXPECT_EQ(file.Bytes(), QzTest::Image({1, 2, 3, 0, 1, 0, -1, 0, 0}));

  // Read from a file built by the test alone.
  file.SetBytes(QzTest::Image({-4, 5, 0.5, 0, 0, 1, 1, 0, 0}));
  // A round trip alone would still pass if storing and loading swapped the two axes alike; fixed
  // bytes pin the order for loading too.
  Frame g;
  QzTest::Load(file, [&](MatWriter& w) { w.Serialize(g); });
  EXPECT_TRUE(NearAbs(g.origin, SMat(-4, 5, 0.5), 0));
  EXPECT_TRUE(NearAbs(g.axes[0], SMat(0, 0, 1), 0));
  EXPECT_TRUE(NearAbs(g.axes[1], SMat(1, 0, 0), 0));
  EXPECT_TRUE(NearAbs(g.axes[2], SMat(0, 1, 0), 0));  // z x x = y
}

TEST(MatWriterFrame, IdentityComesBackWithItsZAxis) {
  Frame id;
  ScratchFile file("matwriter_identity");
  QzTest::Store(file, [&](MatWriter& w) { w.Serialize(id); });
  Frame g;
  // Starts away from the identity, so that a field the load skipped would show.
  g.SetOrigin(5, 5, 5);
  g.Rotate(1.0, 1);
  QzTest::Load(file, [&](MatWriter& w) { w.Serialize(g); });
  EXPECT_TRUE(NearAbs(g.origin, SMat(0, 0, 0), 0));
  EXPECT_TRUE(NearAbs(g.axes[0], SMat(1, 0, 0), 0));
  EXPECT_TRUE(NearAbs(g.axes[1], SMat(0, 1, 0), 0));
  EXPECT_TRUE(NearAbs(g.axes[2], SMat(0, 0, 1), 0));  // not (0, 0, -1): no mirrored frame
  EXPECT_TRUE(g.GetOrientation());
}

TEST(MatWriterFrame, RandomRightHandedFramesRoundTrip) {
  QzTest::Rng rng(1403);
  std::vector<Frame> frames;
  for (int i = 0; i < 200; ++i) frames.push_back(RandomFrame(rng));
  ScratchFile file("matwriter_frames");
  QzTest::Store(file, [&](MatWriter& w) {
    // The records follow one another with nothing in between, so reading one double too many or
    // too few would spoil every later frame.
    for (Frame& f : frames) w.Serialize(f);
  });
  QzTest::Load(file, [&](MatWriter& w) {
    for (const Frame& want : frames) {
      Frame g;
      w.Serialize(g);
      SCOPED_TRACE(want.ToString());
      // The origin must come back bit for bit in value, while the axes may differ by rounding.
      EXPECT_TRUE(NearAbs(g.origin, want.origin, 0));
      EXPECT_TRUE(NearAbs(g.axes[0], want.axes[0], 1e-15));
      EXPECT_TRUE(NearAbs(g.axes[1], want.axes[1], 1e-15));
      SMat cross;
      cross.CrossProd(g.axes[0], g.axes[1]);
      EXPECT_TRUE(NearAbs(g.axes[2], cross, 1e-12));
      // The mixed product of a right-handed orthonormal frame is +1; a mirrored one would give -1.
      EXPECT_TRUE(NearAbs(g.axes[2].MixProd(g.axes[0], g.axes[1]), 1, 1e-12));
      EXPECT_TRUE(g.GetOrientation());
    }
  });
}

TEST(MatWriterFrame, LeftHandedFrameComesBackRightHanded) {
  Frame f;
  f.SwapOrientation();  // axis 2 = (0, 0, -1)
  ASSERT_FALSE(f.GetOrientation());
  ScratchFile file("matwriter_left");
  QzTest::Store(file, [&](MatWriter& w) { w.Serialize(f); });
  // The record holds no sign for axis 2, so the swapped frame stores the same nine doubles as the
  // identity and its left-handedness is lost.
  Frame g;
  QzTest::Load(file, [&](MatWriter& w) { w.Serialize(g); });
  EXPECT_TRUE(NearAbs(g.axes[2], SMat(0, 0, 1), 0));
  EXPECT_TRUE(g.GetOrientation());
}

TEST(MatWriterFrame, LoadingStampsAndRefreshesHandedness) {
  ScratchFile file("matwriter_stamps");
  // Stored axis 1 equal to the loading frame's, and one that differs from it.
  for (SMat const& axis1 : {SMat(0, 1, 0), SMat(0, 0, 1)}) {
    // With (0, 1, 0) both stored axes equal those g already has, so a load that refreshed only on
    // a changed axis would keep the stale left-handed answer. With (0, 0, 1) axis 2 becomes (0,
    // -1, 0).
    file.SetBytes(QzTest::Image({1, 1, 1, 1, 0, 0, axis1.x, axis1.y, axis1.z}));
    Frame g;
    g.SwapOrientation();
    ASSERT_FALSE(g.GetOrientation());  // the cache now says left-handed, and is up to date
    auto const before = g.GetTimeModified();
    QzTest::Load(file, [&](MatWriter& w) { w.Serialize(g); });
    EXPECT_GT(g.GetTimeModified(), before) << QzTest::Full(axis1);
    // Has to come before the next check, because GetOrientation brings the cached handedness up to
    // date.
    EXPECT_TRUE(g.IsOutOfDate());
    EXPECT_TRUE(g.GetOrientation()) << QzTest::Full(axis1);
  }
}

TEST(MatWriterFrame, DegenerateAxesLoadWithoutFailing) {
  struct Row {
    char const* why;
    SMat axis0, axis1;
  };
  // In each row the cross product of the two axes is zero, so no third axis can be derived.
  const Row rows[] = {
      {"zero axis 0", SMat(0, 0, 0), SMat(0, 1, 0)},
      {"zero axis 1", SMat(1, 0, 0), SMat(0, 0, 0)},
      {"both zero", SMat(0, 0, 0), SMat(0, 0, 0)},
      {"parallel axes", SMat(2, 0, 0), SMat(-3, 0, 0)},
  };
  ScratchFile file("matwriter_degenerate");
  for (Row const& r : rows) {
    file.SetBytes(
        QzTest::Image({1, 2, 3, r.axis0.x, r.axis0.y, r.axis0.z, r.axis1.x, r.axis1.y, r.axis1.z}));
    Frame g;
    QzTest::Load(file, [&](MatWriter& w) { w.Serialize(g); });
    EXPECT_TRUE(NearAbs(g.origin, SMat(1, 2, 3), 0)) << r.why;
    // Unlike loading from XML, which repairs bad axes, this load accepts them and leaves it to
    // IsValid to report the frame.
    EXPECT_FALSE(g.IsValid()) << r.why;
    // Dividing by a zero length would give NaN, so vectors without length must not be normalised
    // blindly.
    for (SMat const& a : g.axes)
      EXPECT_TRUE(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z)) << r.why;
  }
}

TEST(MatWriterFrame, EndOfFileInsideTheRecordLeavesTheFrame) {
  ScratchFile file("matwriter_cut");
  for (int doubles : {0, 3, 6, 8}) {  // nothing, the origin, origin and axis 0, one short
    // Cuts the 72-byte record to 0, 24, 48 or 64 bytes. Its values differ from those of g, so a
    // partly applied record would show.
    file.SetBytes(QzTest::Image({9, 9, 9, 0, 0, 1, 1, 0, 0}).substr(0, 8 * doubles));
    Frame g;
    g.SetOrigin(1, 2, 3);
    g.Rotate(0.5, 2);
    const Frame before = g;
    auto const stamp = g.GetTimeModified();
    QzTest::Load(file, [&](MatWriter& w) {
      EXPECT_EQ(ArchiveCause([&] { w.Serialize(g); }), CArchiveException::endOfFile) << doubles;
    });
    // Holds only if all nine doubles are read before the frame is touched: with 8 of them, the
    // origin and axis 0 are complete and must still be dropped.
    EXPECT_TRUE(g == before) << doubles;
    EXPECT_EQ(g.GetTimeModified(), stamp) << doubles;
  }
  // A writer with no file behind it fails with the generic cause, not with end of file.
  MatWriter none;
  Frame g;
  EXPECT_EQ(ArchiveCause([&] { none.Serialize(g); }), CArchiveException::genericException);
}
