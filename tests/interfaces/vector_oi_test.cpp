// The point, matrix and property-array wrappers: their members against SMat and Mat called
// directly, the reading rule for the other objects, counts, and bad input answered by codes.
#include <climits>
#include <functional>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include <zumbra/interfaces.h>
#include <zumbra/linalg/mat.h>
#include <zumbra/lines/ray.h>
#include <zumbra/suite/base/hvstring.h>

#include "interfaces/oi_testutil.h"

using namespace Qz;
using QzTest::NearAbs;
using QzTest::Query;

namespace {

// Every wrapper made in a test is gone at its end.
class VectorOITest : public ::testing::Test {
 protected:
  // The baseline is taken per test, so TearDown compares a difference and wrappers alive before
  // the test do not matter.
  void SetUp() override { m_live = OIIdentity::LiveCount(); }
  // This runs after the test body has returned, so the destructors of its Pt and Mx locals have
  // already released their wrappers. Any reference a test takes by hand and does not give back
  // shows up here.
  void TearDown() override { EXPECT_EQ(OIIdentity::LiveCount(), m_live) << "a wrapper leaked"; }
  long m_live = 0;
};

// A point wrapper held through its I3Dpt (one reference).
struct Pt {
  // A new wrapper starts with a count of 0. The QueryInterface brings it to 1, and that single
  // reference is what keeps it alive, so the constructor has nothing to release.
  Pt(double x = 0, double y = 0, double z = 0) {
    oi = new SMatOI();
    void* q = nullptr;
    oi->QueryInterface(IID_I3Dpt, &q);
    p = static_cast<I3Dpt*>(q);
    p->SetXYZ(x, y, z);
  }
  // Destroys the wrapper if no other reference is left, so a test must release the further
  // interfaces it queried from this point itself.
  ~Pt() { p->Release(); }
  // A copy would share the one reference and release it twice.
  Pt(Pt const&) = delete;
  Pt& operator=(Pt const&) = delete;
  // Reads the stored point past the interface. The reference follows later calls, so a value
  // needed for comparison must be copied first.
  SMat& v() const { return *oi->GetPoint(); }
  // Uncounted: valid only as long as p, or another reference, holds the wrapper.
  SMatOI* oi;
  I3Dpt* p;
};

// A matrix wrapper held through its IMatrix_Qz.
struct Mx {
  // As with Pt, the query supplies the one reference. No size is set, so the matrix starts empty
  // and most tests call SetSize first.
  Mx() {
    oi = new MatrixOI();
    void* q = nullptr;
    oi->QueryInterface(IID_IMatrix_Qz, &q);
    m = static_cast<IMatrix_Qz*>(q);
  }
  ~Mx() { m->Release(); }
  Mx(Mx const&) = delete;
  Mx& operator=(Mx const&) = delete;
  MatrixOI* oi;
  IMatrix_Qz* m;
};

TEST_F(VectorOITest, PointStartsAtZeroCountsOnTheWrapperAndDeletesItsPoint) {
  auto* oi = new SMatOI();
  EXPECT_EQ(oi->GetRefCount(), 0);
  EXPECT_TRUE(NearAbs(*oi->GetPoint(), SMat(0, 0, 0), 0));
  void* p = nullptr;
  // A query with nowhere to put the answer must not count either: the count is still 0 here, and
  // the next query is expected to make it 1.
  EXPECT_EQ(oi->QueryInterface(IID_I3Dpt, nullptr), kHrParamNotOptional);
  ASSERT_EQ(oi->QueryInterface(IID_IUnknown, &p), S_OK);
  auto* u = static_cast<IUnknown*>(p);
  EXPECT_EQ(oi->GetRefCount(), 1);
  // These two queries take the count from 1 to 3. The two further queries below make it 5.
  auto* m64 = Query<IMetrics64>(u, IID_IMetrics64);
  auto* m2 = Query<IMetrics2>(u, IID_IMetrics2);
  ASSERT_TRUE(m64 && m2);
  EXPECT_EQ(oi->GetRefCount(), 3);
  // Each nested object answers the others' identifiers too, on the same count.
  auto* back = Query<I3Dpt>(m2, IID_I3Dpt);
  EXPECT_EQ(static_cast<void*>(back), p);
  // A nested object answers IUnknown with itself, so IUnknown pointers obtained from two
  // interfaces of one wrapper may differ and cannot serve to compare identity. The reference taken
  // here is not stored; the release loop below gives it back through m64.
  EXPECT_EQ(Query<IUnknown>(m64, IID_IUnknown), static_cast<IUnknown*>(m64));
  EXPECT_EQ(oi->GetRefCount(), 5);
  void* sm = nullptr;
  EXPECT_EQ(m2->QueryInterface(IID_ObjectPointer_Qz, &sm), S_OK);
  EXPECT_EQ(sm, oi->GetPoint());
  EXPECT_EQ(oi->GetRefCount(), 5) << "the object-pointer answer takes no reference";
  // Starts non-null, so the null check below proves that the refused query cleared the output.
  void* none = &sm;
  EXPECT_EQ(u->QueryInterface(IID_IMatrix_Qz, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  // m64 is listed twice, once for its own query and once for the IUnknown query on it. Four
  // releases bring the count from 5 back to 1.
  for (IUnknown* i : std::initializer_list<IUnknown*>{back, m64, m64, m2}) i->Release();
  EXPECT_EQ(oi->GetRefCount(), 1);
  EXPECT_EQ(u->Release(), 0u);  // LeakSanitizer sees the point go with it
}

TEST_F(VectorOITest, PointArithmeticMatchesSMat) {
  QzTest::Rng rng(2101);
  for (int k = 0; k < 200; ++k) {
    const SMat a = rng.Point(), b = rng.Point();
    SCOPED_TRACE(QzTest::Full(a) + " " + QzTest::Full(b));
    Pt p(a.x, a.y, a.z), q(b.x, b.y, b.z);
    double d = 0;
    ASSERT_EQ(p.p->Dot(q.p, &d), S_OK);
    // The doubles are compared exactly: the wrapper has to carry out the same operations in the
    // same order as SMat, since a regrouped sum could differ in its last bit.
    EXPECT_EQ(d, a.Prod(b));
    ASSERT_EQ(p.p->DistanceTo(q.p, &d), S_OK);
    EXPECT_EQ(d, a.Dist(b));
    ASSERT_EQ(p.p->AngleTo(q.p, &d), S_OK);
    EXPECT_EQ(d, a.Angle(b, 1e-10));
    ASSERT_EQ(p.p->GetLength(&d), S_OK);
    EXPECT_EQ(d, a.Norm());
    SMat c;
    c.CrossProd(a, b);
    Pt r;
    ASSERT_EQ(r.p->SetCross(p.p, q.p), S_OK);
    EXPECT_TRUE(NearAbs(r.v(), c, 0));
    // From here r accumulates: the cross product, plus b, minus a, times -2.5. The expected
    // expressions repeat those steps in the same order, so that a tolerance of 0 holds.
    ASSERT_EQ(r.p->Add(q.p), S_OK);
    EXPECT_TRUE(NearAbs(r.v(), c + b, 0));
    ASSERT_EQ(r.p->Subtract(p.p), S_OK);
    EXPECT_TRUE(NearAbs(r.v(), c + b - a, 0));
    ASSERT_EQ(r.p->Scale(-2.5), S_OK);
    EXPECT_TRUE(NearAbs(r.v(), -2.5 * (c + b - a), 0));
    SMat n = a;
    n.Normalize(1e-10);
    VARIANT_BOOL ok = 0;
    ASSERT_EQ(p.p->Normalize(&ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    // p now holds the unit vector n instead of a, which matters for the cross product at the end
    // of the loop.
    EXPECT_TRUE(NearAbs(p.v(), n, 0));
    ASSERT_EQ(r.p->SetFrom(q.p), S_OK);
    EXPECT_TRUE(NearAbs(r.v(), b, 0));
    // A point measured against itself, and the cross product into one of its factors.
    ASSERT_EQ(q.p->SetCross(q.p, p.p), S_OK);
    SMat c2;
    // The factors are b, which q held before the call, and n, which p holds since Normalize. The
    // result has to be computed from the old coordinates of q: writing x before y and z are worked
    // out would give a different product.
    c2.CrossProd(b, n);
    EXPECT_TRUE(NearAbs(q.v(), c2, 0));
  }
}

TEST_F(VectorOITest, PointCoordinatesAnglesAndBounds) {
  Pt x(1, 0, 0), r, zero;
  // A zero vector has no direction, yet normalizing it succeeds and leaves it at zero. The flag
  // output may be null.
  EXPECT_EQ(zero.p->Normalize(nullptr), S_OK);
  EXPECT_TRUE(NearAbs(zero.v(), SMat(0, 0, 0), 0));
  double c = 0;
  for (std::int16_t i = 0; i < 3; ++i) {
    EXPECT_EQ(r.p->SetCoord(i, 10 + i), S_OK);
    EXPECT_EQ(r.p->GetCoord(i, &c), S_OK);
    EXPECT_EQ(c, 10 + i);
  }
  // An angle to a zero vector has no value: a code, the output untouched.
  c = 5;
  // Both orders are tried, because the zero vector may be the wrapper itself or the argument. The
  // 5 in c would reveal a write on failure.
  EXPECT_EQ(x.p->AngleTo(zero.p, &c), kHrParamNotOptional);
  EXPECT_EQ(zero.p->AngleTo(x.p, &c), kHrParamNotOptional);
  EXPECT_EQ(c, 5);
  HvPoint lo{}, hi{};
  auto* m64 = Query<IMetrics64>(r.p, IID_IMetrics64);
  EXPECT_EQ(m64->GetBounds(&lo, &hi), S_OK);
  // The box of a single point has no extent: both corners are the (10, 11, 12) set in the loop
  // above.
  EXPECT_TRUE(lo.x == 10 && lo.y == 11 && lo.z == 12 && hi.x == 10 && hi.y == 11 && hi.z == 12);
  m64->Release();
}

TEST_F(VectorOITest, OtherPointsAreReadByTheRule) {
  Pt p(1, 2, 3);
  // A foreign object answering the object-pointer identifier with an SMat is a point.
  SMat foreignPoint(10, 20, 30);
  // The second object claims to be a point but has a null pointer to give. It is refused with
  // E_UNEXPECTED, while a null argument gets kHrParamNotOptional.
  QzTest::ForeignObject foreign(IID_I3Dpt, &foreignPoint), empty(IID_I3Dpt, nullptr);
  EXPECT_EQ(p.p->Add(&foreign), S_OK);
  EXPECT_TRUE(NearAbs(p.v(), SMat(11, 22, 33), 0));
  EXPECT_EQ(p.p->Add(&empty), E_UNEXPECTED);
  // One of ours of another class answers with something that is no SMat: refused.
  Mx m;
  // A 3 by 1 matrix has as many elements as a point, but it is refused all the same: the class
  // decides, not the shape.
  m.m->SetSize(3, 1);
  auto* f = FrameOI::Create();
  double d = 0;
  for (IUnknown* other : std::initializer_list<IUnknown*>{m.m, f}) {
    EXPECT_EQ(p.p->Add(other), E_UNEXPECTED);
    EXPECT_EQ(p.p->Dot(other, &d), E_UNEXPECTED);
    // The wrong object is tried as first and as second factor. The target is p itself, so a
    // partial write would show in the check after the loop.
    EXPECT_EQ(p.p->SetCross(other, p.p), E_UNEXPECTED);
    EXPECT_EQ(p.p->SetCross(p.p, other), E_UNEXPECTED);
  }
  EXPECT_TRUE(NearAbs(p.v(), SMat(11, 22, 33), 0)) << "a refused read changes nothing";
  f->Release();
  // One object was read successfully and the other refused, so equal counts mean that both paths
  // treat references alike.
  EXPECT_EQ(foreign.refs, empty.refs);
}

TEST_F(VectorOITest, MetricsDistanceToAPointOrALine) {
  Pt p(1, 2, 3), q(4, 6, 3);
  auto* m2 = Query<IMetrics2>(p.p, IID_IMetrics2);
  HvPoint a{}, b{};
  double d = 0;
  EXPECT_EQ(m2->DistanceTo(q.p, &a, &b, &d), S_OK);
  // The differences are 3, 4 and 0, which gives a distance of exactly 5 without rounding.
  EXPECT_EQ(d, 5);
  EXPECT_TRUE(a.x == 1 && a.y == 2 && a.z == 3 && b.x == 4 && b.y == 6 && b.z == 3);
  // All three outputs are optional here, unlike the output of I3Dpt's DistanceTo, which must be
  // given.
  EXPECT_EQ(m2->DistanceTo(q.p, nullptr, nullptr, nullptr), S_OK);
  // A foreign line: its object-pointer answer is its Ray.
  Ray line(0, 0, 0, 0, 0, 1);
  // The three differ in what they claim and deliver: a line with its Ray, a line with a null
  // pointer, and an object that is neither point nor line. The last two must get different codes
  // below.
  QzTest::ForeignObject foreignLine(IID_ILine, &line), noLine(IID_ILine, nullptr),
      neither(IID_IMatrix_Qz, &line);
  EXPECT_EQ(m2->DistanceTo(&foreignLine, &a, &b, &d), S_OK);
  // The line is the z axis. The nearest point to (1, 2, 3) on it is (0, 0, 3), at a distance of
  // sqrt(1 + 4).
  EXPECT_TRUE(NearAbs(d, std::sqrt(5.0), 1e-15));
  EXPECT_TRUE(b.x == 0 && b.y == 0 && b.z == 3);
  EXPECT_EQ(foreignLine.refs, 0u) << "the line interface asked for is released";
  EXPECT_EQ(m2->DistanceTo(&noLine, &a, &b, &d), E_UNEXPECTED);
  EXPECT_EQ(m2->DistanceTo(&neither, &a, &b, &d), kHrParamNotOptional);
  EXPECT_EQ(m2->DistanceTo(nullptr, &a, &b, &d), kHrParamNotOptional);
  const HvPoint far{1, 2, 13};
  // The nearest point of a point is the point itself, so a receives (1, 2, 3) whatever the input,
  // and the distance is 13 - 3 = 10.
  EXPECT_EQ(m2->NearestPoint(&far, &a, &d), S_OK);
  EXPECT_EQ(d, 10);
  EXPECT_TRUE(a.x == 1 && a.y == 2 && a.z == 3);
  EXPECT_EQ(m2->NearestPoint(nullptr, &a, &d), kHrParamNotOptional);
  EXPECT_EQ(m2->NearestPoint(&far, nullptr, nullptr), S_OK);
  m2->Release();
}

TEST_F(VectorOITest, PointBadInputAnswersWithCodes) {
  double const nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  Pt p(1, 2, 3), zero;
  // The rows that pass it expect the same code as a null argument, so an exception from a caller's
  // object has to stop inside the wrapper.
  QzTest::ThrowingUnknown thrower;
  auto* m64 = Query<IMetrics64>(p.p, IID_IMetrics64);
  auto* m2 = Query<IMetrics2>(p.p, IID_IMetrics2);
  double d = 0;
  HvPoint h{};
  struct Row {
    char const* why;
    HRESULT got, want;
  };
  // The calls run while this table is initialized, from top to bottom, and the loop below only
  // compares the results. Order matters for the last three rows: SetXYZ puts NaN and infinities
  // into zero before Normalize and Scale work on them.
  const Row rows[] = {
      {"GetXYZ null", p.p->GetXYZ(&d, nullptr, &d), kHrParamNotOptional},
      {"GetCoord null", p.p->GetCoord(0, nullptr), kHrParamNotOptional},
      {"GetCoord 3", p.p->GetCoord(3, &d), kHrBadIndex},
      {"GetCoord -1", p.p->GetCoord(-1, &d), kHrBadIndex},
      {"GetCoord 32767", p.p->GetCoord(32767, &d), kHrBadIndex},
      {"SetCoord -32768", p.p->SetCoord(-32768, 1), kHrBadIndex},
      {"SetCoord 3", p.p->SetCoord(3, 1), kHrBadIndex},
      {"Add null", p.p->Add(nullptr), kHrParamNotOptional},
      {"Subtract null", p.p->Subtract(nullptr), kHrParamNotOptional},
      {"SetFrom null", p.p->SetFrom(nullptr), kHrParamNotOptional},
      {"GetLength null", p.p->GetLength(nullptr), kHrParamNotOptional},
      {"DistanceTo null", p.p->DistanceTo(nullptr, &d), kHrParamNotOptional},
      {"DistanceTo null out", p.p->DistanceTo(p.p, nullptr), kHrParamNotOptional},
      {"Dot null", p.p->Dot(nullptr, &d), kHrParamNotOptional},
      {"Dot null out", p.p->Dot(p.p, nullptr), kHrParamNotOptional},
      {"SetCross null", p.p->SetCross(p.p, nullptr), kHrParamNotOptional},
      {"AngleTo null", p.p->AngleTo(nullptr, &d), kHrParamNotOptional},
      {"AngleTo null out", p.p->AngleTo(p.p, nullptr), kHrParamNotOptional},
      {"GetBounds null", m64->GetBounds(&h, nullptr), kHrParamNotOptional},
      {"Reserved3", m64->Reserved3(), E_NOTIMPL},
      {"Reserved5", m64->Reserved5(), E_NOTIMPL},
      {"Reserved6", m64->Reserved6(), E_NOTIMPL},
      {"Metrics2 Reserved3", m2->Reserved3(), E_NOTIMPL},
      {"Add thrower", p.p->Add(&thrower), kHrParamNotOptional},
      {"SetCross thrower", p.p->SetCross(&thrower, p.p), kHrParamNotOptional},
      {"DistanceTo thrower", m2->DistanceTo(&thrower, &h, &h, &d), kHrParamNotOptional},
      {"SetXYZ NaN", zero.p->SetXYZ(nan, inf, -inf), S_OK},
      {"Normalize NaN", zero.p->Normalize(nullptr), S_OK},
      {"Scale inf", zero.p->Scale(inf), S_OK},
  };
  for (Row const& r : rows) EXPECT_EQ(r.got, r.want) << r.why;
  // The calls that would modify p are all refused ones; the accepted ones with NaN and infinity go
  // to zero.
  EXPECT_TRUE(NearAbs(p.v(), SMat(1, 2, 3), 0)) << "refused calls change nothing";
  m64->Release();
  m2->Release();
}

// --- matrices ------------------------------------------------------------------------------

TEST_F(VectorOITest, MatrixSizeAndTheWriteMarker) {
  Mx x;
  ASSERT_EQ(x.m->SetSize(2, 3), S_OK);
  // A reference to the wrapper's own matrix, so it also sees the elements written later.
  Mat const& m = x.oi->GetMatrix();
  EXPECT_EQ(m.m_nRows, 2);
  EXPECT_EQ(m.m_nCols, 3);
  // Column -2 marks the first argument as a linear index for writing. With 3 columns, index 4 is 1
  // * 3 + 1, the element at row 1, column 1.
  EXPECT_EQ(x.m->SetElement(4, -2, 7), S_OK);
  EXPECT_EQ(m.GetElem(1, 1), 7);
  LONG r = 0, c = 0;
  EXPECT_EQ(x.m->GetSize(&r, &c), S_OK);
  EXPECT_TRUE(r == 2 && c == 3);
  // Cleared so that GetRows and GetCols must deliver the values themselves.
  r = c = 0;
  EXPECT_EQ(x.m->GetRows(&r), S_OK);
  EXPECT_EQ(x.m->GetCols(&c), S_OK);
  EXPECT_TRUE(r == 2 && c == 3);
  // Unlike the point's GetCoord, a null output is accepted here.
  EXPECT_EQ(x.m->GetElement(0, 0, nullptr), S_OK);
}

TEST_F(VectorOITest, MatrixElementsMatchMat) {
  QzTest::Rng rng(2102);
  for (int k = 0; k < 50; ++k) {
    // The added 1 keeps both dimensions above zero, which SetSize would refuse.
    int const rows = 1 + rng.Pick(6), cols = 1 + rng.Pick(6);
    Mx a, b;
    ASSERT_EQ(a.m->SetSize(rows, cols), S_OK);
    Mat direct(rows, cols);
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < cols; ++j) {
        double const v = rng.U(-5, 5);
        ASSERT_EQ(a.m->SetElement(i, j, v), S_OK);
        direct.Set(i, j, v);
      }
    for (int i = 0; i < rows * cols; ++i) {
      double v = 0;
      // For reading, column -1 marks a linear index; the marker for writing is -2. The loop
      // therefore walks the storage row by row.
      ASSERT_EQ(a.m->GetElement(i, -1, &v), S_OK);
      EXPECT_EQ(v, direct.GetElem(i, -1)) << i;
    }
    // CopyFrom takes the dimensions and every element, whatever this matrix was.
    ASSERT_EQ(b.m->SetSize(1 + rng.Pick(9), 1 + rng.Pick(9)), S_OK);
    // b was given a size of its own first, so the copy has to replace existing storage and
    // dimensions.
    ASSERT_EQ(b.m->CopyFrom(a.m), S_OK);
    Mat const& got = b.oi->GetMatrix();
    // The dimensions are asserted before the loop because it indexes the raw storage up to rows *
    // cols; a smaller matrix would be read past its end.
    ASSERT_EQ(got.m_nRows, rows);
    ASSERT_EQ(got.m_nCols, cols);
    for (int i = 0; i < rows * cols; ++i) EXPECT_EQ(got.m_pData[i], direct.m_pData[i]) << i;
    // A copied wrapper holds a copy of the matrix.
    MatrixOI copy(*a.oi);
    // The copy lives on the stack with a count of its own, starting at 0, and does not take over
    // the source's reference. It must not be released through an interface.
    EXPECT_EQ(copy.GetRefCount(), 0u);
    ASSERT_EQ(copy.GetMatrix().m_nCols, cols);
    EXPECT_NE(copy.GetMatrix().m_pData, direct.m_pData);
    EXPECT_EQ(copy.GetMatrix().m_pData[rows * cols - 1], direct.m_pData[rows * cols - 1]);
  }
}

TEST_F(VectorOITest, MatrixIndicesOutsideTheStorageAreRefused) {
  Mx x;
  double v = 3;
  // An empty matrix holds nothing to read or write.
  EXPECT_EQ(x.m->GetElement(0, 0, &v), kHrBadIndex);
  EXPECT_EQ(x.m->SetElement(0, -2, 1), kHrBadIndex);
  ASSERT_EQ(x.m->SetSize(2, 3), S_OK);
  // Reading and writing have separate results because their markers differ. A marker of the other
  // kind falls back to i * 3 + j: reading (1, -2) gives 1 * 3 - 2 = 1, which lies inside the
  // storage and succeeds.
  struct Row {
    LONG i, j;
    HRESULT get, set;
  };
  // Reading resolves (i, -1) to i, writing (i, -2); any other pair to i * 3 + j.
  const Row rows[] = {
      {0, -1, S_OK, kHrBadIndex},  // writing (0, -1) resolves to -1
      {5, -1, S_OK, kHrBadIndex},
      {6, -1, kHrBadIndex, kHrBadIndex},
      {-1, -1, kHrBadIndex, kHrBadIndex},
      {0, -2, kHrBadIndex, S_OK},  // reading (0, -2) resolves to -2
      {1, -2, S_OK, S_OK},
      {6, -2, kHrBadIndex, kHrBadIndex},
      {2, 0, kHrBadIndex, kHrBadIndex},  // row 2 of two rows
      {1, 3, kHrBadIndex, kHrBadIndex},  // resolves to 6
      {0, 5, S_OK, S_OK},                // resolves to 5: the linear form is the caller's
      {INT_MAX, INT_MAX, kHrBadIndex, kHrBadIndex},
      {INT_MIN, INT_MIN, kHrBadIndex, kHrBadIndex},
      {INT_MIN, -1, kHrBadIndex, kHrBadIndex},
  };
  // In the INT_MAX and INT_MIN rows, i * 3 + j does not fit an int, so the range check cannot rely
  // on a product that has wrapped round into 0 to 5.
  for (Row const& r : rows) {
    SCOPED_TRACE(std::to_string(r.i) + ", " + std::to_string(r.j));
    // Reset for each row, because a successful read overwrites it and the next refusal is
    // recognized by the 3.
    v = 3;
    EXPECT_EQ(x.m->GetElement(r.i, r.j, &v), r.get);
    if (r.get != S_OK) {
      EXPECT_EQ(v, 3);
    }
    EXPECT_EQ(x.m->SetElement(r.i, r.j, 9), r.set);
  }
  // SetElement(0, -1, v) used to write element -1: now refused, the storage untouched.
  Mat const& m = x.oi->GetMatrix();
  // SetSize left zeros and the loop wrote only nines, so any other value would come from a stray
  // write.
  for (int k = 0; k < 6; ++k) EXPECT_TRUE(m.m_pData[k] == 0 || m.m_pData[k] == 9) << k;
}

TEST_F(VectorOITest, MatrixSizesThatCannotBeHeldLeaveItUnchanged) {
  Mx x;
  ASSERT_EQ(x.m->SetSize(2, 2), S_OK);
  x.m->SetElement(1, 1, 4);
  // Comparing the pointer as well as the contents shows that a refused size is rejected before the
  // old storage is given up.
  double* before = x.oi->GetMatrix().m_pData;
  // Element counts beyond the int range (a count within it but beyond memory is refused too,
  // and depends on the machine).
  const LONG sizes[][2] = {{46341, 46341}, {INT_MAX, INT_MAX}, {INT_MAX, 2}, {65536, 32768}};
  // 46341 * 46341 is 2147488281, and 65536 * 32768 is 2147483648, just one above INT_MAX. A
  // product taken in int would wrap, so the count has to be checked in a wider type or by
  // division.
  for (auto const& s : sizes) EXPECT_EQ(x.m->SetSize(s[0], s[1]), E_OUTOFMEMORY) << s[0];
  // A dimension of zero or less is a bad argument, not a shortage of memory. An empty matrix is
  // therefore not reachable through SetSize, only as the initial state or by copying an empty one.
  for (auto const& s : {std::pair<LONG, LONG>{0, 1}, {1, 0}, {-1, 5}, {INT_MIN, 1}})
    EXPECT_EQ(x.m->SetSize(s.first, s.second), kHrParamNotOptional);
  Mat const& m = x.oi->GetMatrix();
  EXPECT_EQ(m.m_nRows, 2);
  EXPECT_EQ(m.m_nCols, 2);
  EXPECT_EQ(m.m_pData, before);
  // Element (1, 1) of the 2 by 2 matrix is at 1 * 2 + 1 = 3.
  EXPECT_EQ(m.m_pData[3], 4);
}

TEST_F(VectorOITest, MatrixCopyFromReadsOnlyMatrixObjects) {
  Mx a, b;
  a.m->SetSize(1, 2);
  a.m->SetElement(0, 1, 8);
  Pt p(1, 2, 3);
  // A bare Mat behind the object-pointer identifier is not enough, although a bare SMat is for
  // points.
  Mat foreignMat(3, 3);
  QzTest::ForeignObject foreign(IID_IMatrix_Qz, &foreignMat);
  QzTest::ThrowingUnknown thrower;
  EXPECT_EQ(a.m->CopyFrom(nullptr), kHrParamNotOptional);
  EXPECT_EQ(a.m->CopyFrom(p.p), E_UNEXPECTED);
  EXPECT_EQ(a.m->CopyFrom(&foreign), E_UNEXPECTED) << "a foreign answer is no matrix wrapper";
  EXPECT_EQ(a.m->CopyFrom(&thrower), kHrParamNotOptional);
  // Copying onto itself must keep the contents; releasing the target's storage before reading the
  // source would lose the 8 checked below.
  EXPECT_EQ(a.m->CopyFrom(a.m), S_OK);
  double v = 0;
  EXPECT_EQ(a.m->GetElement(0, 1, &v), S_OK);
  EXPECT_EQ(v, 8);
  // An empty source makes this matrix empty too.
  EXPECT_EQ(a.m->CopyFrom(b.m), S_OK);
  LONG r = 9, c = 9;
  a.m->GetSize(&r, &c);
  EXPECT_TRUE(r == 0 && c == 0);
  // GetSize insists on its outputs, while GetRows accepts null and succeeds.
  EXPECT_EQ(a.m->GetSize(nullptr, &c), kHrParamNotOptional);
  EXPECT_EQ(a.m->GetRows(nullptr), S_OK);
  void* self = nullptr;
  EXPECT_EQ(a.m->QueryInterface(IID_ObjectPointer_Qz, &self), S_OK);
  // The answer is the wrapper seen as an ObjectQz, not the Mat inside it. The cast comes before
  // the conversion to void because a base class may lie at another address within the object.
  EXPECT_EQ(self, static_cast<void*>(static_cast<ObjectQz*>(a.oi)));
  // Neither the copies, including the one from itself, nor the object-pointer query left a
  // reference behind.
  EXPECT_EQ(a.oi->GetRefCount(), 1u);
}

// Every counted answer moves the wrapper's one count, the plain-pointer answers none, and
// the last Release destroys the wrapper; identifiers of other classes are refused.
TEST_F(VectorOITest, ReferenceCountsOfTheMatrixAndArrayWrappers) {
  struct Case {
    char const* name;
    IUnknown* u;
    // Reads the count through a captured plain pointer, so it must not be called after the last
    // Release has destroyed the wrapper.
    std::function<ULONG()> count;
    std::vector<GUID> counted;
    void* objectPointer;
  };
  auto* m = new MatrixOI();
  auto* a = new PointArrayOI(true);
  EXPECT_EQ(m->GetRefCount(), 0u);
  EXPECT_EQ(a->GetRefCount(), 0u);
  void* mu = nullptr;
  void* au = nullptr;
  // The first reference of each wrapper. The loop releases it at its end, so m and a dangle
  // afterwards.
  ASSERT_EQ(m->QueryInterface(IID_IUnknown, &mu), S_OK);
  ASSERT_EQ(a->QueryInterface(IID_IUnknown, &au), S_OK);
  const Case cases[] = {
      {"MatrixOI",
       static_cast<IUnknown*>(mu),
       [m] { return m->GetRefCount(); },
       {IID_IMatrix_Qz, IID_IUnknown},
       static_cast<ObjectQz*>(m)},
      {"PointArrayOI",
       static_cast<IUnknown*>(au),
       [a] { return a->GetRefCount(); },
       {IID_IPointArray_Qz, IID_IUnknown},
       static_cast<RefObj*>(a)},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.count(), 1u);
    // Tracks the expected count. The two queries in the loop below are not released there, so n
    // ends at 3.
    ULONG n = 1;
    for (GUID const& iid : c.counted) {
      IUnknown* i = Query<IUnknown>(c.u, iid);
      // Both identifiers must give the very same pointer, and not just an equivalent interface.
      ASSERT_EQ(i, c.u);
      EXPECT_EQ(c.count(), ++n);
      EXPECT_EQ(i->AddRef(), n + 1);
      EXPECT_EQ(i->Release(), n);
    }
    void* q = nullptr;
    EXPECT_EQ(c.u->QueryInterface(IID_ObjectPointer_Qz, &q), S_OK);
    EXPECT_EQ(q, c.objectPointer);
    EXPECT_EQ(c.u->QueryInterface(IID_OIIdentity_Qz, &q), S_OK);
    EXPECT_EQ(c.count(), n) << "the plain-pointer answers take no reference";
    for (GUID const& iid : {IID_I3Dpt, IID_IMetrics2, IID_IFrame, IID_ITypeBasic}) {
      // Any non-null value will do; it shows that the refusal sets the output to null.
      q = &q;
      EXPECT_EQ(c.u->QueryInterface(iid, &q), E_NOINTERFACE);
      EXPECT_EQ(q, nullptr);
    }
    EXPECT_EQ(c.u->QueryInterface(IID_IUnknown, nullptr), kHrParamNotOptional);
    // With n at 3 this expects 2 and then 1. The Release after the loop returns 0 and destroys the
    // wrapper.
    for (ULONG k = n; k > 1; --k) EXPECT_EQ(c.u->Release(), k - 1);
    EXPECT_EQ(c.u->Release(), 0u);
  }
}

// --- property arrays, automation values and counted strings --------------------------------

TEST_F(VectorOITest, PropertyAdapterForwardsItsReferencesAndDeletesItself) {
  // The variable shares its name with the standard namespace. Names such as std::vector still work
  // in this scope, because the lookup before :: ignores variables.
  QzTest::RecordingPropertyArray std;
  void* out = nullptr;
  EXPECT_EQ(PropertyArray2OI::Create(nullptr, &out), kHrParamNotOptional);
  EXPECT_EQ(PropertyArray2OI::Create(&std, nullptr), kHrParamNotOptional);
  long const live = OIIdentity::LiveCount();
  ASSERT_EQ(PropertyArray2OI::Create(&std, &out), S_OK);
  auto* pa = static_cast<IPropertyArray2*>(out);
  EXPECT_EQ(OIIdentity::LiveCount(), live + 1);
  EXPECT_EQ(std.refs, 1u);
  std.log.clear();
  // An arbitrary value far from the adapter's own count: a forwarded AddRef returns 11, whereas
  // the adapter's own count would give 2.
  std.refs = 10;
  // Two AddRef and two Release after the creator's reference: each forwarded, its result
  // returned; the last Release deletes the adapter.
  EXPECT_EQ(pa->AddRef(), 11u);
  EXPECT_EQ(pa->AddRef(), 12u);
  EXPECT_EQ(pa->Release(), 11u);
  EXPECT_EQ(pa->Release(), 10u);
  EXPECT_EQ(OIIdentity::LiveCount(), live + 1);
  EXPECT_EQ(std.log, (std::vector<std::string>{"AddRef", "AddRef", "Release", "Release"}));
  // The adapter goes while the adapted object still has 9 references, so its own count decides,
  // not the number it returns. pa must not be used after this.
  EXPECT_EQ(pa->Release(), 9u);
  EXPECT_EQ(OIIdentity::LiveCount(), live) << "the last Release deletes the adapter";
}

TEST_F(VectorOITest, PropertyAdapterQueriesAndPassesItsArgumentsOn) {
  QzTest::RecordingPropertyArray std;
  Pt item(1, 2, 3);
  std.names = {"Länge", "日本", "", "𝄞 clef"};
  // The null at index 1 is an item without an interface, used by the failure checks below.
  std.items = {item.p, nullptr, item.p, item.p};
  void* out = nullptr;
  ASSERT_EQ(PropertyArray2OI::Create(&std, &out), S_OK);
  auto* pa = static_cast<IPropertyArray2*>(out);
  void* q = nullptr;
  EXPECT_EQ(pa->QueryInterface(IID_IPropertyArray2, nullptr), kHrParamNotOptional);
  EXPECT_EQ(pa->QueryInterface(IID_IPropertyArray2, &q), S_OK);
  EXPECT_EQ(q, out);
  static_cast<IUnknown*>(q)->Release();
  // Every other identifier is the adapted object's to answer.
  EXPECT_EQ(pa->QueryInterface(IID_IUnknown, &q), S_OK);
  // The answer is the adapted object and not the adapter, so releasing this pointer does not pass
  // through the adapter's own count.
  EXPECT_EQ(q, static_cast<void*>(static_cast<IPropertyArrayStd*>(&std)));
  static_cast<IUnknown*>(q)->Release();
  EXPECT_EQ(pa->QueryInterface(IID_I3Dpt, &q), E_NOINTERFACE);
  LONG n = 0;
  EXPECT_EQ(pa->GetCount(&n), S_OK);
  EXPECT_EQ(n, 4);
  std.log.clear();
  for (LONG i = 0; i < 4; ++i) {
    BSTR name = nullptr;
    // The last argument differs per call so that the log can show it was passed on unchanged.
    ASSERT_EQ(pa->GetItemName(i, &name, 40 + i), S_OK);
    EXPECT_EQ(HvString::BSTRToCString(name).str(), std.names[i]) << i;
    // The name belongs to the caller, who must free it.
    SysFreeString(name);
  }
  EXPECT_EQ(std.log.front(), "GetItemName 0 40");
  // The UTF-16 of a character beyond the basic plane is a surrogate pair.
  BSTR clef = nullptr;
  pa->GetItemName(3, &clef, 0);
  // Two units for the clef, one for the space and four for the word make 7.
  ASSERT_EQ(SysStringLen(clef), 7u);
  // The clef is U+1D11E. Less 0x10000 that leaves 0xD11E: the upper ten bits, 0x34, are added to
  // 0xD800 and the lower ten, 0x11E, to 0xDC00.
  EXPECT_EQ(clef[0], 0xD834);
  EXPECT_EQ(clef[1], 0xDD1E);
  SysFreeString(clef);
  VARIANT v;
  // A value no earlier call has set: the variant is purely an output, so its old type must be
  // overwritten and not interpreted.
  v.vt = 99;
  ASSERT_EQ(pa->GetItemObject(2, &v, 7), S_OK);
  EXPECT_EQ(std.log.back(), "GetItemObject 2 7");
  ASSERT_EQ(v.vt, VT_UNKNOWN);
  EXPECT_EQ(v.punkVal, static_cast<IUnknown*>(item.p));
  // One reference is held by item and one by the variant.
  EXPECT_EQ(item.oi->GetRefCount(), 2);
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);
  EXPECT_EQ(item.oi->GetRefCount(), 1) << "VariantClear releases the interface";
  // Failures: no item, an item without an interface, nowhere to write.
  v.vt = 99;
  EXPECT_EQ(pa->GetItemObject(1, &v, 0), E_NOINTERFACE);
  // The output is set to empty on failure too, so a caller may clear it whatever the code was.
  EXPECT_EQ(v.vt, VT_EMPTY);
  EXPECT_EQ(pa->GetItemObject(9, &v, 0), E_NOINTERFACE);
  EXPECT_EQ(pa->GetItemObject(0, nullptr, 0), kHrParamNotOptional);
  // A non-null start value, never dereferenced, to show that the failing call sets the name to
  // null.
  BSTR none = reinterpret_cast<BSTR>(&v);
  EXPECT_EQ(pa->GetItemName(9, &none, 0), E_INVALIDARG) << "the adapted object's failure";
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(pa->GetItemName(0, nullptr, 0), kHrParamNotOptional);
  // A name that fills the whole buffer is cut before its last byte.
  std.fillBuffer = true;
  BSTR full = nullptr;
  ASSERT_EQ(pa->GetItemName(0, &full, 0), S_OK);
  EXPECT_EQ(SysStringLen(full), static_cast<UINT>(IPropertyArrayStd::kMaxNameBytes - 1));
  SysFreeString(full);
  // The 0 is the adapted object's count after the adapter returned the reference it took in
  // Create.
  EXPECT_EQ(pa->Release(), 0u);
  EXPECT_EQ(std.refs, 0u);
}

TEST_F(VectorOITest, PropertyAdapterWithoutAnArrayAnswersUnexpected) {
  PropertyArray2OI oi;  // nothing adapted: no method reaches anything
  // Built directly on the stack instead of through Create, which refuses a null array.
  PropertyArray2OI::XPropertyArray2 x(oi);
  void* q = nullptr;
  LONG n = 0;
  VARIANT v;
  BSTR b = nullptr;
  EXPECT_EQ(x.QueryInterface(IID_IPropertyArray2, &q), E_UNEXPECTED);
  // With nothing to forward to, AddRef and Release both answer a constant 1, and the Release does
  // not delete the stack object.
  EXPECT_EQ(x.AddRef(), 1u);
  EXPECT_EQ(x.Release(), 1u);
  EXPECT_EQ(x.GetCount(&n), E_UNEXPECTED);
  EXPECT_EQ(x.GetItemObject(0, &v, 0), E_UNEXPECTED);
  EXPECT_EQ(x.GetItemName(0, &b, 0), E_UNEXPECTED);
  PropertyArray2OI copy(oi);
  EXPECT_EQ(copy.GetAdapted(), nullptr);
}

TEST(VariantStandIn, ClearFreesWhatItHolds) {
  VARIANT v;
  VariantInit(&v);
  EXPECT_EQ(v.vt, VT_EMPTY);
  EXPECT_EQ(VariantClear(&v), S_OK);
  // The code is E_POINTER here, not the kHrParamNotOptional the wrappers use for null.
  EXPECT_EQ(VariantClear(nullptr), E_POINTER);
  v.vt = VT_BSTR;
  v.bstrVal = HvString::CStringToBSTR(CString("Grüße"));
  EXPECT_EQ(HvString::BSTRToCString(v.bstrVal).str(), "Grüße");
  EXPECT_EQ(VariantClear(&v), S_OK);  // LeakSanitizer sees the string freed
  EXPECT_EQ(v.vt, VT_EMPTY);
  QzTest::ForeignObject held(IID_IUnknown, nullptr);
  // Set by hand to stand for the reference the variant owns; VariantClear has to give it back.
  held.refs = 1;
  v.vt = VT_UNKNOWN;
  v.punkVal = &held;
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(held.refs, 0u);
  v.vt = VT_UNKNOWN;
  // A variant may hold a null interface, and clearing it must not call Release through it.
  v.punkVal = nullptr;
  EXPECT_EQ(VariantClear(&v), S_OK);
}

}  // namespace
