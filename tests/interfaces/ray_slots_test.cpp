// Slot order of the line and plane interfaces: every slot is called by its index through the
// raw table on one set of objects, and by name on a twin set; the two must leave the same
// codes, outputs, objects and module requests, and each call must show an effect of its own.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <zumbra/interfaces.h>
#include <zumbra/lines/plane.h>
#include <zumbra/lines/ray.h>

#include "interfaces/oi_testutil.h"

using namespace Qz;
using QzTest::Query;
using QzTest::Slot;

namespace {

// Arguments and outputs for one call. The outputs start with marks that the calls are not expected
// to write, such as 9, -9, or a 7 that is neither VARIANT_TRUE nor VARIANT_FALSE, so that a write
// shows up in Side::State.
struct Buf {
  double x = 9, y = 9, z = 9, t = 9, d = 9;
  HvPoint p{1, 2, 3}, po{0, 0, 0}, po2{0, 0, 0};
  HvVect v{0.3, -0.2, 0.9}, n{0, 1, 1}, vo{0, 0, 0};
  LONG l = -9;
  VARIANT_BOOL b = 7;
  char name[16] = "-";
  void* out = nullptr;
  IUnknown* self = nullptr;
  IUnknown* other = nullptr;
  ISection* section = nullptr;
  IModel* model = nullptr;
  IData* data = nullptr;
};

// One side: a line, another line, a plane and a point, with a solids module that records.
struct Side {
  Side() : solids(DMID_SOLIDS) {
    line = NewLine(SMat(1, 2, 4), SMat(0.6, 0, 0.8));
    line2 = NewLine(SMat(-1, 0, 2), SMat(0, 1, 0));
    plane = new PlaneOI();
    plane->GetPlane()->origin.Set(0, 1, 2);
    void* s = nullptr;
    plane->QueryInterface(IID_ISection, &s);
    plane->Release();  // the section interface holds the one reference
    buf.section = static_cast<ISection*>(s);
    buf.model = reinterpret_cast<IModel*>(static_cast<IUnknown*>(&model));
  }
  // buf.self and buf.other are not released here: CheckSlots gives back self, and other is line2
  // without a reference of its own. buf.out holds a reference just when Clone or CloneAsKind has
  // filled it.
  ~Side() {
    if (buf.out) static_cast<IUnknown*>(buf.out)->Release();
    buf.section->Release();
    line->Release();
    line2->Release();
  }
  // The wrapper starts at a count of zero, so the reference returned is the only one and belongs
  // to the caller.
  static IUnknown* NewLine(SMat const& p, SMat const& d) {
    auto* oi = new RayOI(1);
    oi->GetRay()->origin = p;
    oi->GetRay()->direction = d;
    void* q = nullptr;
    oi->QueryInterface(IID_IUnknown, &q);
    return static_cast<IUnknown*>(q);
  }
  // Puts everything a call could change into one string, so that a single comparison covers both
  // lines, the plane, the outputs, the last module request and the code. Seventeen significant
  // digits tell any two different finite doubles apart. Pointers are left out, since they differ
  // between the two sides.
  std::string State(HRESULT hr) {
    std::string s;
    auto add = [&s](double d) {
      char t[32];
      std::snprintf(t, sizeof t, "%.17g ", d);
      s += t;
    };
    for (IUnknown* u : {line, line2}) {
      Ray const& r = *RayOI::GetLine(u);
      add(r.origin.x), add(r.origin.y), add(r.origin.z);
      add(r.direction.x), add(r.direction.y), add(r.direction.z), add(r.kind);
    }
    Plane const& pl = *plane->GetPlane();
    add(pl.origin.x), add(pl.origin.y), add(pl.origin.z);
    add(pl.direction.x), add(pl.direction.y), add(pl.direction.z);
    for (double d :
         {buf.x, buf.y, buf.z, buf.t, buf.d, buf.p.x, buf.p.y, buf.p.z, buf.po.x, buf.po.y,
          buf.po.z, buf.po2.x, buf.po2.y, buf.po2.z, buf.vo.x, buf.vo.y, buf.vo.z})
      add(d);
    // GetId's answer is an address: it counts as the one it should be.
    auto const low =
        static_cast<LONG>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(buf.self)));
    add(buf.l == low && buf.self ? 1e9 : buf.l), add(buf.b);
    s += std::string(buf.name) + " ";
    // A clone's kind tag tells Clone from CloneAsKind.
    add(buf.out ? RayOI::GetLine(static_cast<IUnknown*>(buf.out))->kind : -99);
    add(static_cast<double>(solids.requests.size()));
    // The request's operand kind separates IntersectObject from IntersectModel, which otherwise
    // leave the same outputs and code.
    if (!solids.requests.empty()) {
      QC const& q = solids.requests.back();
      add(q.m_nOperandKind), add(q.m_bFlag), add(q.m_nRequest);
    }
    add(hr);
    return s;
  }
  QzTest::RecordingModuleService solids;
  QzTest::ForeignObject model{IID_IModel, nullptr};
  IUnknown *line, *line2;
  PlaneOI* plane;
  Buf buf;
};

