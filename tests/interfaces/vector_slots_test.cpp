// Slot order of the point, matrix, point-array and property-array interfaces: every slot is
// called by its index through the raw table on one set of objects, and by name on a twin
// set; the two must leave the same codes, outputs and objects, and each call must show an
// effect of its own.
#include <cstdio>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <zumbra/interfaces.h>
#include <zumbra/lines/pointarray.h>
#include <zumbra/suite/base/hvstring.h>

#include "interfaces/oi_testutil.h"

using namespace Qz;
using QzTest::Query;
using QzTest::Slot;

namespace {

// What a call may read or write, the same on both sides before the call.
struct Buf {
  // The starting values 9, -9 and 7 are unlike what the calls below put out, so even a written 0
  // or 1 changes the text that State builds.
  double x = 9, y = 9, z = 9;
  HvPoint p{1, 2, 3}, po{0, 0, 0}, po2{0, 0, 0};
  LONG l = -9, l2 = -9;
  VARIANT_BOOL b = 7;
  VARIANT v{};
  BSTR s = nullptr;
  // Borrowed from the Side, with no reference of its own; only the slot 0 row of the property
  // adapter overwrites it with a counted one.
  IUnknown* other = nullptr;  // another point, matrix or array of the same side
  IUnknown* third = nullptr;  // one more point
  // Typed as I3Dpt because SetFrom takes that interface and not IUnknown. It holds its own
  // reference to pt2, which ~Side gives back.
  I3Dpt* other3 = nullptr;
};

// One side: a point, a matrix, an array, each with a partner, and a property adapter.
struct Side {
  // Builds the objects from constants only, so two Sides start out with the same State and any
  // later difference comes from the call under test.
  Side() {
    pt = NewPoint(1, 2, 3);
    pt2 = NewPoint(-2, 0.5, 4);
    pt3 = NewPoint(0.25, -1, 2);
    auto* m = new MatrixOI();
    m->GetMatrix().SetDimensions(2, 3);
    // Six different values, 0.5 to 5.5, make an element taken from the wrong place visible. The
    // partner matrix is 3 x 1, so copying it changes the dimensions as well as the elements.
    for (int k = 0; k < 6; ++k) m->GetMatrix().m_pData[k] = k + 0.5;
    mat = Get(m, IID_IMatrix_Qz);
    auto* m2 = new MatrixOI();
    m2->GetMatrix().SetDimensions(3, 1);
    mat2 = Get(m2, IID_IMatrix_Qz);
    auto* a = new PointArrayOI(true);
    a->GetArray()->Add(1, 1, 1);
    a->GetArray()->Add(2, 2, 2);
    a->GetArray()->Add(3, 3, 3);
    arr = Get(a, IID_IPointArray_Qz);
    auto* a2 = new PointArrayOI(true);
    a2->GetArray()->Add(-1, 0, 1);
    arr2 = Get(a2, IID_IPointArray_Qz);
    items.names = {"Länge", "second"};
    items.items = {pt3, pt3};
    void* out = nullptr;
    // The adapter is given the address of a member, so a Side has to stay where it was constructed
    // and cannot be copied or moved.
    PropertyArray2OI::Create(&items, &out);
    props = static_cast<IUnknown*>(out);
    buf.other3 = Query<I3Dpt>(pt2, IID_I3Dpt);
  }
  ~Side() {
    // The adapter is released here in the body, while items still exists; members are destroyed
    // only after the body ends. VariantClear and SysFreeString do nothing for a VT_EMPTY variant
    // and a null string, so rows that leave them unset need no special case.
    buf.other3->Release();
    VariantClear(&buf.v);
    SysFreeString(buf.s);
    for (IUnknown* u : {pt, pt2, pt3, mat, mat2, arr, arr2, props}) u->Release();
  }
  static IUnknown* NewPoint(double x, double y, double z) {
    auto* oi = new SMatOI();
    oi->GetPoint()->Set(x, y, z);
    void* q = nullptr;
    oi->QueryInterface(IID_I3Dpt, &q);
    return static_cast<IUnknown*>(q);
  }
  // The result is the interface asked for, merely viewed as IUnknown. State depends on this when
  // it casts arr straight to IPointArray_Qz*, so the array must be fetched with exactly that
  // identifier.
  template <class W>
  static IUnknown* Get(W* w, REFIID iid) {
    void* q = nullptr;
    w->QueryInterface(iid, &q);
    return static_cast<IUnknown*>(q);
  }
  // Everything a call can change, in full digits.
  std::string State(HRESULT hr) {
    std::string s;
    auto add = [&s](double d) {
      // Seventeen significant digits tell any two different doubles apart. The longest such text
      // has 24 characters, which with the space and the terminator stays within the 32 bytes.
      char t[32];
      std::snprintf(t, sizeof t, "%.17g ", d);
      s += t;
    };
    for (IUnknown* u : {pt, pt2, pt3}) {
      void* q = nullptr;
      u->QueryInterface(IID_ObjectPointer_Qz, &q);
      auto* v = static_cast<SMat*>(q);
      add(v->x), add(v->y), add(v->z);
    }
    for (IUnknown* u : {mat, mat2}) {
      void* q = nullptr;
      u->QueryInterface(IID_ObjectPointer_Qz, &q);
      // The void* holds an ObjectQz* here, so it has to become that type again before the step
      // down to MatrixOI; a direct cast could give a wrong address if the base does not lie at the
      // start of the object.
      Mat const& m = static_cast<MatrixOI*>(static_cast<ObjectQz*>(q))->GetMatrix();
      // The dimensions go in first, so a 2 x 3 and a 3 x 2 matrix with equal elements give
      // different texts.
      add(m.m_nRows), add(m.m_nCols);
      for (int k = 0; k < m.GetCount(); ++k) add(m.m_pData[k]);
    }
    for (IUnknown* u : {arr, arr2}) {
      PointArray const& a = *PointArrayOI::GetArr(static_cast<IPointArray_Qz*>(u));
      add(static_cast<double>(a.GetSize()));
      for (SMat const& p : a.m_points) add(p.x), add(p.y), add(p.z);
    }
    for (double d : {buf.x, buf.y, buf.z, buf.p.x, buf.p.y, buf.p.z, buf.po.x, buf.po.y, buf.po.z,
                     buf.po2.x, buf.po2.y, buf.po2.z})
      add(d);
    // Of the variant only the type is recorded, because the object pointer inside differs between
    // the two sides by nature. For the same reason other, third and other3 are not printed.
    add(buf.l), add(buf.l2), add(buf.b), add(buf.v.vt);
    s += buf.s ? HvString::BSTRToCString(buf.s).str() : "-";
    // The call log and the reference count of items show effects that reach the adapted array
    // without changing an output argument.
    s += " " + std::to_string(items.log.size()) + " " + std::to_string(items.refs) + " ";
    add(hr);
    return s;
  }
  IUnknown *pt, *pt2, *pt3, *mat, *mat2, *arr, *arr2, *props;
  QzTest::RecordingPropertyArray items;
  Buf buf;
};

template <class I>
struct Row {
  int slot;
  char const* name;
  // Makes the same call either through the table index (raw) or by method name, with the arguments
  // taken from the Side passed in.
  std::function<HRESULT(I*, Side&, bool raw)> call;
};

#define ROW(n, method, ...)                                                        \
  Row<I> {                                                                         \
    n, #method, [](I* p, Side& s, bool raw) -> HRESULT {                           \
      Buf& b = s.buf;                                                              \
      (void)b;                                                                     \
      return raw ? Slot(p, n __VA_OPT__(, ) __VA_ARGS__) : p->method(__VA_ARGS__); \
    }                                                                              \
  }

