// MatWriter on vectors: the record is the three eight-byte images in order, read back bit
// for bit; a writer without an archive raises instead of reaching through null.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <zumbra/discrete/matwriter.h>
#include <zumbra/linalg/smat.h>

#include "common/archive_files.h"
#include "common/testing.h"

using namespace Qz;
using QzTest::ArchiveCause;
using QzTest::SameBits;
using QzTest::ScratchFile;

TEST(MatWriterVector, RecordIsTheImagesInOrder) {
  double const nan = std::numeric_limits<double>::quiet_NaN();
  double const inf = std::numeric_limits<double>::infinity();
  SMat a(1, -2.5, 1e307), b(nan, -inf, -0.0);
  ScratchFile file("matwriter_vec");
  QzTest::Store(file, [&](MatWriter& w) {
    w.Serialize(a);
    w.Serialize(b);
  });
  EXPECT_EQ(file.Bytes(), QzTest::Image({1, -2.5, 1e307, nan, -inf, -0.0}));

  // Read from a file built by the test alone.
  file.SetBytes(QzTest::Image({3e306, nan, 0.125}));
  SMat got(9, 9, 9);
  QzTest::Load(file, [&](MatWriter& w) { w.Serialize(got); });
  EXPECT_TRUE(SameBits(got, SMat(3e306, nan, 0.125))) << QzTest::Full(got);
}

TEST(MatWriterVector, RandomVectorsComeBackBitExact) {
  QzTest::Rng rng(1401);
  std::vector<SMat> vs;
  for (int i = 0; i < 500; ++i)
    vs.emplace_back(rng.U(-1, 1) * rng.Exp10(-300, 306), rng.U(-1, 1) * rng.Exp10(-300, 306),
                    rng.U(-1, 1));
  ScratchFile file("matwriter_vecs");
  QzTest::Store(file, [&](MatWriter& w) {
    for (SMat& v : vs) w.Serialize(v);
  });
  QzTest::Load(file, [&](MatWriter& w) {
    for (const SMat& v : vs) {
      SMat got;
      w.Serialize(got);
      ASSERT_TRUE(SameBits(got, v)) << QzTest::Full(v) << " came back " << QzTest::Full(got);
    }
    // One more: the file is exhausted and the vector stays.
    SMat last(7, 8, 9);
    EXPECT_EQ(ArchiveCause([&] { w.Serialize(last); }), CArchiveException::endOfFile);
    EXPECT_TRUE(SameBits(last, SMat(7, 8, 9)));
  });
}

TEST(MatWriterVector, WrongModeAndNoArchive) {
  ScratchFile file("matwriter_modes");
  file.SetBytes(QzTest::Image({1, 2}));  // two doubles of a three-double record
  SMat v(4, 5, 6);
  {
    CFile f;
    ASSERT_TRUE(f.Open(file.c_str(), CFile::modeRead));
    CArchive ar(&f, CArchive::load);
    MatWriter w(ar);
    // A record cut short leaves the vector as it was.
    EXPECT_EQ(ArchiveCause([&] { w.Serialize(v); }), CArchiveException::endOfFile);
    EXPECT_TRUE(SameBits(v, SMat(4, 5, 6)));
    CFile g;
    ASSERT_TRUE(g.Open(file.c_str(), CFile::modeCreate | CFile::modeWrite));
    CArchive storing(&g, CArchive::store);
    MatWriter copy(w);
    EXPECT_EQ(copy.GetArchive(), &ar);
    copy.Attach(storing);
    EXPECT_EQ(copy.GetArchive(), &storing);
    EXPECT_EQ(w.GetArchive(), &ar);  // the copy's pointer is its own
    w = copy;
    EXPECT_EQ(w.GetArchive(), &storing);
    storing.Close();
  }
  MatWriter none;
  EXPECT_EQ(none.GetArchive(), nullptr);
  EXPECT_EQ(ArchiveCause([&] { none.Serialize(v); }), CArchiveException::genericException);
  EXPECT_TRUE(SameBits(v, SMat(4, 5, 6)));
}
