// The seven interfaces of CircleOI: every slot in its place, bad input answered with codes and
// nothing thrown, and the distances against the circle's own members and sampling oracles.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include <zumbra/circles/circle.h>
#include <zumbra/frames/frame.h>
#include <zumbra/interfaces.h>

#include "circles/circle_oracle.h"
#include "interfaces/circle_testutil.h"
#include "interfaces/oi_testutil.h"
#include "interfaces/slot_check.h"

using namespace Qz;
using QzTest::ForeignCircleObject;
using QzTest::Full;
using QzTest::HeldCircleOI;
using QzTest::NearAbs;
using QzTest::SameCircle;

namespace {

// --- slot order ----------------------------------------------------------------------------

// What a call may read or write, the same on both sides before the call.
struct Buf {
  // The start values differ from one another, so an output that is swapped with its neighbour or
  // never written shows up in the State text.
  double x = 1, y = 2, z = 3;
  HvPoint p{0.3, -0.2, 4}, po{0, 0, 0}, pt{0, 0, 0};
  // 7 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a flag the call did not write can be
  // told from one it did.
  VARIANT_BOOL b = 7;
  LONG id = 0;
  char name[ISection::kNameBufferSize] = "unset";
  void* out = nullptr;
  IUnknown* self = nullptr;   // the interface under test
  IUnknown* other = nullptr;  // another circle wrapper of the same side
};

// One side: a wrapper owning a random disk, and another wrapper with a ring beside it.
struct Side {
  // The seed alone decides both circles, so two sides built from one seed start out with the same
  // State text although their addresses differ.
  explicit Side(std::uint64_t seed) {
    QzTest::Rng rng(seed);
    Circle a = QzTest::RandomCircle(rng, -1, 1), b = QzTest::RandomCircle(rng, -1, 1);
    a.m_bDisk = true;
    a.kind = 3;
    // The centres lie sqrt(16 + 1 + 4), about 4.58, apart whatever the seed.
    b.origin = a.origin + SMat(4, 1, 2);
    // These raw pointers serve only to reach the circles. The references that keep the wrappers
    // alive are the ones Query takes below, and the destructor gives back exactly those two.
    mineOI = new CircleOI();
    theirsOI = new CircleOI();
    *mineOI->GetCircle() = a;
    *theirsOI->GetCircle() = b;
    mine = Query(mineOI), theirs = Query(theirsOI);
    // Borrowed, without a reference of its own: it stays valid only as long as the side does.
    buf.other = theirs;
  }
  ~Side() {
    theirs->Release();
    mine->Release();
  }
  // QueryInterface hands over a counted reference, so whoever calls this owes one Release.
  static IUnknown* Query(CircleOI* oi) {
    void* p = nullptr;
    oi->QueryInterface(IID_IUnknown, &p);
    return static_cast<IUnknown*>(p);
  }
  // Writes both circles, the buffer and the result code into one string, so that comparing two
  // strings compares everything a call could have changed.
  std::string State(HRESULT hr) {
    std::string s;
    auto add = [&s](double d) {
      // 17 significant digits tell any two different finite doubles apart. The longest such text
      // has 24 characters, as in -1.2345678901234567e-308, so with the blank and the terminator it
      // fits in 32.
      char t[32];
      std::snprintf(t, sizeof t, "%.17g ", d);
      s += t;
    };
    for (CircleOI* oi : {mineOI, theirsOI}) {
      Circle const& c = *oi->GetCircle();
      for (double d : {c.origin.x, c.origin.y, c.origin.z, c.direction.x, c.direction.y,
                       c.direction.z, c.m_dRadius})
        add(d);
      add(c.m_bDisk), add(c.kind);
    }
    for (double d : {buf.x, buf.y, buf.z, buf.p.x, buf.p.y, buf.p.z, buf.po.x, buf.po.y, buf.po.z,
                     buf.pt.x, buf.pt.y, buf.pt.z})
      add(d);
    // The object pointer counts only as null or not null, since its address differs between the
    // sides.
    add(buf.b), add(buf.id), add(buf.out ? 1 : 0);
    s += buf.name;
    add(hr);
    return s;
  }
  // The outputs that name objects are read as what they are, then let go.
  void Settle(void* iface) {
    // An id equal to the low 32 bits of the interface's own address cannot match across sides, so
    // it is replaced by 1. For the address 0x7f1200345678 those bits are 0x00345678. Any other id
    // is left to be compared as it is.
    auto const low = static_cast<LONG>(reinterpret_cast<std::uintptr_t>(iface) & 0xFFFFFFFFu);
    if (buf.id == low) buf.id = 1;
    if (buf.out) {
      static_cast<IUnknown*>(buf.out)->Release();
      // A marker that is not null, so State still prints 1 for an object that was handed out. It
      // must never be dereferenced, so Settle may run only once for each filled output.
      buf.out = reinterpret_cast<void*>(2);
    }
  }
  CircleOI* mineOI;
  CircleOI* theirsOI;
  IUnknown* mine;
  IUnknown* theirs;
  Buf buf;
};

#define ROW ZQ_SLOT_ROW

// The slot total includes the three of IUnknown: IAxis lists rows 3 to 6 and passes 7.
template <class I>
void CheckSlots(REFIID iid, std::vector<QzTest::SlotRow<I, Buf>> const& rows, int slots) {
  QzTest::CheckSlots<Side, I>(iid, rows, slots);
}

TEST(CircleSlots, IAxis) {
  using I = IAxis;
  // The direction (0, 3, 4) has length 5, so a setter that normalises stores (0, 0.6, 0.8), which
  // differs from its arguments and from a plain copy.
  CheckSlots<I>(IID_IAxis,
                {ROW(3, GetLocation, &b.x, &b.y, &b.z), ROW(4, SetLocation, 1.5, -2.0, 0.25),
                 ROW(5, GetDirection, &b.x, &b.y, &b.z), ROW(6, SetDirection, 0.0, 3.0, 4.0)},
                7);
}

TEST(CircleSlots, ILocation) {
  using I = ILocation;
  CheckSlots<I>(IID_ILocation,
                {ROW(3, GetLocation, &b.x, &b.y, &b.z), ROW(4, SetLocation, 1.5, -2.0, 0.25)}, 5);
}

TEST(CircleSlots, ICircle3D_Wb2) {
  using I = ICircle3D_Wb2;
  // The side's own circle starts as a disk, so passing 0 to SetIsDisk makes a visible change.
  CheckSlots<I>(IID_ICircle3D_Wb2,
                {ROW(3, GetRadius, &b.x), ROW(4, SetRadius, 7.5), ROW(5, GetIsDisk, &b.b),
                 ROW(6, SetIsDisk, static_cast<VARIANT_BOOL>(0))},
                7);
}

TEST(CircleSlots, IMetrics64) {
  using I = IMetrics64;
  // The reserved slots have rows too: a placeholder dropped or added before GetBounds would move
  // it away from slot 4.
  CheckSlots<I>(
      IID_IMetrics64,
      {ROW(3, Reserved3), ROW(4, GetBounds, &b.po, &b.pt), ROW(5, Reserved5), ROW(6, Reserved6)},
      7);
}

TEST(CircleSlots, IMetrics2) {
  using I = IMetrics2;
  // The other object comes from the same side, so both sides measure equal geometry and must give
  // equal distances.
  CheckSlots<I>(IID_IMetrics2,
                {ROW(3, Reserved3), ROW(4, DistanceTo, b.other, &b.po, &b.pt, &b.x),
                 ROW(5, NearestPoint, static_cast<HvPoint const*>(&b.p), &b.po, &b.y)},
                6);
}

TEST(CircleSlots, ISection) {
  using I = ISection;
  // GetChild writes through the untyped output, where Settle can release whatever object arrives.
  CheckSlots<I>(
      IID_ISection,
      {ROW(3, GetName, b.name), ROW(4, SetName, static_cast<char const*>("x")),
       ROW(5, GetKind, &b.id), ROW(6, AddChild, static_cast<ISection*>(nullptr)),
       ROW(7, GetChildCount, &b.id), ROW(8, GetChild, 0, reinterpret_cast<ISection**>(&b.out)),
       ROW(9, Reserved9), ROW(10, Reserved10), ROW(11, Reserved11), ROW(12, Reserved12),
       ROW(13, Reserved13), ROW(14, Reserved14)},
      15);
}

TEST(CircleSlots, IObject_Wb) {
  using I = IObject_Wb;
  // GetId and the two clone rows produce values tied to addresses, which Settle evens out before
  // comparison. After CopyFrom the State text shows the neighbour's values in the side's own
  // circle.
  CheckSlots<I>(
      IID_IObject_Wb,
      {ROW(3, IsSameObject, b.self, &b.b), ROW(4, GetId, &b.id), ROW(5, CopyFrom, b.other),
       ROW(6, Clone, reinterpret_cast<IObject_Wb**>(&b.out)),
       ROW(7, CloneAsKind, 17, reinterpret_cast<IObject_Wb**>(&b.out)), ROW(8, Reserved8)},
      9);
}

// --- bad input -----------------------------------------------------------------------------

// Every method answers with a code, on a sound circle and on a caller's circle with a zero
// normal (which the members meet with a MatrExeption where they need a plane).
TEST(CircleInterfaces, EveryMethodAnswersBadInputWithACode) {
  // The value 1e308 is finite, but its square overflows, so it tests a different path from the
  // infinity.
  double const nan = std::nan(""), huge = 1e308, inf = std::numeric_limits<double>::infinity();
  for (bool zeroNormal : {false, true}) {
    SCOPED_TRACE(zeroNormal ? "zero normal" : "sound circle");
    Circle c(2.0);
    c.m_bDisk = true;
    if (zeroNormal) c.direction.Set(0, 0, 0);
    // The wrapper works on the caller's circle itself, not on a copy: the checks after the table
    // read c directly to see what the calls stored.
    HeldCircleOI w(&c);
    Circle other(1.0);
    other.origin.Set(0.5, 0, 0.25);
    // This disk stands in the plane x = 0.5 with its centre 0.25 above the plane of c and radius
    // 1, so on the sound circle the two disks cross and DistanceTo meets the intersecting case.
    other.direction.Set(1, 0, 0);
    other.m_bDisk = true;
    HeldCircleOI wo(&other);
    auto* axis = w.Get<IAxis>(IID_IAxis);
    auto* loc = w.Get<ILocation>(IID_ILocation);
    auto* c3 = w.Get<ICircle3D_Wb2>(IID_ICircle3D_Wb2);
    auto* m64 = w.Get<IMetrics64>(IID_IMetrics64);
    auto* m2 = w.Get<IMetrics2>(IID_IMetrics2);
    auto* sec = w.Get<ISection>(IID_ISection);
    auto* wb = w.Get<IObject_Wb>(IID_IObject_Wb);
    IUnknown* frame = FrameOI::Create();
    const HvPoint p{0.1, 0.2, 0.3}, bad{nan, inf, huge};
    HvPoint q;
    double d = 0;
    struct Row {
      char const* why;
      HRESULT got, want;
    };
    const HRESULT np = kHrParamNotOptional;
    // The calls run while the table is built, in row order, because a braced list is evaluated
    // from left to right. Order therefore matters: the spoiled location is put back before any
    // distance is measured, and the rows with a spoiled radius come last.
    const Row rows[] = {
        {"GetLocation null", axis->GetLocation(nullptr, &d, &d), np},
        {"GetDirection null", axis->GetDirection(&d, nullptr, &d), np},
        {"SetDirection zero", axis->SetDirection(0, 0, 0), np},
        {"SetDirection 1e-11", axis->SetDirection(1e-11, 0, 0), np},
        {"SetDirection NaN", axis->SetDirection(nan, 0, 1), np},
        {"SetDirection inf", axis->SetDirection(inf, 0, 0), np},
        {"SetLocation NaN", loc->SetLocation(nan, inf, huge), S_OK},
        {"ILocation null", loc->GetLocation(&d, &d, nullptr), np},
        {"SetLocation back", loc->SetLocation(0, 0, 0), S_OK},
        {"GetRadius null", c3->GetRadius(nullptr), S_OK},
        {"GetIsDisk null", c3->GetIsDisk(nullptr), S_OK},
        {"SetIsDisk 5", c3->SetIsDisk(5), S_OK},
        {"GetBounds", m64->GetBounds(&q, &q), E_NOTIMPL},
        {"GetBounds null", m64->GetBounds(nullptr, nullptr), E_NOTIMPL},
        {"DistanceTo null", m2->DistanceTo(nullptr, &q, &q, &d), np},
        {"DistanceTo a frame", m2->DistanceTo(frame, nullptr, nullptr, &d), np},
        {"DistanceTo a circle", m2->DistanceTo(wo.unk, &q, &q, &d), S_OK},
        {"DistanceTo itself", m2->DistanceTo(m2, &q, &q, nullptr), S_OK},
        {"NearestPoint null", m2->NearestPoint(nullptr, &q, &d), np},
        {"NearestPoint NaN", m2->NearestPoint(&bad, &q, &d), S_OK},
        {"NearestPoint no outputs", m2->NearestPoint(&p, nullptr, nullptr), S_OK},
        {"GetName null", sec->GetName(nullptr), np},
        {"SetName null", sec->SetName(nullptr), E_NOTIMPL},
        {"GetChild null", sec->GetChild(-1, nullptr), E_NOTIMPL},
        {"CopyFrom null", wb->CopyFrom(nullptr), np},
        {"CopyFrom a frame", wb->CopyFrom(frame), E_UNEXPECTED},
        {"CopyFrom itself", wb->CopyFrom(wb), S_OK},
        {"Clone null", wb->Clone(nullptr), S_OK},
        {"CloneAsKind", wb->CloneAsKind(17, nullptr), E_NOTIMPL},
        {"GetId null", wb->GetId(nullptr), S_OK},
        {"IsSameObject null", wb->IsSameObject(nullptr, nullptr), S_OK},
        {"IsSameObject itself, no out", wb->IsSameObject(wb, nullptr), S_OK},
        {"Reserved8", wb->Reserved8(), E_NOTIMPL},
        {"IMetrics64 Reserved3", m64->Reserved3(), E_NOTIMPL},
        {"IMetrics64 Reserved5", m64->Reserved5(), E_NOTIMPL},
        {"IMetrics64 Reserved6", m64->Reserved6(), E_NOTIMPL},
        {"IMetrics2 Reserved3", m2->Reserved3(), E_NOTIMPL},
        {"GetKind null", sec->GetKind(nullptr), E_NOTIMPL},
        {"AddChild itself", sec->AddChild(sec), E_NOTIMPL},
        {"GetChildCount null", sec->GetChildCount(nullptr), E_NOTIMPL},
        {"Reserved9", sec->Reserved9(), E_NOTIMPL},
        {"Reserved10", sec->Reserved10(), E_NOTIMPL},
        {"Reserved11", sec->Reserved11(), E_NOTIMPL},
        {"Reserved12", sec->Reserved12(), E_NOTIMPL},
        {"Reserved13", sec->Reserved13(), E_NOTIMPL},
        {"Reserved14", sec->Reserved14(), E_NOTIMPL},
        // A radius is taken as given; what a NaN radius measures is NaN, not a crash.
        {"SetRadius NaN", c3->SetRadius(nan), S_OK},
        {"DistanceTo with a NaN radius", m2->DistanceTo(wo.unk, &q, &q, &d), S_OK},
        {"NearestPoint with a NaN radius", m2->NearestPoint(&p, &q, &d), S_OK},
        {"SetRadius -inf", c3->SetRadius(-inf), S_OK},
        {"DistanceTo with an infinite radius", m2->DistanceTo(wo.unk, &q, &q, &d), S_OK},
        {"SetRadius back", c3->SetRadius(2), S_OK},
    };
    for (Row const& r : rows) EXPECT_EQ(r.got, r.want) << r.why;
    // No call kept a reference: the holder's and the seven interfaces' here, one on the other.
    EXPECT_EQ(w.oi->GetRefCount(), 8u);
    // DistanceTo was given this wrapper several times, so a reference it failed to release would
    // raise the count.
    EXPECT_EQ(wo.oi->GetRefCount(), 1u);
    EXPECT_TRUE(NearAbs(c.direction, zeroNormal ? SMat(0, 0, 0) : SMat(0, 0, 1), 0))
        << "no refused direction was stored";
    // The squares would add up to about 2e616, far beyond the largest double of about 1.8e308.
    // Only a length taken after scaling gives the expected (0.7071, 0.7071, 0). This comes after
    // the check above because it does store a direction.
    EXPECT_EQ(axis->SetDirection(huge, huge, 0), S_OK) << "scaled before it is normalised";
    EXPECT_TRUE(NearAbs(c.direction, SMat(1, 1, 0) / std::sqrt(2.0), 1e-16));
    // With nothing to compare against, the answer is the third state and not a plain no.
    EXPECT_EQ(w.oi->IsSame(nullptr, nullptr), eThreeStateCannot);
    // The list type is spelled out because the pointers have different interface types, from which
    // no common element type would be deduced.
    for (IUnknown* i : std::initializer_list<IUnknown*>{axis, loc, c3, m64, m2, sec, wb, frame})
      i->Release();
  }
}

// A foreign object that throws from every query: the methods still answer.
class ThrowingObject : public IUnknown {
 public:
  // What is thrown is a pointer, so only a handler for the pointer type, or one for everything,
  // stops it.
  HRESULT QueryInterface(REFIID, void**) override { throw new MatrExeption("no"); }
  // The object lives on the stack, so the counts are constants and Release deletes nothing.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
};

TEST(CircleInterfaces, WhatOthersThrowBecomesACode) {
  HeldCircleOI w;
  ThrowingObject t;
  auto* m2 = w.Get<IMetrics2>(IID_IMetrics2);
  auto* wb = w.Get<IObject_Wb>(IID_IObject_Wb);
  double d = 5;
  EXPECT_EQ(m2->DistanceTo(&t, nullptr, nullptr, &d), kHrParamNotOptional);
  EXPECT_EQ(d, 5);
  EXPECT_EQ(wb->CopyFrom(&t), kHrParamNotOptional);
  // The static reader is called directly here, and it too must turn the exception into a plain
  // null.
  EXPECT_EQ(CircleOI::ReadCircle(&t), nullptr);
  // The failed CopyFrom must leave the wrapper's circle in its default state.
  EXPECT_TRUE(SameCircle(w.C(), Circle()));
  m2->Release(), wb->Release();
}

// --- distances -----------------------------------------------------------------------------

// IMetrics2 gives what the circle's members give called directly: bit for bit, whatever the
// pointers asked for, and with the caller's point records left alone.
TEST(CircleInterfaces, DistancesAreTheMembers) {
  QzTest::Rng rng(1931);
  for (int i = 0; i < 60; ++i) {
    Circle a = QzTest::RandomCircle(rng, -2, 2), b = QzTest::RandomCircle(rng, -2, 2);
    a.m_bDisk = rng.Coin();
    b.m_bDisk = rng.Coin();
    b.origin = a.origin + rng.Point(2 * (a.m_dRadius + b.m_dRadius));
    // About one pair in four gets parallel planes, a case that independent random directions would
    // practically never produce.
    if (rng.Pick(4) == 0) b.direction = a.direction;
    SCOPED_TRACE(Full(a) + " and " + Full(b));
    // Taken before any call, these copies serve both as fresh input for the direct calls and as
    // the reference for the unchanged check.
    const Circle a0 = a, b0 = b;
    HeldCircleOI wa(&a), wb(&b);
    IMetrics2* m = wa.Get<IMetrics2>(IID_IMetrics2);
    // Bit 0 of ask requests the points on this circle and bit 1 those on the other: ask = 2 passes
    // null for the first and a buffer for the second.
    for (int ask = 0; ask < 4; ++ask) {
      Circle a2 = a0, b2 = b0;
      SMat pa[2], pb[2];
      double const want = a2.DistDisk(b2, ask & 1 ? pa : nullptr, ask & 2 ? pb : nullptr);
      HvPoint onThis{7, 7, 7}, onOther{8, 8, 8};
      // No distance is negative, so -5 left in place means the output was never written.
      double got = -5;
      ASSERT_EQ(
          m->DistanceTo(wb.unk, ask & 1 ? &onThis : nullptr, ask & 2 ? &onOther : nullptr, &got),
          S_OK);
      EXPECT_EQ(got, want) << "asked " << ask;
      EXPECT_TRUE(onThis.x == 7 && onOther.x == 8) << "the points stay the wrapper's";
    }
    EXPECT_TRUE(SameCircle(a, a0) && SameCircle(b, b0)) << "neither circle is changed";
    // The nearest point of the ring or disk, as the member for its kind gives it.
    const SMat p = a.origin + rng.Point(3 * a.m_dRadius);
    SMat near;
    // The wrapper has to make the same choice by kind. For radius 2 and a point 1 above the
    // centre, the disk is 1 away but the ring sqrt(5), about 2.236.
    double const d = a.m_bDisk ? a.FindNearestDiscPoint(p, near) : a.FindNearestPoint(p, near);
    const HvPoint hp{p.x, p.y, p.z};
    HvPoint hq{0, 0, 0};
    double got = -5;
    ASSERT_EQ(m->NearestPoint(&hp, &hq, &got), S_OK);
    EXPECT_EQ(got, d);
    EXPECT_TRUE(NearAbs(SMat(hq.x, hq.y, hq.z), near, 0));
    m->Release();
  }
}

// And they agree with the sampling oracles of the circle tests on circles whose bounding
// spheres are apart (no crossing to tell from a distance).
TEST(CircleInterfaces, DistancesAgreeWithSamplingOracles) {
  QzTest::Rng rng(1932);
  for (int i = 0; i < 12; ++i) {
    Circle a = QzTest::RandomCircle(rng, -1, 1), b = QzTest::RandomCircle(rng, -1, 1);
    a.m_bDisk = rng.Coin();
    b.m_bDisk = rng.Coin();
    // The centres are at least 1.1 times the sum of the radii apart: with radii 2 and 3 that is
    // 5.5, leaving a gap of 0.5 between the bounding spheres.
    double const apart = (a.m_dRadius + b.m_dRadius) * rng.U(1.1, 3);
    b.origin = a.origin + apart * rng.Unit();
    SCOPED_TRACE(Full(a) + " and " + Full(b));
    // Built only after b has been moved, since the sampling must follow the final position.
    const QzTest::RingParam ra(a), rb(b);
    auto toB = [&](Eigen::Vector3d const& p) {
      return b.m_bDisk ? QzTest::PointDisk(p, rb) : QzTest::PointRing(p, rb);
    };
    auto toA = [&](Eigen::Vector3d const& p) {
      return a.m_bDisk ? QzTest::PointDisk(p, ra) : QzTest::PointRing(p, ra);
    };
    // Sampling the two rims is enough even for disks. If they do not cross, some closest pair has
    // a point on a rim: two interior points can be closest only in parallel planes, and such a
    // pair can slide until it meets a rim.
    double const want =
        std::fmin(QzTest::PeriodicMin([&](double t) { return toB(ra.At(t)); }, 4096),
                  QzTest::PeriodicMin([&](double t) { return toA(rb.At(t)); }, 4096));
    // Tolerances grow with the size of the scene: for centres 10 apart, 1e-9 * scale is 1e-8.
    double const scale = std::fmax(a.m_dRadius + b.m_dRadius, apart);
    HeldCircleOI wa(&a), wb(&b);
    IMetrics2* m = wa.Get<IMetrics2>(IID_IMetrics2);
    double got = -5;
    ASSERT_EQ(m->DistanceTo(wb.unk, nullptr, nullptr, &got), S_OK);
    EXPECT_TRUE(NearAbs(got, want, 1e-9 * scale));
    // A point: the closed form and dense sampling of the ring.
    const SMat p = a.origin + rng.Point(2 * a.m_dRadius);
    const HvPoint hp{p.x, p.y, p.z};
    HvPoint hq;
    double d = -5;
    ASSERT_EQ(m->NearestPoint(&hp, &hq, &d), S_OK);
    const Eigen::Vector3d ep = QzTest::ToEigen(p);
    EXPECT_TRUE(NearAbs(d, toA(ep), 1e-12 * scale));
    // The sampled curve is the rim, so it can only judge a ring: the nearest point of a disk may
    // lie inside.
    if (!a.m_bDisk) {
      double const sampled =
          QzTest::PeriodicMin([&](double t) { return (ra.At(t) - ep).norm(); }, 4096);
      EXPECT_TRUE(NearAbs(d, sampled, 1e-9 * scale));
    }
    EXPECT_TRUE(NearAbs(SMat(hq.x, hq.y, hq.z).Dist(p), d, 1e-12 * scale)) << "realised";
    // Together with the line above this pins the point down: it lies on the circle and at the
    // reported distance from p.
    EXPECT_TRUE(a.m_bDisk ? QzTest::OnDisk(a, SMat(hq.x, hq.y, hq.z), 1e-12)
                          : QzTest::OnRing(a, SMat(hq.x, hq.y, hq.z), 1e-12));
    m->Release();
  }
}

// What the other object is decides the answer: a circle wrapper or a foreign circle is
// measured, anything else gets a code with out left alone.
TEST(CircleInterfaces, DistanceToWhatIsNoCircle) {
  Circle mine(1.0), theirs(0.5);
  theirs.origin.Set(3, 0, 0);
  // Both circles lie in one plane with centres 3 apart and radii 1 and 0.5, so the gap is 3 - 1 -
  // 0.5 = 1.5.
  double const want = Circle(mine).DistDisk(theirs, nullptr, nullptr);
  HeldCircleOI w(&mine), wt(&theirs);
  // These vary one thing at a time: a circle under the expected section name, that name without a
  // circle behind it, and a circle under another name.
  ForeignCircleObject foreign(&theirs, "Circle"), noPointer(nullptr, "Circle"),
      named(&theirs, "Circle2");
  QzTest::ForeignFrameObject noSection(nullptr);
  IUnknown* frame = FrameOI::Create();
  // Suite proxies of our wrappers: their object-pointer answer is the wrapper, which must
  // never be read as a circle.
  QzTest::ForeignProxy circleProxy(wt.unk), frameProxy(frame);
  IMetrics2* m = w.Get<IMetrics2>(IID_IMetrics2);
  struct Row {
    char const* why;
    IUnknown* other;
    HRESULT code;
  };
  // The two failure codes tell the cases apart: E_UNEXPECTED for an object that presents itself as
  // a circle but has none to give, kHrParamNotOptional for one that is not recognised as a circle.
  const Row rows[] = {{"a circle wrapper", wt.unk, S_OK},
                      {"a foreign circle", &foreign, S_OK},
                      {"a foreign circle without one", &noPointer, E_UNEXPECTED},
                      {"another section name", &named, kHrParamNotOptional},
                      {"no section", &noSection, kHrParamNotOptional},
                      {"a frame wrapper", frame, kHrParamNotOptional},
                      {"a proxy of a circle wrapper", &circleProxy, S_OK},
                      {"a proxy of a frame wrapper", &frameProxy, kHrParamNotOptional}};
  for (Row const& r : rows) {
    double out = 42;
    EXPECT_EQ(m->DistanceTo(r.other, nullptr, nullptr, &out), r.code) << r.why;
    // On failure the 42 must survive, so a caller's value is not overwritten by a refused call.
    EXPECT_EQ(out, r.code == S_OK ? want : 42) << r.why;
  }
  EXPECT_TRUE(NearAbs(want, 1.5, 1e-12));
  // The foreign objects count their references, and zero shows that every one taken while
  // measuring was given back.
  EXPECT_EQ(foreign.refs, 0u);
  EXPECT_EQ(noSection.refs, 0u);
  EXPECT_EQ(wt.oi->GetRefCount(), 1u);
  m->Release();
  frame->Release();
}

}  // namespace