// `self` picks the object under test of a side; `other` the argument object of its kind.
template <class I>
void CheckSlots(REFIID iid, std::function<IUnknown*(Side&)> self,
                std::function<IUnknown*(Side&)> other, std::vector<Row<I>> const& rows, int first,
                int slots) {
  // Together with the check of r.slot below, this proves that the slots from first to slots - 1
  // each have one row: for I3Dpt 17 - 3 = 14 rows, numbered 3 to 16.
  ASSERT_EQ(static_cast<int>(rows.size()), slots - first);
  for (size_t k = 0; k < rows.size(); ++k) {
    Row<I> const& r = rows[k];
    ASSERT_EQ(r.slot, static_cast<int>(k) + first) << r.name;
    SCOPED_TRACE(std::string("slot ") + std::to_string(r.slot) + " " + r.name);
    // New objects for each row keep an earlier call from hiding or causing the effect of a later
    // one.
    Side named, raw;
    named.buf.other = other(named);
    raw.buf.other = other(raw);
    named.buf.third = named.pt3;
    raw.buf.third = raw.pt3;
    I* a = Query<I>(self(named), iid);
    I* b = Query<I>(self(raw), iid);
    ASSERT_TRUE(a && b);
    // The baseline is taken with S_OK, so a call that does nothing but return another code still
    // differs from it.
    const std::string before = named.State(S_OK);
    ASSERT_EQ(before, raw.State(S_OK));
    const HRESULT ha = r.call(a, named, false);
    const HRESULT hb = r.call(b, raw, true);
    const std::string after = named.State(ha);
    EXPECT_EQ(after, raw.State(hb));
    EXPECT_NE(after, before) << "the call shows no effect to tell it from its neighbours";
    // Slots 0 to 2 of the adapter are under test themselves: the reference they took or
    // gave back is settled here.
    if (r.slot == 0) {
      // The slot 0 row has replaced the borrowed pointer in other with the interface it obtained,
      // so this gives back the new reference and not the one on pt.
      named.buf.other->Release(), raw.buf.other->Release();
    } else if (r.slot == 1) {
      a->Release(), b->Release();
    } else if (r.slot == 2) {
      // Puts back the reference that the tested Release took, so that the common Release below
      // stays balanced.
      a->AddRef(), b->AddRef();
    }
    a->Release(), b->Release();
  }
}

