// Vector pairs, bivector sectors, barycentric bars and the suite-record converters.
#include <gtest/gtest.h>

#include <cmath>

#include <zumbra/frames.h>

#include "common/raises.h"

using Qz::Bar;
using Qz::BiVector;
using Qz::CInvalidArgException;
using Qz::Frame;
using Qz::HvTypesAdaptor;
using Qz::Range;
using Qz::RangeS1;
using Qz::SMat;
using Qz::WbPair;

namespace {

constexpr double kDeg = Qz::kPi / 180;

SMat AtAngle(double deg) {
  return SMat(std::cos(deg * kDeg), std::sin(deg * kDeg), 0);
}

// The sector from `from` to `to` degrees about +z.
BiVector Sector(double from, double to) {
  BiVector b;
  b.Set(AtAngle(from), AtAngle(to));
  SMat z(0, 0, 1);
  b.SetNormal(z);
  return b;
}

}  // namespace

TEST(WbPairOfVectors, SetSwapCopyConstruct) {
  WbPair<SMat> p(SMat(1, 2, 3), SMat(4, 5, 6));
  p.m_nExtra = 77;
  p.Swap();
  EXPECT_EQ(p.first.x, 4);
  EXPECT_EQ(p.second.x, 1);
  WbPair<SMat> q(p);
  EXPECT_EQ(q.m_nExtra, 77);
  EXPECT_EQ(q.first.z, 6);
  q.Construct();
  EXPECT_EQ(q.first.x, 0);
  EXPECT_EQ(q.second.z, 0);
  EXPECT_EQ(q.m_nExtra, 0u);
  EXPECT_EQ(WbPair<SMat>().m_nExtra, 0u);
}

TEST(BiVectorSector, NormalsAndPositions) {
  BiVector b;
  b.Set(SMat(2, 0, 0), SMat(0, 3, 0));
  EXPECT_FALSE(b.m_bNormal);
  EXPECT_TRUE(b.Init()) << "computed from the two directions";
  EXPECT_FALSE(b.m_bNormal) << "without setting the flag";
  EXPECT_TRUE(b.Normalize());
  EXPECT_DOUBLE_EQ(b.first.x, 1);
  EXPECT_NEAR(b.GetAngle(), Qz::kHalfPi, 1e-14);
  SMat back(-1, 0, 0);
  EXPECT_EQ(b.GetPositionS1(back), Qz::kPi);
  SMat ahead(5, 0, 0);
  EXPECT_EQ(b.GetPositionS1(ahead), 0);
  SMat below = AtAngle(-30);
  EXPECT_NEAR(b.GetPositionS1(below), -30 * kDeg, 1e-14);

  SMat down(0, 0, -4);
  EXPECT_TRUE(b.SetNormal(down));
  EXPECT_TRUE(b.m_bNormal);
  EXPECT_NEAR(b.GetAngle(), -Qz::kHalfPi, 1e-14) << "measured about the given normal";

  BiVector copy(b);
  EXPECT_TRUE(copy.m_bNormal);
  EXPECT_EQ(copy.m_normal.z, -1);

  BiVector bad;
  bad.Set(SMat(0, 0, 0), SMat(1, 0, 0));
  EXPECT_FALSE(bad.Normalize());
  EXPECT_EQ(bad.second.x, 1) << "second is not attempted after first fails";
  EXPECT_FALSE(bad.Init());

  EXPECT_TRUE(Sector(0, 80).IsSharp());
  EXPECT_FALSE(Sector(0, 120).IsSharp());
  EXPECT_TRUE(Sector(10, 190).IsCollinear(1e-10));
}

