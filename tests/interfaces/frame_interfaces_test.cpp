// The frame interfaces at work: the documented cases, rotations against Eigen, notices
// around every change, the frames read from and written to the viewer's sections, and a
// table that drives every method with bad input.
#include <cmath>
#include <functional>
#include <limits>

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <zumbra/frames/frame.h>
#include <zumbra/interfaces.h>
#include <zumbra/suite/planix/recordingviewer.h>

#include "interfaces/oi_testutil.h"

using namespace Qz;
using QzTest::NearAbs;
using QzTest::Query;
using QzTest::RecordingOwner;

namespace {

// A wrapper of a caller's frame with a recording owner, and its interfaces.
struct Wrapped {
  // The wrapper works on the frame member itself, not on a copy, so tests read results from
  // w.frame and may assign to it between calls. The query for IUnknown takes the reference that
  // keeps the wrapper alive until the destructor.
  Wrapped() {
    oi = new FrameOI(frame, &owner);
    void* p = nullptr;
    oi->QueryInterface(IID_IUnknown, &p);
    unk = static_cast<IUnknown*>(p);
  }
  // The body runs before the members are destroyed, so frame and owner are still there while the
  // wrapper gives up its last references.
  ~Wrapped() {
    for (IUnknown* i : held) i->Release();
    unk->Release();
  }
  // A copy would release the same references a second time, and its wrapper would still point at
  // the first object's frame.
  Wrapped(Wrapped const&) = delete;
  Wrapped& operator=(Wrapped const&) = delete;
  template <class I>
  I* Get(REFIID iid) {
    void* p = nullptr;
    // EXPECT and not ASSERT, because gtest's fatal checks need a function that returns void.
    EXPECT_EQ(oi->QueryInterface(iid, &p), S_OK);
    // Get keeps the reference for the destructor, so tests must not release what it returns. The
    // same address serves as an IUnknown because a COM interface begins with the IUnknown methods.
    held.push_back(static_cast<IUnknown*>(p));
    return static_cast<I*>(p);
  }
  Frame frame;
  RecordingOwner owner;
  FrameOI* oi;
  IUnknown* unk = nullptr;
  std::vector<IUnknown*> held;
};

TEST(FrameInterfaces, DocumentedRotations) {
  Wrapped w;
  auto* d3 = w.Get<I3DObject>(IID_I3DObject);
  // The arguments are the angle in degrees, a point of the axis and its direction. A quarter turn
  // about z carries (1,0,0) to (0,1,0).
  EXPECT_EQ(d3->Rotate(90, 0, 0, 0, 0, 0, 1), S_OK);
  EXPECT_TRUE(NearAbs(w.frame.axes[0], SMat(0, 1, 0), 1e-12));

  auto* f = w.Get<IFrame>(IID_IFrame);
  auto* f2 = w.Get<IFrame2>(IID_IFrame2);
  auto* qz = w.Get<IFrame_Qz>(IID_IFrame_Qz);
  // Each case starts again from an unturned frame at (1,0,0), because the rotation before it has
  // changed the shared frame.
  w.frame.Reset();
  w.frame.SetOrigin(1, 0, 0);
  EXPECT_EQ(f->RotateAroundAxis(90, 2), S_OK);
  EXPECT_TRUE(NearAbs(w.frame.origin, SMat(0, 1, 0), 1e-12)) << "about the parent origin";
  w.frame.Reset();
  w.frame.SetOrigin(1, 0, 0);
  EXPECT_EQ(f2->RotateLocalAxis(90, 0, 0, 1), S_OK);
  EXPECT_TRUE(NearAbs(w.frame.origin, SMat(1, 0, 0), 1e-12)) << "about the frame's origin";
  // Kept for comparison with the next call, which describes the same turn by axis index and in
  // radians: kHalfPi there stands for the 90 degrees here.
  const Frame byDegrees = w.frame;
  w.frame.Reset();
  w.frame.SetOrigin(1, 0, 0);
  EXPECT_EQ(qz->RotateLocalAxisIndex(kHalfPi, 2), S_OK);
  EXPECT_TRUE(QzTest::SameGeometry(w.frame, byDegrees, 1e-12));
}

TEST(FrameInterfaces, RotationsMatchEigenAngleAxis) {
  // The fixed seed gives the same cases on each run, and the trace below prints the one that
  // failed.
  QzTest::Rng rng(2024);
  for (int n = 0; n < 200; ++n) {
    Wrapped w;
    w.frame = QzTest::RandomFrame(rng);
    const Frame start = w.frame;
    const SMat p = rng.Point(), d = rng.Unit() * rng.Exp10(-3, 3);
    double const deg = rng.U(-360, 360);
    SCOPED_TRACE(QzTest::Full(p) + " " + QzTest::Full(d) + " " + QzTest::Full(deg));
    // AngleAxisd expects radians and a unit axis, so the degrees are converted and d is normalised
    // here. Rotate gets d as it is, which checks that the length of the direction does not matter.
    const Eigen::AngleAxisd turn(deg * kDegToRad, QzTest::ToEigen(d).normalized());
    // I3DObject::Rotate: about the parent line through p along d.
    auto* d3 = w.Get<I3DObject>(IID_I3DObject);
    ASSERT_EQ(d3->Rotate(deg, p.x, p.y, p.z, d.x, d.y, d.z), S_OK);
    // Turning about a line through p means moving p to the origin, turning, and moving back. The
    // axes are directions, so the loop below turns them without any shift.
    const Eigen::Vector3d o =
        turn * (QzTest::ToEigen(start.origin) - QzTest::ToEigen(p)) + QzTest::ToEigen(p);
    EXPECT_TRUE(NearAbs(w.frame.origin, QzTest::FromEigen(o), 1e-9));
    for (int i = 0; i < 3; ++i)
      EXPECT_TRUE(
          NearAbs(w.frame.axes[i], QzTest::FromEigen(turn * QzTest::ToEigen(start.axes[i])), 1e-9));
    // IFrame_Qz::RotateLocalLine: the same line given in local coordinates, the angle in
    // radians, turns the frame the same way.
    w.frame = start;
    // The point and the direction need different conversions: ToLocal takes the frame's origin
    // into account, ToLocalVector only its orientation. Both use start, which is const and so
    // still describes the frame before the turn.
    SMat pl = p, dl = d;
    start.ToLocal(pl);
    start.ToLocalVector(dl);
    const Line_Qz line{pl.x, pl.y, pl.z, dl.x, dl.y, dl.z};
    auto* qz = w.Get<IFrame_Qz>(IID_IFrame_Qz);
    ASSERT_EQ(qz->RotateLocalLine(deg * kDegToRad, &line), S_OK);
    // The limit is ten times wider than for Rotate above, which leaves room for the rounding added
    // by the conversion to local coordinates.
    EXPECT_TRUE(NearAbs(w.frame.origin, QzTest::FromEigen(o), 1e-8));
    for (int i = 0; i < 3; ++i)
      EXPECT_TRUE(
          NearAbs(w.frame.axes[i], QzTest::FromEigen(turn * QzTest::ToEigen(start.axes[i])), 1e-8));
  }
}

TEST(FrameInterfaces, ConversionsMatchTheFrame) {
  QzTest::Rng rng(7);
  Wrapped w;
  w.frame = QzTest::RandomFrame(rng);
  auto* ex = w.Get<IFrameEx>(IID_IFrameEx);
  auto* f3 = w.Get<IFrame3>(IID_IFrame3);
  auto* qz = w.Get<IFrame_Qz>(IID_IFrame_Qz);
  for (int n = 0; n < 50; ++n) {
    const SMat p = rng.Point(100);
    // The four expected values come straight from the Frame, and the interface calls are held to
    // them with a tolerance of 0: the wrapper must give the same numbers, not merely close ones.
    SMat local = p, global = p, lv = p, gv = p;
    w.frame.ToLocal(local);
    w.frame.ToGlobal(global);
    w.frame.ToLocalVector(lv);
    w.frame.ToGlobalVector(gv);
    HvPoint hp{p.x, p.y, p.z}, out{};
    ASSERT_EQ(ex->ToLocal(&hp), S_OK);
    EXPECT_TRUE(NearAbs(SMat(hp.x, hp.y, hp.z), local, 0));
    // ToLocal has overwritten hp with its result, so the point is filled in again before the next
    // conversion. The To variants write to a separate output instead.
    hp = HvPoint{p.x, p.y, p.z};
    ASSERT_EQ(qz->ToGlobalPointTo(&hp, &out), S_OK);
    EXPECT_TRUE(NearAbs(SMat(out.x, out.y, out.z), global, 0));
    HvVect hv{p.x, p.y, p.z};
    ASSERT_EQ(f3->ToLocalVector(&hv), S_OK);
    EXPECT_TRUE(NearAbs(SMat(hv.x, hv.y, hv.z), lv, 0));
    hv = HvVect{p.x, p.y, p.z};
    ASSERT_EQ(qz->ToGlobalVector(&hv), S_OK);
    EXPECT_TRUE(NearAbs(SMat(hv.x, hv.y, hv.z), gv, 0));
    double x = p.x, y = p.y, z = p.z;
    ASSERT_EQ(f3->ToGlobal(&x, &y, &z), S_OK);
    EXPECT_TRUE(NearAbs(SMat(x, y, z), global, 0));
  }
  EXPECT_TRUE(w.owner.names.empty()) << "conversions change nothing";
}

TEST(FrameInterfaces, SetAxesChecksThenWorksOnACopy) {
  Wrapped w;
  w.frame.SetOrigin(1, 2, 3);
  const Frame before = w.frame;
  auto* f = w.Get<IFrame>(IID_IFrame);
  // x2 is parallel to x and so cannot give a second axis. y is already square to x but has length
  // sqrt(2), so only its length has to be corrected: (0,1,1) becomes (0, sqrt(0.5), sqrt(0.5)).
  const HvVect x{1, 0, 0}, x2{2, 0, 0}, y{0, 1, 1};
  // Index 0 is valid by itself; this call is refused because both vectors name the same axis. The
  // next two fail on an index outside 0 to 2.
  EXPECT_EQ(f->SetAxes(0, &x, 0, &y), kHrBadIndex);
  EXPECT_EQ(f->SetAxes(3, &x, 0, &y), kHrBadIndex);
  EXPECT_EQ(f->SetAxes(-1, &x, 0, &y), kHrBadIndex);
  // The indices are checked before Begin, so these refusals send no notice. The parallel vectors
  // below are found only after Begin, so that failure sends the full pair and still leaves the
  // frame as it was.
  EXPECT_TRUE(w.owner.names.empty());
  EXPECT_EQ(f->SetAxes(0, &x, 1, &x2), kHrParamNotOptional);
  EXPECT_EQ(w.owner.Joined(), "BeginFrameModification,EndFrameModification");
  EXPECT_TRUE(QzTest::SameGeometry(w.frame, before, 0));
  EXPECT_EQ(f->SetAxes(0, &x, 1, &y), S_OK);
  EXPECT_TRUE(NearAbs(w.frame.origin, SMat(1, 2, 3), 0));
  EXPECT_TRUE(NearAbs(w.frame.axes[1], SMat(0, std::sqrt(0.5), std::sqrt(0.5)), 1e-15));
  EXPECT_TRUE(w.frame.IsValid());
}

TEST(FrameInterfaces, AxisIndicesOutsideTheFrameAreRefused) {
  Wrapped w;
  auto* d3 = w.Get<I3DObject>(IID_I3DObject);
  auto* f = w.Get<IFrame>(IID_IFrame);
  auto* f2 = w.Get<IFrame2>(IID_IFrame2);
  auto* qz = w.Get<IFrame_Qz>(IID_IFrame_Qz);
  double x, y, z;
  HvVect v{};
  Line_Qz l{};
  const HvVect d{0, 0, 1};
  // -1 and 3 lie just outside the range on either side; the smallest LONG also catches index
  // arithmetic done before the check.
  for (LONG k : {-1, 3, 1000, std::numeric_limits<LONG>::min()}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(d3->GetAxis(k, &x, &y, &z), kHrBadIndex);
    EXPECT_EQ(qz->GetAxis(k, &v), kHrBadIndex);
    EXPECT_EQ(qz->GetAxisLine(k, &l), kHrBadIndex);
    EXPECT_EQ(qz->GetAxisLine2(k, &l), kHrBadIndex);
    EXPECT_EQ(f->RotateAroundAxis(10, k), kHrBadIndex);
    EXPECT_EQ(f2->SetAxisRand(k, &d, 1), kHrBadIndex);
    // These two report kHrParamNotOptional where the calls above report kHrBadIndex, so a caller
    // cannot test for one code alone.
    EXPECT_EQ(qz->RotateLocalAxisIndex(1, k), kHrParamNotOptional);
    EXPECT_EQ(qz->RotateAxisIndex(1, k), kHrParamNotOptional);
  }
  EXPECT_TRUE(w.frame.IsIdentity());
  // b outside the frame means any orthogonal direction.
  EXPECT_EQ(f2->SetAxisRand(2, &d, 7), S_OK);
  EXPECT_TRUE(w.frame.IsValid());
}

TEST(FrameInterfaces, SetAxisRandRefusalsLeaveTheAxes) {
  Wrapped w;
  auto* f2 = w.Get<IFrame2>(IID_IFrame2);
  // tiny is not zero, but its length of about 1.4e-11 is too short to count as a direction. d has
  // length 2, so the accepted call must also scale it to (0,1,0).
  const HvVect tiny{1e-11, -1e-11, 0}, nan{std::nan(""), 1, 0}, d{0, 2, 0};
  EXPECT_EQ(f2->SetAxisRand(0, nullptr, 1), kHrParamNotOptional);
  // Both indices are 1: the axis being set cannot also be the one that guides the others.
  EXPECT_EQ(f2->SetAxisRand(1, &d, 1), kHrParamNotOptional);
  EXPECT_EQ(f2->SetAxisRand(0, &tiny, 1), kHrParamNotOptional);
  EXPECT_EQ(f2->SetAxisRand(0, &nan, 1), kHrParamNotOptional);
  EXPECT_TRUE(w.frame.IsIdentity());
  EXPECT_EQ(f2->SetAxisRand(0, &d, 1), S_OK);
  EXPECT_TRUE(NearAbs(w.frame.axes[0], SMat(0, 1, 0), 0));
  EXPECT_TRUE(w.frame.IsValid());
  // A wrapper without a frame answers E_UNEXPECTED although the arguments are good. It lives on
  // the stack and the queried reference is not given back, so the scope ends it and not the count.
  FrameOI empty;
  void* p = nullptr;
  empty.QueryInterface(IID_IFrame2, &p);
  EXPECT_EQ(static_cast<IFrame2*>(p)->SetAxisRand(0, &d, 1), E_UNEXPECTED);
}

TEST(FrameInterfaces, RotationAboutADirectionThatDoesNotNormalise) {
  Wrapped w;
  w.frame.SetOrigin(1, 2, 3);
  const Frame before = w.frame;
  auto* d3 = w.Get<I3DObject>(IID_I3DObject);
  auto* qz = w.Get<IFrame_Qz>(IID_IFrame_Qz);
  double const nan = std::nan("");
  EXPECT_EQ(d3->Rotate(30, 0, 0, 0, 0, 0, 0), kHrParamNotOptional);
  // A length of 1e-11 is refused just like zero: the direction has to be long enough to normalise.
  EXPECT_EQ(d3->Rotate(30, 0, 0, 0, 1e-11, 0, 0), kHrParamNotOptional);
  EXPECT_EQ(d3->Rotate(30, 0, 0, 0, nan, 0, 1), kHrParamNotOptional);
  const HvVect zero{0, 0, 0};
  EXPECT_EQ(qz->RotateLocalVector(1, &zero), kHrParamNotOptional);
  EXPECT_EQ(qz->RotateVector(1, &zero), kHrParamNotOptional);
  EXPECT_TRUE(QzTest::SameGeometry(w.frame, before, 0));
  // Each refusal came after its Begin, with its End.
  EXPECT_EQ(w.owner.names.size(), 10u);
}

// Every change through the interfaces: one Begin, one End, failures included.
TEST(FrameInterfaces, OneBeginAndOneEndAroundEachChange) {
  Frame other;
  QzTest::ForeignFrameObject foreign(&other);
  // bad equals va, so the row that uses both asks SetAxes for two parallel axes and covers the
  // path that fails after Begin.
  const HvVect va{1, 0, 0}, vb{0, 1, 0}, bad{1, 0, 0};
  const Line_Qz line{0, 0, 0, 0, 0, 1};
  struct Row {
    char const* why;
    std::function<HRESULT(Wrapped&)> call;
  };
  const Row rows[] = {
      {"I3DObject::SetOrigin",
       [](Wrapped& w) { return w.Get<I3DObject>(IID_I3DObject)->SetOrigin(1, 2, 3); }},
      {"I3DObject::Translate",
       [](Wrapped& w) { return w.Get<I3DObject>(IID_I3DObject)->Translate(1, 2, 3); }},
      {"I3DObject::Rotate",
       [](Wrapped& w) { return w.Get<I3DObject>(IID_I3DObject)->Rotate(5, 0, 0, 0, 0, 0, 1); }},
      {"IFrame::RotateAroundAxis",
       [](Wrapped& w) { return w.Get<IFrame>(IID_IFrame)->RotateAroundAxis(5, 0); }},
      {"IFrame::SetAxes",
       [&](Wrapped& w) { return w.Get<IFrame>(IID_IFrame)->SetAxes(0, &va, 1, &vb); }},
      {"IFrame::SetAxes parallel",
       [&](Wrapped& w) { return w.Get<IFrame>(IID_IFrame)->SetAxes(0, &va, 1, &bad); }},
      {"IFrame::Reset", [](Wrapped& w) { return w.Get<IFrame>(IID_IFrame)->Reset(); }},
      {"IFrame::ResetOrientation",
       [](Wrapped& w) { return w.Get<IFrame>(IID_IFrame)->ResetOrientation(); }},
      {"IFrame2::RotateLocal",
       [](Wrapped& w) { return w.Get<IFrame2>(IID_IFrame2)->RotateLocal(5, 1, 0, 0, 0, 1, 0); }},
      {"IFrame2::SetAxisRand",
       [&](Wrapped& w) { return w.Get<IFrame2>(IID_IFrame2)->SetAxisRand(2, &va, 0); }},
      {"IFrame3::SetFromObject",
       [&](Wrapped& w) {
         // Create hands over one reference, which is given back after the call; the result is kept
         // in hr so that the Release can come first.
         IUnknown* src = FrameOI::Create();
         HRESULT hr = w.Get<IFrame3>(IID_IFrame3)->SetFromObject(src);
         src->Release();
         return hr;
       }},
      {"IFrame3::TranslateGlobal",
       [](Wrapped& w) { return w.Get<IFrame3>(IID_IFrame3)->TranslateGlobal(1, 0, 0); }},
      {"IFrame3::Pop", [](Wrapped& w) { return w.Get<IFrame3>(IID_IFrame3)->Pop(); }},
      {"IFrame3::Invert", [](Wrapped& w) { return w.Get<IFrame3>(IID_IFrame3)->Invert(); }},
      {"IObject_Wb::CopyFrom",
       [&](Wrapped& w) { return w.Get<IObject_Wb>(IID_IObject_Wb)->CopyFrom(&foreign); }},
      {"IObject_Wb::CopyFrom none",
       [](Wrapped& w) {
         // An object built around a null frame has nothing to copy, yet the pair of notices is
         // still expected.
         QzTest::ForeignFrameObject none(nullptr);
         return w.Get<IObject_Wb>(IID_IObject_Wb)->CopyFrom(&none);
       }},
      {"IFrame_Qz::RotateLine",
       [&](Wrapped& w) { return w.Get<IFrame_Qz>(IID_IFrame_Qz)->RotateLine(0.1, &line); }},
      {"IFrame_Qz::CopyFrom",
       [](Wrapped& w) {
         // Source and target are the same wrapper here. Copying a frame onto itself still counts
         // as a change and sends both notices.
         IFrame_Qz* self = w.Get<IFrame_Qz>(IID_IFrame_Qz);
         return self->CopyFrom(self);
       }},
      {"IFrame_Qz::TranslateVector",
       [&](Wrapped& w) { return w.Get<IFrame_Qz>(IID_IFrame_Qz)->TranslateVector(&va); }},
  };
  for (Row const& r : rows) {
    // A fresh wrapper and owner for each row, so that Joined holds the notices of this one call.
    // The HRESULT is ignored on purpose: rows that succeed and rows that fail must send the same
    // pair.
    Wrapped w;
    r.call(w);
    EXPECT_EQ(w.owner.Joined(), "BeginFrameModification,EndFrameModification") << r.why;
  }
}

TEST(FrameInterfaces, OriginSettersOfIFrameQzSayFrameModifiedOnlyWhenItMoved) {
  Wrapped w;
  w.frame.SetOrigin(1, 2, 3);
  auto* qz = w.Get<IFrame_Qz>(IID_IFrame_Qz);
  // The time stamp and the notice follow different rules: setting the same origin again renews the
  // stamp but tells the owner nothing.
  const std::uint32_t stamp = w.frame.GetTimeModified();
  EXPECT_EQ(qz->SetOrigin(1, 2, 3), S_OK);
  EXPECT_TRUE(w.owner.names.empty());
  EXPECT_NE(w.frame.GetTimeModified(), stamp) << "stamped all the same";
  // A shift of 5e-11 does not count as a move, while the 1e-9 below does, so the limit lies
  // between the two.
  EXPECT_EQ(qz->SetOrigin(1, 2, 3 + 5e-11), S_OK);
  EXPECT_TRUE(w.owner.names.empty());
  EXPECT_EQ(qz->SetOrigin(1, 2, 3 + 1e-9), S_OK);
  EXPECT_EQ(w.owner.Joined(), "FrameModified");
  const HvPoint p{4, 5, 6};
  EXPECT_EQ(qz->SetOriginPoint(&p), S_OK);
  EXPECT_EQ(qz->SetOriginPoint(nullptr), kHrParamNotOptional);
  // One notice from the 1e-9 move and one from SetOriginPoint; the null point was refused without
  // any. These setters send a single FrameModified, not a Begin and End pair.
  EXPECT_EQ(w.owner.Joined(), "FrameModified,FrameModified");
  EXPECT_TRUE(NearAbs(w.frame.origin, SMat(4, 5, 6), 0));
}

TEST(FrameInterfaces, IsSameAndIsIdentityAnswerInTheirOwnKinds) {
  Wrapped w;
  auto* qz = w.Get<IFrame_Qz>(IID_IFrame_Qz);
  // IsIdentity answers with a plain 1 or 0, IsSame below with VARIANT_TRUE, which is -1, so the
  // two answers must not be compared with each other. The 5 shows that the value was written.
  std::int16_t id = 5;
  EXPECT_EQ(qz->IsIdentity(1e-7, &id), S_OK);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(qz->IsIdentity(1e-7, nullptr), S_OK);
  Frame same;
  IFrame* other = FrameOI::Create(same);
  VARIANT_BOOL b = 5;
  EXPECT_EQ(qz->IsSame(other, 1e-10, &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  // other wraps same itself, so moving same changes what other reports. It also means that same
  // has to outlive other.
  same.SetOrigin(0, 0, 1);
  EXPECT_EQ(qz->IsSame(other, 1e-10, &b), S_OK);
  EXPECT_EQ(b, VARIANT_FALSE);
  // With no place for the answer the call succeeds, but a null frame with a place for it is
  // refused.
  EXPECT_EQ(qz->IsSame(other, 1e-10, nullptr), S_OK);
  EXPECT_EQ(qz->IsSame(nullptr, 1e-10, &b), kHrParamNotOptional);
  other->Release();
  w.frame.SetOrigin(1, 0, 0);
  EXPECT_EQ(qz->IsIdentity(1e-7, &id), S_OK);
  EXPECT_EQ(id, 0);
}

TEST(FrameInterfaces, CloneWithNowhereToGoMakesNothing) {
  // Taken before w exists, so live + 1 below is w's wrapper alone and proves that the refused
  // Clone left no object behind.
  long const live = OIIdentity::LiveCount();
  Wrapped w;
  auto* qz = w.Get<IFrame_Qz>(IID_IFrame_Qz);
  EXPECT_EQ(qz->Clone(nullptr), kHrParamNotOptional);
  EXPECT_EQ(OIIdentity::LiveCount(), live + 1);
  IFrame_Qz* c = nullptr;
  w.frame.SetOrigin(1, 2, 3);
  ASSERT_EQ(qz->Clone(&c), S_OK);
  ASSERT_NE(c, nullptr);
  Frame* cf = FrameOI::GetFrame(c);
  // The clone must have a frame of its own with equal geometry, but it reports to the same owner
  // as the original.
  ASSERT_NE(cf, &w.frame);
  EXPECT_TRUE(QzTest::SameGeometry(*cf, w.frame, 0));
  EXPECT_EQ(FrameOI::GetOI(c)->GetOwner(), &w.owner);
  // A result of 0 shows that the caller held the clone's only reference.
  EXPECT_EQ(c->Release(), 0u);
  auto* wb = w.Get<IObject_Wb>(IID_IObject_Wb);
  // Unlike IFrame_Qz::Clone above, this one accepts a null output and returns S_OK.
  EXPECT_EQ(wb->Clone(nullptr), S_OK);
  IObject_Wb* c2 = nullptr;
  ASSERT_EQ(wb->Clone(&c2), S_OK);
  EXPECT_EQ(c2->Release(), 0u);
  VARIANT_BOOL same = 0;
  EXPECT_EQ(wb->IsSameObject(wb, &same), S_OK);
  EXPECT_EQ(same, VARIANT_TRUE);
  // wb and qz belong to the same wrapper, yet the answer is false, so this is not a test of COM
  // identity.
  EXPECT_EQ(wb->IsSameObject(qz, &same), S_OK);
  EXPECT_EQ(same, VARIANT_FALSE);
}

TEST(FrameInterfaces, ToLocalFrameChangesTheOtherAndTellsItsOwner) {
  QzTest::Rng rng(5);
  Wrapped w, o;
  w.frame = QzTest::RandomFrame(rng);
  o.frame = QzTest::RandomFrame(rng);
  // The frame as it was, used both to work out the expected result and to check the way back.
  const Frame g = o.frame;
  auto* f3 = w.Get<IFrame3>(IID_IFrame3);
  auto* other = o.Get<IFrame>(IID_IFrame);
  ASSERT_EQ(f3->ToLocalFrame(other), S_OK);
  Frame want = g;
  // The expected frame comes from Frame's own ToLocal, so the wrapper has to match it exactly. The
  // return trip below multiplies twice and is only held to 1e-12.
  w.frame.ToLocal(want, false);
  EXPECT_TRUE(QzTest::SameGeometry(o.frame, want, 0));
  EXPECT_TRUE(w.owner.names.empty());
  // The notices go to the owner of the frame that changes; w only supplies the coordinates, so its
  // owner hears nothing.
  EXPECT_EQ(o.owner.Joined(), "BeginFrameModification,EndFrameModification");
  ASSERT_EQ(f3->ToGlobalFrame(other), S_OK);
  EXPECT_TRUE(QzTest::SameGeometry(o.frame, g, 1e-12));
  EXPECT_EQ(f3->ToLocalFrame(nullptr), kHrParamNotOptional);
}

// --- frames read from and written to the suite's frame interfaces -------------------------

TEST(FrameOverInterfaces, ThroughAWrapperAndTheViewersSection) {
  QzTest::Rng rng(99);
  RecordingViewer viewer;
  ISection* s = nullptr;
  ASSERT_EQ(viewer.CreateObject(kSectionLines, &s), S_OK);
  // Query takes a reference of its own, so the section is released twice after the loop, once
  // through each pointer.
  IFrame* section = Query<IFrame>(s, IID_IFrame);
  for (int n = 0; n < 20; ++n) {
    const Frame f = QzTest::RandomFrame(rng);
    f.CopyTo(section);
    RecordingSection* rs = viewer.LastCreated();
    // The origin has to arrive unchanged, while the frame read back below may differ by up to
    // 1e-12.
    EXPECT_TRUE(NearAbs(SMat(rs->Origin()[0], rs->Origin()[1], rs->Origin()[2]), f.origin, 0));
    const Frame back(section);
    EXPECT_TRUE(QzTest::SameGeometry(back, f, 1e-12));
    // And through a wrapper: the same frame, and the same on the way back.
    Frame target;
    // The wrapper refers to target, so CopyTo through the interface shows up directly in that
    // local frame.
    IFrame* w = FrameOI::Create(target);
    f.CopyTo(w);
    EXPECT_TRUE(QzTest::SameGeometry(target, f, 1e-12));
    const Frame viaIFrame(w);
    IFrame_Qz* qz = Query<IFrame_Qz>(w, IID_IFrame_Qz);
    // Reading through IFrame_Qz takes a different constructor from the one for IFrame, so both are
    // tried on the same wrapper.
    const Frame viaQz(qz);
    EXPECT_TRUE(QzTest::SameGeometry(viaIFrame, f, 1e-12));
    EXPECT_TRUE(QzTest::SameGeometry(viaQz, f, 1e-12));
    qz->Release();
    w->Release();
  }
  section->Release();
  s->Release();
  Frame untouched;
  untouched.SetOrigin(1, 2, 3);
  // The casts choose the overload, since a bare nullptr would fit both. A null source or target
  // must leave the frame alone.
  untouched.Copy(static_cast<IFrame*>(nullptr));
  untouched.Copy(static_cast<IFrame_Qz*>(nullptr));
  untouched.CopyTo(nullptr);
  EXPECT_TRUE(NearAbs(untouched.origin, SMat(1, 2, 3), 0));
}

// A frame interface whose reads fail: the parts stay as they were.
class FailingFrame : public IFrame {
 public:
  // Refuses every query, so callers can only use the IFrame methods they were given. The comma
  // clears the output before the code is returned.
  HRESULT QueryInterface(REFIID, void** out) override { return *out = nullptr, E_NOINTERFACE; }
  // The count is constant because the object lives on the test's stack and must never delete
  // itself.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetOrigin(double* x, double* y, double* z) override {
    *x = *y = *z = 99;  // garbage left behind
    // The outputs are written even when the call fails, so a reader that ignores the code would
    // take 99 into its frame.
    return failOrigin ? E_FAIL : S_OK;
  }
  HRESULT SetOrigin(double, double, double) override { return S_OK; }
  HRESULT GetAxis(LONG i, double* x, double* y, double* z) override {
    *x = *y = *z = 99;
    // Axis 0 reads as (0,1,0) and axis 1 as (-1,0,0). Any other index succeeds but leaves 99 in
    // all three parts.
    if (i == 0 && !failAxis0) *x = 0, *y = 1, *z = 0;
    if (i == 1) *x = -1, *y = 0, *z = 0;
    return i == 0 && failAxis0 ? E_FAIL : S_OK;
  }
  HRESULT Translate(double, double, double) override { return S_OK; }
  HRESULT Rotate(double, double, double, double, double, double, double) override { return S_OK; }
  HRESULT RotateAroundAxis(double, LONG) override { return S_OK; }
  HRESULT SetAxes(LONG, HvVect const*, LONG, HvVect const*) override { return S_OK; }
  HRESULT Reset() override { return S_OK; }
  HRESULT ResetOrientation() override { return S_OK; }
  bool failOrigin = true, failAxis0 = false;
};

TEST(FrameOverInterfaces, AReadThatFailsLeavesThatPart) {
  FailingFrame ff;
  Frame f;
  f.SetOrigin(1, 2, 3);
  f.Copy(&ff);
  EXPECT_TRUE(NearAbs(f.origin, SMat(1, 2, 3), 0));
  EXPECT_TRUE(NearAbs(f.axes[0], SMat(0, 1, 0), 0));
  // Reading axis 2 would give (99,99,99), so this value did not come from the interface. It agrees
  // with the cross product of (0,1,0) and (-1,0,0).
  EXPECT_TRUE(NearAbs(f.axes[2], SMat(0, 0, 1), 0));
  ff.failOrigin = false;
  ff.failAxis0 = true;
  const Frame fresh(&ff);
  // Now the origin read succeeds, so 99 is taken as a real value, while the failed axis keeps what
  // a frame under construction had.
  EXPECT_TRUE(NearAbs(fresh.origin, SMat(99, 99, 99), 0));
  EXPECT_TRUE(NearAbs(fresh.axes[0], SMat(0, 0, 0), 0)) << "unset, as it was";
  // IFrame2::SetFrom: the first failure comes back, the origin is taken.
  Wrapped w;
  auto* f2 = w.Get<IFrame2>(IID_IFrame2);
  EXPECT_EQ(f2->SetFrom(&ff), E_FAIL);
  EXPECT_TRUE(NearAbs(w.frame.origin, SMat(99, 99, 99), 0));
  // SetFrom goes further than Copy: after the failed read of axis 0 the whole orientation stays as
  // it was, including axis 1, which could have been read.
  EXPECT_TRUE(w.frame.IsIdentityOrientation(1e-12));
}

// --- never throw: every method with bad input ----------------------------------------------

TEST(FrameInterfaces, EveryMethodAnswersBadInputWithACode) {
  double const nan = std::nan(""), huge = 1e308, inf = std::numeric_limits<double>::infinity();
  // The whole table runs twice, first on a wrapper with a frame and then on one without.
  for (bool withFrame : {true, false}) {
    Frame f;
    FrameOI* oi = withFrame ? new FrameOI(f) : new FrameOI();
    void* p = nullptr;
    oi->QueryInterface(IID_IUnknown, &p);
    IUnknown* u = static_cast<IUnknown*>(p);
    auto* d3 = Query<I3DObject>(u, IID_I3DObject);
    auto* fr = Query<IFrame>(u, IID_IFrame);
    auto* ex = Query<IFrameEx>(u, IID_IFrameEx);
    auto* f2 = Query<IFrame2>(u, IID_IFrame2);
    auto* f3 = Query<IFrame3>(u, IID_IFrame3);
    auto* wb = Query<IObject_Wb>(u, IID_IObject_Wb);
    auto* qz = Query<IFrame_Qz>(u, IID_IFrame_Qz);
    const HvVect zero{0, 0, 0}, big{huge, huge, nan};
    // The code is the same in both rounds, because these null arguments are refused before the
    // wrapper looks for its frame.
    const HRESULT none = withFrame ? kHrParamNotOptional : kHrParamNotOptional;
    struct Row {
      char const* why;
      HRESULT got, want;
    };
    const HRESULT noFrame = E_UNEXPECTED;
    // Gives the expected code for calls that get as far as needing the frame: ok if there is one,
    // E_UNEXPECTED if not.
    auto w = [&](HRESULT ok) { return withFrame ? ok : noFrame; };
    // The calls run while this table is being built, in the order written and on one wrapper, so
    // each row starts from the frame and stack the earlier rows left. Moving or adding a row can
    // change the results after it.
    const Row rows[] = {
        {"GetOrigin null", d3->GetOrigin(nullptr, nullptr, nullptr), none},
        {"GetAxis null", d3->GetAxis(0, nullptr, nullptr, nullptr), none},
        {"SetOrigin NaN", d3->SetOrigin(nan, inf, huge), w(S_OK)},
        {"Translate huge", d3->Translate(huge, -huge, huge), w(S_OK)},
        {"Rotate zero", d3->Rotate(10, 0, 0, 0, 0, 0, 0), w(kHrParamNotOptional)},
        {"Rotate NaN angle", d3->Rotate(nan, huge, 0, 0, 1, 0, 0), w(S_OK)},
        {"Rotate inf direction", d3->Rotate(1, 0, 0, 0, inf, 0, 0), w(kHrParamNotOptional)},
        {"SetAxes null", fr->SetAxes(0, nullptr, 1, nullptr), kHrParamNotOptional},
        {"SetAxes zero", fr->SetAxes(0, &zero, 1, &zero), w(kHrParamNotOptional)},
        {"SetAxes NaN", fr->SetAxes(0, &big, 1, &zero), w(kHrParamNotOptional)},
        {"Reset", fr->Reset(), w(S_OK)},
        {"ToLocal null", ex->ToLocal(nullptr), none},
        {"ToGlobalVector null", ex->ToGlobalVector(nullptr), none},
        {"SetFrom null", f2->SetFrom(nullptr), none},
        {"SetAxisRand zero", f2->SetAxisRand(0, &zero, 1), kHrParamNotOptional},
        {"SetFromObject null", f3->SetFromObject(nullptr), none},
        {"SetFromObject itself", f3->SetFromObject(wb), withFrame ? S_OK : noFrame},
        {"ToLocal xyz null", f3->ToLocal(nullptr, nullptr, nullptr), none},
        {"Pop empty", f3->Pop(), w(S_OK)},
        {"Push", f3->Push(), w(S_OK)},
        {"Invert NaN frame", f3->Invert(), w(S_OK)},
        {"ToGlobalFrame self", f3->ToGlobalFrame(u), withFrame ? S_OK : noFrame},
        {"CopyFrom null", wb->CopyFrom(nullptr), none},
        {"CopyFrom self", wb->CopyFrom(u), w(S_OK)},
        {"GetId null", wb->GetId(nullptr), S_OK},
        {"IsSameObject null", wb->IsSameObject(nullptr, nullptr), S_OK},
        {"Clone null", qz->Clone(nullptr), none},
        {"GetOriginPoint null", qz->GetOriginPoint(nullptr), none},
        {"SetOriginPoint null", qz->SetOriginPoint(nullptr), none},
        {"GetAxis null", qz->GetAxis(1, nullptr), none},
        {"GetAxisLine null", qz->GetAxisLine(1, nullptr), none},
        {"TranslateVector null", qz->TranslateVector(nullptr), none},
        {"TranslateGlobalVector null", qz->TranslateGlobalVector(nullptr), none},
        {"RotateLocalVector null", qz->RotateLocalVector(1, nullptr), none},
        {"RotateLocalLine null", qz->RotateLocalLine(1, nullptr), none},
        {"RotateVector null", qz->RotateVector(1, nullptr), none},
        {"RotateLine null", qz->RotateLine(1, nullptr), none},
        {"SetAxes null", qz->SetAxes(0, &zero, 1, nullptr), none},
        {"SetAxisRand null", qz->SetAxisRand(0, nullptr, 1), none},
        {"CopyFrom null", qz->CopyFrom(nullptr), none},
        {"ToLocalPointTo null in", qz->ToLocalPointTo(nullptr, reinterpret_cast<HvPoint*>(&p)),
         none},
        {"ToLocalPointTo null out", qz->ToLocalPointTo(nullptr, nullptr), S_OK},
        {"ToGlobalVectorTo null out", qz->ToGlobalVectorTo(&zero, nullptr), S_OK},
        {"ToLocalFrame null", qz->ToLocalFrame(nullptr), none},
        {"IsSame null out", qz->IsSame(nullptr, 1, nullptr), S_OK},
        {"IsSame null", qz->IsSame(nullptr, nan, reinterpret_cast<VARIANT_BOOL*>(&p)),
         w(kHrParamNotOptional)},
        {"IsIdentity NaN tol", qz->IsIdentity(nan, nullptr), w(S_OK)},
        {"RotateLocalAxisIndex huge", qz->RotateLocalAxisIndex(huge, 2), w(S_OK)},
    };
    for (Row const& r : rows) EXPECT_EQ(r.got, r.want) << r.why << (withFrame ? "" : " (no frame)");
    for (IUnknown* i : std::initializer_list<IUnknown*>{d3, fr, ex, f2, f3, wb, qz}) i->Release();
    // After the seven interfaces are released, u must hold the last reference. Any other result
    // means that a call above kept or dropped one, for instance a row that passes the wrapper to
    // itself.
    EXPECT_EQ(u->Release(), 0u);
  }
}

TEST(WrapperRule, GuardTurnsExceptionsIntoCodes) {
  // The exception is thrown as a pointer, as MFC does, so Guard has to catch that form too. The
  // lambdas state HRESULT because a body that only throws would otherwise return void.
  EXPECT_EQ(internal::Guard([]() -> HRESULT { throw new MatrExeption("bad"); }),
            kHrParamNotOptional);
  EXPECT_EQ(internal::Guard([]() -> HRESULT { AfxThrowMemoryException(); }), E_OUTOFMEMORY);
  EXPECT_EQ(internal::Guard([]() -> HRESULT { AfxThrowInvalidArgException(); }),
            kHrParamNotOptional);
  // The standard exception and the MFC one two calls above must give the same code for lack of
  // memory.
  EXPECT_EQ(internal::Guard([]() -> HRESULT { throw std::bad_alloc(); }), E_OUTOFMEMORY);
  EXPECT_EQ(internal::Guard([]() -> HRESULT { throw 3; }), E_UNEXPECTED);
  // GuardOr serves functions that do not return an HRESULT: the caller supplies the value to
  // return when something is thrown.
  EXPECT_EQ(internal::GuardOr(-1, []() -> int { throw std::bad_alloc(); }), -1);
  EXPECT_EQ(internal::GuardOr(-1, []() { return 4; }), 4);
}

// A throwing owner and a throwing foreign interface: the methods still answer.
class ThrowingObject : public I3DObject {
 public:
  HRESULT QueryInterface(REFIID, void** out) override {
    throw new MatrExeption("no");
    (void)out;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  // Throws a different type from QueryInterface and GetAxis, so the resulting code tells which
  // call was reached first.
  HRESULT GetOrigin(double*, double*, double*) override { throw std::bad_alloc(); }
  HRESULT SetOrigin(double, double, double) override { return S_OK; }
  HRESULT GetAxis(LONG, double*, double*, double*) override { throw new MatrExeption("no"); }
  HRESULT Translate(double, double, double) override { return S_OK; }
  HRESULT Rotate(double, double, double, double, double, double, double) override { return S_OK; }
};

TEST(FrameInterfaces, WhatOthersThrowBecomesACode) {
  Wrapped w;
  w.owner.throws = true;
  ThrowingObject t;
  auto* f2 = w.Get<IFrame2>(IID_IFrame2);
  auto* f3 = w.Get<IFrame3>(IID_IFrame3);
  auto* wb = w.Get<IObject_Wb>(IID_IObject_Wb);
  // E_OUTOFMEMORY shows that SetFrom reads the origin directly. The three calls below get the code
  // that belongs to the exception from QueryInterface.
  EXPECT_EQ(f2->SetFrom(&t), E_OUTOFMEMORY);
  EXPECT_EQ(f3->SetFromObject(&t), kHrParamNotOptional);
  EXPECT_EQ(wb->CopyFrom(&t), kHrParamNotOptional);
  EXPECT_EQ(f3->ToLocalFrame(&t), kHrParamNotOptional);
  EXPECT_EQ(f3->TranslateGlobal(1, 0, 0), S_OK) << "the owner's throw is no failure";
  // The move was carried out although the owner threw at the notices.
  EXPECT_TRUE(NearAbs(w.frame.origin, SMat(1, 0, 0), 0));
  // The End notice must still be sent after Begin has thrown, so that an owner is not left inside
  // an open change.
  EXPECT_EQ(w.owner.names.back(), "EndFrameModification");
}

}  // namespace