IUnknown* Point(Side& s) {
  return s.pt;
}
IUnknown* OtherPoint(Side& s) {
  return s.pt2;
}

TEST(VectorSlots, I3Dpt) {
  using I = I3Dpt;
  // Slot sees an index and arguments but no declared signature to convert them to, hence
  // std::int16_t{1} and 7.0 in their exact types. The two points are (1, 2, 3) and (-2, 0.5, 4),
  // which lie 3.5 apart with a dot product of 11, so neither result could be mistaken for the
  // initial 9.
  CheckSlots<I>(IID_I3Dpt, Point, OtherPoint,
                {ROW(3, GetXYZ, &b.x, &b.y, &b.z), ROW(4, SetXYZ, 1.5, -2.0, 0.25),
                 ROW(5, GetCoord, std::int16_t{1}, &b.x), ROW(6, SetCoord, std::int16_t{2}, 7.0),
                 ROW(7, Add, b.other), ROW(8, Subtract, b.other), ROW(9, Scale, 2.5),
                 ROW(10, SetFrom, b.other3), ROW(11, GetLength, &b.x), ROW(12, Normalize, &b.b),
                 ROW(13, DistanceTo, b.other, &b.y), ROW(14, Dot, b.other, &b.z),
                 ROW(15, SetCross, b.other, b.third), ROW(16, AngleTo, b.third, &b.x)},
                3, 17);
}

TEST(VectorSlots, IMetrics64) {
  using I = IMetrics64;
  // The reserved rows have no output argument, so they pass the effect check only if the returned
  // code is not S_OK or an object changes.
  CheckSlots<I>(
      IID_IMetrics64, Point, OtherPoint,
      {ROW(3, Reserved3), ROW(4, GetBounds, &b.po, &b.po2), ROW(5, Reserved5), ROW(6, Reserved6)},
      3, 7);
}