template <class I>
struct Row {
  int slot;
  char const* name;
  std::function<HRESULT(I*, Buf&, bool raw)> call;
};

#define ROW(n, method, ...)                                                        \
  Row<I> {                                                                         \
    n, #method, [](I* p, Buf& b, bool raw) -> HRESULT {                            \
      (void)b;                                                                     \
      return raw ? Slot(p, n __VA_OPT__(, ) __VA_ARGS__) : p->method(__VA_ARGS__); \
    }                                                                              \
  }

// slots counts the whole table, including the three of IUnknown, which is why the rows start at 3.
// ILine has 8 slots and so 5 rows. The rows must follow the slot order without a gap.
template <class I>
void CheckSlots(REFIID iid, bool onPlane, std::vector<Row<I>> const& rows, int slots) {
  ASSERT_EQ(static_cast<int>(rows.size()), slots - 3);
  for (size_t k = 0; k < rows.size(); ++k) {
    Row<I> const& r = rows[k];
    ASSERT_EQ(r.slot, static_cast<int>(k) + 3) << r.name;
    SCOPED_TRACE(std::string("slot ") + std::to_string(r.slot) + " " + r.name);
    // One side at a time: each attaches its own solids module.
    std::string before, after[2];
    HRESULT hr[2];
    // Round 0 calls by name and round 1 by index. Side is local to the loop body, so the first one
    // is gone before the second is built.
    for (int raw = 0; raw < 2; ++raw) {
      Side s;
      s.buf.other = s.line2;
      IUnknown* target = onPlane ? static_cast<IUnknown*>(s.buf.section) : s.line;
      I* a = Query<I>(target, iid);
      ASSERT_NE(a, nullptr);
      // Set before the first State, because IsSameObject and GetId are judged against this
      // interface.
      s.buf.self = a;
      const std::string b = s.State(S_OK);
      if (raw == 0) before = b;
      // Both sides must start alike, or comparing them after the call would prove nothing.
      ASSERT_EQ(b, before);
      hr[raw] = r.call(a, s.buf, raw == 1);
      after[raw] = s.State(hr[raw]);
      a->Release();
    }
    EXPECT_EQ(after[0], after[1]);
    // For a reserved slot the code E_NOTIMPL in place of S_OK is the whole effect.
    EXPECT_NE(after[0], before) << "the call shows no effect to tell it from its neighbours";
  }
}

TEST(RaySlots, ILineMetr) {
  using I = ILineMetr;
  CheckSlots<I>(
      IID_ILineMetr, false,
      {ROW(3, IntersectObject, b.section, &b.data), ROW(4, IntersectModel, b.model, &b.data)}, 5);
}

TEST(RaySlots, ILineMetr2) {
  using I = ILineMetr2;
  CheckSlots<I>(
      IID_ILineMetr2, false,
      {ROW(3, IntersectObject, b.section, &b.data), ROW(4, IntersectModel, b.model, &b.data)}, 5);
}

