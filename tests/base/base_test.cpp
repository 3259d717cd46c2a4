/*
 * Checks the base module: storing and loading element trees, module registration and request
 * dispatch, interpolation on the sphere, ranges on the line and on the circle, and small value
 * types. The tests share no fixture, so the order of steps matters only within a test. Many use a
 * sentinel such as 7 or 9 to show whether a failed call wrote to its output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <zumbra/module/constants.h>
#include <zumbra/suite/base/base.h>

using namespace Qz;

TEST(PCExBaseTest, RoundTripThroughFileAndString) {
  // 1/3 has no finite decimal form and -2e-300 needs its exponent, so a writer that rounds or uses
  // fixed notation fails the exact comparison below.
  const double o[3] = {1.0 / 3.0, -2e-300, 123456789.125};
  PCExBase out(PCExBase::eStoring);
  ASSERT_TRUE(out.PushElement("Fr"));
  ASSERT_TRUE(out.PushData("O", o, 3));
  ASSERT_TRUE(out.PushData("D3", o, 1));
  ASSERT_TRUE(out.PushData("D3", o + 1, 1));
  ASSERT_TRUE(out.PopElement(false));
  EXPECT_FALSE(out.PopElement(false));  // at the root

  auto path = (std::filesystem::temp_directory_path() / "zumbra_pcex_test.xml").string();
  ASSERT_TRUE(out.SaveFile(path.c_str()));
  PCExBase in(PCExBase::eLoading);
  ASSERT_TRUE(in.LoadFile(path.c_str()));
  // The file is gone before the first element is read, so the reads below cannot reopen it by
  // path.
  std::filesystem::remove(path);
  EXPECT_EQ(in.GetChildCount("Fr"), 1);
  // This steps into Fr: child counts and reads are relative to the current element, Fr being
  // counted from the root and D3 from inside Fr.
  ASSERT_TRUE(in.PersistElement("Fr", true));
  double back[3] = {};
  ASSERT_TRUE(in.ReadData("O", back, 3, true));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(back[i], o[i]);  // bit-exact
  EXPECT_EQ(in.GetChildCount("D3"), 2);
  // The index counts from zero among children of the same name, so 1 picks the second D3, which
  // holds o[1].
  in.SetChildIndex(1);
  double one = 0;
  ASSERT_TRUE(in.ReadData("D3", &one, 1, true));
  EXPECT_EQ(one, o[1]);
  EXPECT_TRUE(in.PopElement(false));

  PCExBase again(PCExBase::eLoading);
  ASSERT_TRUE(again.LoadString(out.SaveString()));
  EXPECT_EQ(again.GetChildCount("Fr"), 1);
  PCElement fr = again.GetCurElem().SelectSingleNode("Fr");
  ASSERT_TRUE(fr);
  ASSERT_TRUE(again.Push(fr));
  // O is a child of Fr and not of the root, so finding it shows that Push moved the position.
  EXPECT_EQ(again.GetChildCount("O"), 1);
}

TEST(PCExBaseTest, MalformedOrMissingDataLeavesValues) {
  PCExBase in(PCExBase::eLoading);
  EXPECT_FALSE(in.LoadString("<Zumbra><Fr><O>1 2"));
  EXPECT_EQ(in.GetChildCount("Fr"), 0);
  EXPECT_FALSE(in.LoadFile("/nonexistent/zumbra.xml"));

  ASSERT_TRUE(in.LoadString("<Zumbra><O>1 2</O><P>x y z</P></Zumbra>"));
  double v[3] = {7, 7, 7};
  // A false return does not mean an untouched array: the values parsed before the text ran out
  // stay written.
  EXPECT_FALSE(in.ReadData("O", v, 3, true));  // short: two values read
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[1], 2);
  EXPECT_EQ(v[2], 7);
  double w[3] = {7, 7, 7};
  EXPECT_FALSE(in.ReadData("P", w, 3, true));
  EXPECT_FALSE(in.ReadData("Q", w, 3, true));
  EXPECT_EQ(w[0], 7);
  EXPECT_FALSE(in.PersistElement("Q", true));
  // Storing calls do nothing while loading, and vice versa.
  EXPECT_FALSE(in.PushElement("X"));
  EXPECT_FALSE(in.PushData("X", v, 3));
  PCExBase none(PCExBase::eNone);
  EXPECT_FALSE(none.PersistElement("Fr", true));
  EXPECT_FALSE(none.ReadData("O", v, 3, true));
}

TEST(ModuleRegistryTest, RequestsReachTheAttachedService) {
  const GUID id = {0xabcdef01, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  {
    // Registration follows the lifetime of m, hence the inner scope: the id is known inside it and
    // gone after the closing brace.
    DynaModule m(&id, DynaModule::eConfigKernel);
    EXPECT_TRUE(ModuleRegistry::Instance().IsRegistered(id));
    EXPECT_EQ(ModuleRegistry::Instance().GetConfiguration(id), 2);
    QC unknown(&id);
    EXPECT_FALSE(m.Execute(unknown));  // no service attached to it
    void* result = nullptr;
    // GetInterface signals failure by a nonzero result, the opposite sense to Execute.
    EXPECT_NE(m.GetInterface(unknown, &result), 0);
  }
  EXPECT_FALSE(ModuleRegistry::Instance().IsRegistered(id));
}

TEST(SphereServicesTest, CombineInterpolatesOnTheGreatArc) {
  const GUID any = {1, 1, 1, {1, 1, 1, 1, 1, 1, 1, 1}};
  DynaModule caller(&any, DynaModule::eConfigKernel);
  const double a[3] = {2, 0, 0}, b[3] = {0, 0, 3};
  struct Row {
    double t;
    double want[3];
  };
  const double h = std::sqrt(0.5);
  // The inputs have lengths 2 and 3 but the results are unit vectors, so only directions count.
  // Halfway along the 90 degree arc each direction has weight sin 45 / sin 90 = 0.7071, which is
  // h.
  const Row rows[] = {{0.0, {1, 0, 0}}, {1.0, {0, 0, 1}}, {0.5, {h, 0, h}}};
  for (const Row& r : rows) {
    double out[3] = {9, 9, 9};
    // The id in the request selects the service; the calling module has a different one.
    QC q(&DMID_GLOBE);
    q.SetCommand(kGlobeGroupVectors, kGlobeCommandCombine, 1);
    q.m_pSubject = out;
    q.m_pVect[0] = a;
    q.m_pVect[1] = b;
    q.m_dArg[0] = r.t;
    ASSERT_TRUE(caller.Execute(q)) << r.t;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], r.want[i], 1e-15) << r.t;
  }
  double out[3] = {9, 9, 9};
  const double opposite[3] = {-1, 0, 0}, zero[3] = {0, 0, 0};
  // Opposite directions leave the great arc undetermined and a zero vector has no direction; both
  // are refused with out left alone.
  EXPECT_FALSE(SphereCombine(a, opposite, 0.5, out));
  EXPECT_FALSE(SphereCombine(a, zero, 0.5, out));
  EXPECT_EQ(out[0], 9);
  QC wrong(&DMID_GLOBE);
  wrong.SetCommand(11, 27, 1);
  EXPECT_FALSE(caller.Execute(wrong));
}

TEST(RangeTest, PointAndRangeLocations) {
  const Range a(0, 10);
  struct P {
    double x;
    Range::ELocn want;
  };
  // 1e-12 is inside the range but within the tolerance 1e-10 of its lower end, and the end wins
  // over the interior.
  for (const P& p : {P{5, Range::eLocInner}, P{1e-12, Range::eLocStart}, P{10, Range::eLocEnd},
                     P{-1, Range::eLocBefore}, P{11, Range::eLocAfter}}) {
    EXPECT_EQ(a.GetPointLocation(p.x, 1e-10), p.want) << p.x;
  }
  EXPECT_EQ(Range(3, 3).GetPointLocation(3, 1e-10), Range::eLocSingle);
  EXPECT_EQ(Range().GetPointLocation(0, 1), Range::eLocUndefined);

  struct R {
    const char* why;
    double b0, b1;
    Range::ERangeLocn want;
  };
  // Each result describes the row's range as seen from a = [0, 10]. Sharing one end point is
  // touching, not overlapping. [0, 12] shares the start but runs past the end, so it is neither
  // eRgSameStart nor eRgContains.
  const R rows[] = {
      {"inside", 2, 3, Range::eRgInside},
      {"over the start", -1, 3, Range::eRgOverlapStart},
      {"over the end", 8, 12, Range::eRgOverlapEnd},
      {"touching the start", -5, 0, Range::eRgTouchStart},
      {"touching the end", 10, 15, Range::eRgTouchEnd},
      {"equal", 0, 10, Range::eRgEqual},
      {"containing", -1, 11, Range::eRgContains},
      {"same start", 0, 4, Range::eRgSameStart},
      {"same end", 4, 10, Range::eRgSameEnd},
      {"before", -5, -1, Range::eRgBefore},
      {"after", 11, 12, Range::eRgAfter},
      {"covering, sharing the start", 0, 12, Range::eRgOutside},
  };
  for (const R& r : rows) EXPECT_EQ(a.GetRangeLocation(Range(r.b0, r.b1), 1e-10), r.want) << r.why;
}

TEST(RangeTest, IntersectExpandAndClamp) {
  Range r(0, 10);
  EXPECT_TRUE(r.Intersect(Range(5, 20)));
  EXPECT_EQ(r.m_min, 5);
  EXPECT_EQ(r.m_max, 10);
  EXPECT_FALSE(r.Intersect(Range(11, 12)));
  EXPECT_EQ(r.m_min, 5);  // unchanged when empty
  Range e;
  e.Expand(3);
  e.Expand(-1);
  EXPECT_EQ(e.m_min, -1);
  EXPECT_EQ(e.m_max, 3);
  EXPECT_EQ(Range::ToRange(0, 4, 7), 4);
  EXPECT_EQ(Range::ToRange(0, 4, -7), 0);
  // The tolerance shrinks the range for InOpen, to (0.1, 0.9), which drops 0.05, and widens it for
  // In, to [-0.1, 1.1], which admits 1.05.
  EXPECT_TRUE(Range(0, 1).InOpen(0.5, 0.1));
  EXPECT_FALSE(Range(0, 1).InOpen(0.05, 0.1));
  EXPECT_TRUE(Range(0, 1).In(1.05, 0.1));
}

TEST(RangeTest, DivisionPointsNarrowingAndCopyAsArc) {
  const Range r(1, 2);
  EXPECT_EQ(r.GetPoint(0, 5), 1);
  // Two of five equal parts from the lower end: 1 + 2/5 = 1.4.
  EXPECT_DOUBLE_EQ(r.GetPoint(2, 5), 1.4);
  EXPECT_EQ(r.GetPoint(5, 5), 2);
  EXPECT_EQ(r.GetPoint(3, 0), 1) << "no parts: the lower end";
  EXPECT_DOUBLE_EQ(r.GetPoint(0.25), 1.25) << "the parameter form stays";
  Range n(-1, 1);
  // The amount comes off each end, so the width falls by 0.002.
  n.Narrow(0.001);
  EXPECT_EQ(n.m_min, -0.999);
  EXPECT_EQ(n.m_max, 0.999);
  RangeS1 arc;
  arc.Copy(Range(0.5, 2.5));
  EXPECT_TRUE(arc.IsSet());
  EXPECT_EQ(arc.m_min, 0.5);
  EXPECT_EQ(arc.m_max, 2.5);
}

TEST(RangeS1Test, ArcsWrapAroundTheCircle) {
  const RangeS1 arc(3 * kPi / 2, kPi / 2 + kTwoPi);  // through angle 0
  EXPECT_NEAR(arc.GetOpening(), kPi, 1e-12);
  EXPECT_EQ(arc.GetPointLocation(0.0, 1e-10), Range::eLocInner);
  EXPECT_EQ(arc.GetPointLocation(kPi, 1e-10), Range::eLocOutside);
  // Angles are compared modulo a full turn: -pi/2 is the start 3 pi/2, and pi/2 is the end 5 pi/2.
  EXPECT_EQ(arc.GetPointLocation(-kPi / 2, 1e-9), Range::eLocStart);
  EXPECT_EQ(arc.GetPointLocation(kPi / 2, 1e-9), Range::eLocEnd);

  const RangeS1 a(0, kHalfPi);
  EXPECT_EQ(a.GetRangeLocation(RangeS1(0.1, 0.2), 1e-10), Range::eRgInside);
  EXPECT_EQ(a.GetRangeLocation(RangeS1(1.0, 2.0), 1e-10), Range::eRgOverlapEnd);
  EXPECT_EQ(a.GetRangeLocation(RangeS1(-0.5, 0.5), 1e-10), Range::eRgOverlapStart);
  // A circle has no before or after, so a disjoint arc is simply outside.
  EXPECT_EQ(a.GetRangeLocation(RangeS1(2.0, 3.0), 1e-10), Range::eRgOutside);
  // This arc starts at a's end and finishes at a full turn, which is a's start 0, so the two meet
  // at both ends.
  EXPECT_EQ(a.GetRangeLocation(RangeS1(kHalfPi, kTwoPi), 1e-9), Range::eRgTouchBoth);
}

TEST(ValuesTest, ModulodStampsAndStrings) {
  EXPECT_EQ(Double::Modulod(6.0 + 1e-12, 3.0, 1e-10), 0.0);
  // The remainder here is just under 3; within the tolerance of the modulus it becomes 0, so both
  // sides of a multiple give the same answer.
  EXPECT_EQ(Double::Modulod(6.0 - 1e-12, 3.0, 1e-10), 0.0);
  EXPECT_NEAR(Double::Modulod(-1.0, 3.0, 1e-10), 2.0, 1e-15);
  EXPECT_EQ(Double::Round(2.5), 3.0);
  EXPECT_EQ(Double::Ceil(2.0000000001, 1e-6), 2.0);
  EXPECT_EQ(Double::Ceil(2.1), 3.0);

  UpdatableVal v;
  EXPECT_TRUE(v.IsOutOfDate());
  v.SetUpdatedNow();
  EXPECT_FALSE(v.IsOutOfDate());
  std::uint32_t old = v.GetTimeModified();
  v.SetModifiedNow();
  EXPECT_TRUE(v.IsOutOfDate());
  // The stamp must grow strictly even between calls in immediate succession.
  EXPECT_GT(v.GetTimeModified(), old);

  CString text("Zürich ✓ 𝄞");
  BSTR b = HvString::CStringToBSTR(text);
  // Six units for the word, two spaces, one for the tick and two for the clef make 11.
  EXPECT_EQ(SysStringLen(b), 11u);  // the clef takes two 16-bit units
  EXPECT_EQ(HvString::BSTRToCString(b), text);
  SysFreeString(b);

  Dictionary d;
  d.SetDouble("Tolerance", 1e-6);
  EXPECT_TRUE(d.IsIn("Tolerance", Dictionary::eTypeDouble));
  EXPECT_FALSE(d.IsIn("Tolerance", Dictionary::eTypeInt));
  EXPECT_EQ(d.GetDouble("Tolerance"), 1e-6);
  // A missing key reads as 0.0, the same as a stored zero; IsIn tells them apart.
  EXPECT_EQ(d.GetDouble("missing"), 0.0);
}