TEST(VectorSlots, IMetrics2) {
  using I = IMetrics2;
  CheckSlots<I>(IID_IMetrics2, Point, OtherPoint,
                {ROW(3, Reserved3), ROW(4, DistanceTo, b.other, &b.po, &b.po2, &b.x),
                 ROW(5, NearestPoint, static_cast<HvPoint const*>(&b.p), &b.po, &b.y)},
                3, 6);
}

TEST(VectorSlots, IMatrix_Qz) {
  using I = IMatrix_Qz;
  CheckSlots<I>(
      IID_IMatrix_Qz, [](Side& s) { return s.mat; }, [](Side& s) { return s.mat2; },
      {ROW(3, GetSize, &b.l, &b.l2), ROW(4, SetSize, 3, 4), ROW(5, GetElement, 1, 2, &b.x),
       ROW(6, SetElement, 0, 1, -4.0), ROW(7, CopyFrom, b.other), ROW(8, GetRows, &b.l),
       ROW(9, GetCols, &b.l2)},
      3, 10);
}

TEST(VectorSlots, IPointArray_Qz) {
  using I = IPointArray_Qz;
  using CP = HvPoint const*;
  // Each row starts from the three points (1, 1, 1), (2, 2, 2) and (3, 3, 3). Indices 4 and 5 in
  // the growing calls therefore lie beyond the last one, 2, while the inserting and removing rows
  // work at index 1, inside the array.
  CheckSlots<I>(
      IID_IPointArray_Qz, [](Side& s) { return s.arr; }, [](Side& s) { return s.arr2; },
      {ROW(3, GetCount, &b.l), ROW(4, SetCount, 5), ROW(5, GetAt, 1, &b.po),
       ROW(6, SetAtGrow, 4, CP{&b.p}), ROW(7, SetAtGrowXYZ, 5, 1.0, 2.0, 3.0),
       ROW(8, Add, CP{&b.p}), ROW(9, AddXYZ, 4.0, 5.0, 6.0), ROW(10, InsertAt, 1, CP{&b.p}),
       ROW(11, RemoveAt, 1), ROW(12, RemoveAll), ROW(13, FindNear, CP{&b.p}, 5.0, &b.l),
       ROW(14, CopyFrom, b.other), ROW(15, Append, b.other), ROW(16, InsertArray, 1, b.other)},
      3, 17);
}

// Starts at slot 0, so the IUnknown methods are compared too and six rows cover the whole range.
TEST(VectorSlots, IPropertyArray2) {
  using I = IPropertyArray2;
  // Slots 0 to 2 with the adapter's own rules; the identifier asked for in slot 0 is one the
  // adapted object answers.
  CheckSlots<I>(
      IID_IPropertyArray2, [](Side& s) { return s.props; }, Point,
      {Row<I>{0, "QueryInterface",
              [](I* p, Side& s, bool raw) -> HRESULT {
                // State does not print other, so the effect of this row has to appear in the
                // returned code or in the log and count of items.
                void** out = reinterpret_cast<void**>(&s.buf.other);
                return raw ? Slot(p, 0, &IID_IPropertyArrayStd, out)
                           : p->QueryInterface(IID_IPropertyArrayStd, out);
              }},
       Row<I>{1, "AddRef",
              [](I* p, Side& s, bool raw) -> HRESULT {
                // AddRef returns a count and not an HRESULT, so the raw call names ULONG as its
                // result type and the count is stored in l, where State compares it.
                s.buf.l = static_cast<LONG>(raw ? Slot<ULONG>(p, 1) : p->AddRef());
                return S_OK;
              }},
       Row<I>{2, "Release",
              [](I* p, Side& s, bool raw) -> HRESULT {
                s.buf.l = static_cast<LONG>(raw ? Slot<ULONG>(p, 2) : p->Release());
                return S_OK;
              }},
       ROW(3, GetCount, &b.l), ROW(4, GetItemObject, 1, &b.v, 2), ROW(5, GetItemName, 0, &b.s, 3)},
      0, 6);
}

}  // namespace
