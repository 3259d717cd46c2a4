// MatWriter on lines and plane equations: the records in the documented order, read back bit
// for bit (a direction is not normalised on the way), and a record cut short changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <zumbra/discrete/matwriter.h>
#include <zumbra/lines/plane.h>
#include <zumbra/lines/ray.h>

#include "common/archive_files.h"
#include "common/testing.h"

using namespace Qz;
using QzTest::ArchiveCause;
using QzTest::Bits;
using QzTest::SameBits;
using QzTest::ScratchFile;

namespace {
using QzTest::SameBits;
bool SameBits(Ray const& a, Ray const& b) {
  return SameBits(a.origin, b.origin) && SameBits(a.direction, b.direction);
}
bool SameBits(PlaneEqn const& a, PlaneEqn const& b) {
  return Bits(a.a) == Bits(b.a) && Bits(a.b) == Bits(b.b) && Bits(a.c) == Bits(b.c) &&
         Bits(a.d) == Bits(b.d);
}
double const kNan = std::numeric_limits<double>::quiet_NaN();
double const kInf = std::numeric_limits<double>::infinity();
}  // namespace

TEST(MatWriterLines, RecordsAreTheImagesInOrder) {
  // The direction is overwritten after construction, because Set writes the components as given:
  // length 5 in x and y and a NaN in z show any normalising on the way to the file.
  Ray r(1, 2, 3, 0, 0, 1);
  r.direction.Set(3, 4, kNan);  // stored as it is, not normalised
  PlaneEqn e(0.5, -kInf, 1e307, -0.0);
  ScratchFile file("matwriter_lines");
  QzTest::Store(file, [&](MatWriter& w) {
    w.Serialize(r);
    w.Serialize(e);
  });
  // Six doubles for the ray, origin before direction, then a, b, c, d of the equation, with
  // nothing between the records.
  EXPECT_EQ(file.Bytes(), QzTest::Image({1, 2, 3, 3, 4, kNan, 0.5, -kInf, 1e307, -0.0}));

  // These bytes are built by hand instead of stored first, so a mistake made the same way in
  // storing and loading cannot cancel out.
  file.SetBytes(QzTest::Image({-1, 0, 2e306, 0, 0, 2, kInf, 1, kNan, 4}));
  Ray gr;
  PlaneEqn ge;
  QzTest::Load(file, [&](MatWriter& w) {
    w.Serialize(gr);
    w.Serialize(ge);
  });
  Ray want;
  want.origin.Set(-1, 0, 2e306);
  want.direction.Set(0, 0, 2);
  EXPECT_TRUE(SameBits(gr, want)) << QzTest::Full(gr.origin) << QzTest::Full(gr.direction);
  EXPECT_TRUE(SameBits(ge, PlaneEqn(kInf, 1, kNan, 4)));
}

TEST(MatWriterLines, RandomRaysAndEquationsComeBackBitExact) {
  QzTest::Rng rng(1402);
  std::vector<Ray> rays;
  std::vector<PlaneEqn> eqs;
  for (int i = 0; i < 300; ++i) {
    rays.emplace_back(rng.Point(1e3), rng.Point(1e3) + rng.Unit());
    eqs.emplace_back(rng.U(-1, 1), rng.U(-1, 1), rng.U(-1, 1), rng.U(-1, 1) * rng.Exp10(-10, 306));
  }
  ScratchFile file("matwriter_rays");
  QzTest::Store(file, [&](MatWriter& w) {
    for (size_t i = 0; i < rays.size(); ++i) w.Serialize(rays[i]), w.Serialize(eqs[i]);
  });
  // A ray takes 6 doubles and an equation 4, so 300 pairs make 300 * 10 * 8 = 24000 bytes.
  EXPECT_EQ(file.Bytes().size(), rays.size() * 10 * sizeof(double));
  QzTest::Load(file, [&](MatWriter& w) {
    for (size_t i = 0; i < rays.size(); ++i) {
      Ray r;
      PlaneEqn e;
      w.Serialize(r);
      w.Serialize(e);
      // A failed ASSERT returns from the lambda, which ends the reading at the first pair that
      // differs.
      ASSERT_TRUE(SameBits(r, rays[i])) << "ray " << i;
      ASSERT_TRUE(SameBits(e, eqs[i])) << "equation " << i;
    }
  });
}

TEST(MatWriterLines, RecordCutShortChangesNothing) {
  struct Row {
    char const* why;
    int doubles;  // present in the file
  };
  // A ray needs six doubles; the rows stop before the origin, between origin and direction, and
  // inside the direction.
  const Row rows[] = {{"nothing at all", 0}, {"after the point", 3}, {"one short", 5}};
  for (Row const& row : rows) {
    ScratchFile file("matwriter_short");
    file.SetBytes(QzTest::Image({9, 9, 9, 9, 9}).substr(0, 8 * row.doubles));
    Ray r(1, 2, 3, 0, 1, 0);
    const Ray before = r;
    PlaneEqn e(1, 2, 3, 4);
    QzTest::Load(file, [&](MatWriter& w) {
      EXPECT_EQ(ArchiveCause([&] { w.Serialize(r); }), CArchiveException::endOfFile) << row.why;
    });
    EXPECT_TRUE(SameBits(r, before)) << row.why;
    // The equation is read by a Load of its own. It needs four doubles, so the row with five holds
    // enough for it and is left out by the check on row.doubles.
    QzTest::Load(file, [&](MatWriter& w) {
      if (row.doubles < 4) {
        EXPECT_EQ(ArchiveCause([&] { w.Serialize(e); }), CArchiveException::endOfFile) << row.why;
      }
    });
    if (row.doubles < 4) {
      EXPECT_TRUE(SameBits(e, PlaneEqn(1, 2, 3, 4))) << row.why;
    }
  }
  // A writer built without an archive raises the generic cause, not endOfFile.
  MatWriter none;
  Ray r;
  PlaneEqn e;
  EXPECT_EQ(ArchiveCause([&] { none.Serialize(r); }), CArchiveException::genericException);
  EXPECT_EQ(ArchiveCause([&] { none.Serialize(e); }), CArchiveException::genericException);
}