TEST(BiVectorSector, VectorLocationAndRange) {
  BiVector a = Sector(0, 90);
  SMat in = AtAngle(45), start = AtAngle(0), end = AtAngle(90), out = AtAngle(135);
  EXPECT_EQ(a.GetVectorLocation(in, 1e-10), Range::eLocInner);
  EXPECT_EQ(a.GetVectorLocation(start, 1e-10), Range::eLocStart);
  EXPECT_EQ(a.GetVectorLocation(end, 1e-10), Range::eLocEnd);
  EXPECT_EQ(a.GetVectorLocation(out, 1e-10), Range::eLocOutside);

  BiVector o = Sector(30, 60);
  RangeS1 r;
  a.GetRange(o, r);
  EXPECT_NEAR(r.m_min, 30 * kDeg, 1e-14);
  EXPECT_NEAR(r.m_max, 60 * kDeg, 1e-14);
}

TEST(BiVectorSector, LocationOfAnotherSector) {
  BiVector a = Sector(0, 90);
  struct Row {
    char const* why;
    double from, to;
    BiVector::EBiVectorLocn want;
  };
  const Row rows[] = {
      {"inside", 20, 60, BiVector::eBvInside},
      {"over the end", 60, 120, BiVector::eBvOverlapEnd},
      {"over the start", -30, 30, BiVector::eBvOverlapStart},
      {"around", -30, 120, BiVector::eBvContains},
      {"sharing the start", 0, 40, BiVector::eBvSameStart},
      {"sharing the end", 40, 90, BiVector::eBvSameEnd},
  };
  for (Row const& r : rows) {
    BiVector o = Sector(r.from, r.to);
    EXPECT_EQ(a.GetLocation(o, 1e-10), r.want) << r.why;
  }

  // A sector of opening 0 answers by where its direction lies in the other.
  BiVector null = Sector(45, 45), nullOut = Sector(180, 180);
  EXPECT_EQ(null.GetLocation(a, 1e-10), BiVector::eBvOutside);
  EXPECT_EQ(nullOut.GetLocation(a, 1e-10), BiVector::eBvInside);
}

TEST(BiVectorSector, ReverseIsAnInvolution) {
  EXPECT_EQ(BiVector::Reverse(BiVector::EBiVectorLocn(6)), 6);
  int const pairs[][2] = {{2, 3}, {4, 5}, {7, 10}, {8, 9}, {11, 12}};
  for (auto const& p : pairs) {
    EXPECT_EQ(BiVector::Reverse(BiVector::EBiVectorLocn(p[0])), p[1]);
    EXPECT_EQ(BiVector::Reverse(BiVector::EBiVectorLocn(p[1])), p[0]);
  }
  for (int x = 0; x <= 13; ++x) {
    auto const v = BiVector::EBiVectorLocn(x);
    EXPECT_EQ(BiVector::Reverse(BiVector::Reverse(v)), v) << x;
  }
}

TEST(BiVectorSector, StripProxyLocation) {
  BiVector a = Sector(0, 90);
  struct Row {
    char const* why;
    double from, to;
    BiVector::EBiSegmLocn want;
  };
  const Row rows[] = {
      {"both inside", 30, 60, BiVector::eBsBothIn},
      {"first inside only", 30, 120, BiVector::eBsFirstIn},
      {"second inside only", 120, 45, BiVector::eBsSecondIn},
      {"neither", 120, 150, BiVector::eBsOther},
  };
  for (Row const& r : rows) {
    BiVector o = Sector(r.from, r.to);
    EXPECT_EQ(a.GetStripProxyLocation(o, 1e-10), r.want) << r.why;
  }
  BiVector null = Sector(10, 10), o = Sector(30, 60);
  EXPECT_EQ(null.GetStripProxyLocation(o, 1e-10), BiVector::eBsOther);
}