TEST(RaySlots, ILine) {
  using I = ILine;
  using CP = HvPoint const*;
  using CV = HvVect const*;
  CheckSlots<I>(
      IID_ILine, false,
      {ROW(3, SetPoint, CP{&b.p}), ROW(4, GetPoint, &b.po), ROW(5, SetDirection, CV{&b.v}),
       ROW(6, GetDirection, &b.vo), ROW(7, GetPointAt, 2.5, &b.po2)},
      8);
}

TEST(RaySlots, ILineGeom) {
  using I = ILineGeom;
  using CP = HvPoint const*;
  using CV = HvVect const*;
  // The sample values keep these calls apart. The line starts at (1, 2, 4) along (0.6, 0, 0.8), so
  // the plane through (1, 2, 3) with normal (0, 1, 1) is met at t = -1 / 0.8 = -1.25. Projecting
  // the same point gives t = -0.8 and a distance of 0.6.
  CheckSlots<I>(
      IID_ILineGeom, false,
      {ROW(3, RotatePointAbout, 35.0, &b.p), ROW(4, IntersectPlane, CP{&b.p}, CV{&b.n}, &b.t, &b.l),
       ROW(5, ProjectPoint, CP{&b.p}, &b.t, &b.d)},
      6);
}

TEST(RaySlots, IMetrics2) {
  using I = IMetrics2;
  // Two lines leave the nearest points unwritten, so DistanceTo shows in d alone, here 0.4.
  // NearestPoint writes its distance to x instead, which keeps the two apart.
  CheckSlots<I>(IID_IMetrics2, false,
                {ROW(3, Reserved3), ROW(4, DistanceTo, b.other, &b.po, &b.po2, &b.d),
                 ROW(5, NearestPoint, static_cast<HvPoint const*>(&b.p), &b.po, &b.x)},
                6);
}

TEST(RaySlots, IObject_Wb) {
  using I = IObject_Wb;
  CheckSlots<I>(
      IID_IObject_Wb, false,
      {ROW(3, IsSameObject, b.self, &b.b), ROW(4, GetId, &b.l), ROW(5, CopyFrom, b.other),
       ROW(6, Clone, reinterpret_cast<IObject_Wb**>(&b.out)),
       ROW(7, CloneAsKind, 28, reinterpret_cast<IObject_Wb**>(&b.out)), ROW(8, Reserved8)},
      9);
}

TEST(PlaneSlots, ILocationIAxisISection) {
  {
    using I = ILocation;
    CheckSlots<I>(IID_ILocation, true,
                  {ROW(3, GetLocation, &b.x, &b.y, &b.z), ROW(4, SetLocation, 1.5, -2.0, 0.25)}, 5);
  }
  {
    using I = IAxis;
    // GetLocation and GetDirection write to the same three outputs. They can be told apart because
    // the origin was moved to (0, 1, 2) while the direction is still (1, 0, 0).
    CheckSlots<I>(IID_IAxis, true,
                  {ROW(3, GetLocation, &b.x, &b.y, &b.z), ROW(4, SetLocation, 1.5, -2.0, 0.25),
                   ROW(5, GetDirection, &b.x, &b.y, &b.z), ROW(6, SetDirection, 0.0, 3.0, 4.0)},
                  7);
  }
  {
    using I = ISection;
    // GetName replaces the dash in the buffer with the plane's name. The other slots answer
    // E_NOTIMPL, so the code is what changes in State.
    CheckSlots<I>(
        IID_ISection, true,
        {ROW(3, GetName, b.name), ROW(4, SetName, static_cast<char const*>("x")),
         ROW(5, GetKind, &b.l), ROW(6, AddChild, b.section), ROW(7, GetChildCount, &b.l),
         ROW(8, GetChild, 0, &b.section), ROW(9, Reserved9), ROW(10, Reserved10),
         ROW(11, Reserved11), ROW(12, Reserved12), ROW(13, Reserved13), ROW(14, Reserved14)},
        15);
  }
}

}  // namespace