TEST(BarWeights, UpdateCornersAndEdges) {
  Bar b(0.2, 0.3, 0);
  b.Update(2);
  EXPECT_DOUBLE_EQ(b.b[2], 0.5);
  for (int bad : {-1, 3, 100}) {
    EXPECT_TRUE(QzTest::Raises([&] { b.Update(bad); }, RUNTIME_CLASS(CInvalidArgException))) << bad;
  }
  EXPECT_DOUBLE_EQ(b.b[2], 0.5) << "the weights stay";

  EXPECT_EQ(Bar(0, 1, 0).GetCorner(1e-6), 1);
  EXPECT_EQ(Bar(0.5, 0.5, 0).GetCorner(1e-6), -1);
  EXPECT_TRUE(Bar(0.2, 0.3, 0.5).IsInsideOpen(1e-10));
  EXPECT_FALSE(Bar(0.5, 0.5, 0).IsInsideOpen(1e-10));
  EXPECT_TRUE(Bar(1.2, 0, -0.2).IsOutsideClosed(1e-10));
  EXPECT_FALSE(Bar(1, 0, -1e-11).IsOutsideClosed(1e-10));

  Bar c;
  c.SetCorner(4);
  EXPECT_EQ(c.GetCorner(1e-12), 1) << "the corner number is taken modulo 3";
  EXPECT_EQ(c.b[0] + c.b[2], 0);

  Bar e;
  e.SetEdgeVert(5, 2);
  EXPECT_DOUBLE_EQ(e.b[0], 0.5);
  EXPECT_DOUBLE_EQ(e.b[1], 0);
  EXPECT_DOUBLE_EQ(e.b[2], 0.5);
  // A walk of 3 steps per edge returns to corner 0 after 9 steps, every point on an edge.
  for (int k = 0; k <= 9; ++k) {
    e.SetEdgeVert(k, 3);
    EXPECT_NEAR(e.b[0] + e.b[1] + e.b[2], 1, 1e-15) << k;
    EXPECT_TRUE(e.b[0] == 0 || e.b[1] == 0 || e.b[2] == 0) << k;
  }
  EXPECT_EQ(e.GetCorner(1e-12), 0);
  e.SetEdgeVert(1, 0);
  EXPECT_EQ(e.GetCorner(1e-12), 0) << "n <= 0 leaves the weights";

  Bar m;
  Bar a0(1, 0, 0), a1(0, 0, 1);
  m.Combine(a0, a1, 0.25);
  EXPECT_DOUBLE_EQ(m.b[0], 0.75);
  EXPECT_DOUBLE_EQ(m.b[2], 0.25);
  Bar copy;
  copy = m;
  EXPECT_EQ(copy.b[0], 0.75);
  copy.Reset();
  EXPECT_EQ(copy.b[0], 0);
}

TEST(SuiteRecords, PointsAndFrames) {
  Qz::HvPoint p = {1, 2, 3};
  SMat v;
  HvTypesAdaptor::CopyHvPointToSMat(v, p);
  EXPECT_EQ(v.z, 3);

  Frame f;
  Qz::Frame_Wb_ rec = {{5, 6, 7}, {2, 0, 0}, {0, 1, 0}};
  HvTypesAdaptor::CopyFrame_Wb(f, rec);
  EXPECT_EQ(f.GetOrigin().x, 5);
  EXPECT_EQ(f.GetAxis(0).x, 1) << "normalised";

  // Axes 0 and 1 turned so that the old axis 2 lies along the new axis 0: axis 2 must be
  // rebuilt or the frame is singular.
  Qz::Frame_Wb_ turned = {{0, 0, 0}, {0, 0, 3}, {1, 0, 0}};
  HvTypesAdaptor::CopyFrame_Wb(f, turned);
  EXPECT_NEAR(f.GetAxis(0).z, 1, 1e-15);
  EXPECT_NEAR(f.GetAxis(1).x, 1, 1e-15);
  const SMat z = f.GetAxis(2);
  EXPECT_NEAR(z.y, 1, 1e-15);
  EXPECT_TRUE(f.IsValid());

  HvTypesAdaptor::CopyFrame_Wb(f, static_cast<Qz::Frame_Wb_*>(nullptr));
  EXPECT_EQ(f.GetOrigin().Norm(), 0);
  EXPECT_NEAR(f.GetAxis(0).z, 1, 1e-15) << "a null record leaves the axes";
}
