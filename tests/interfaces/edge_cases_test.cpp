// The documented edge cases of the point, matrix, point-array and property-array interfaces,
// and of the line and plane interfaces, each as one table: a row names the case and checks it
// on objects of its own.
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include <zumbra/interfaces.h>
#include <zumbra/lines/pointarray.h>
#include <zumbra/lines/ray.h>

#include "interfaces/oi_testutil.h"

using namespace Qz;
using QzTest::Query;
using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

namespace {

// Checks the documented edge cases as tables of named functions, each returning a gtest result, so
// a failing row reports both its name and its own message. RunTable notes the live wrapper count
// and the module's lock count before the first row and compares both after each one, so a row has
// to release everything it creates. The small helpers make a wrapper and hand back one interface
// pointer. The rows call through that pointer, copy the answers into locals, release, and only
// then return their verdict.
struct Case {
  char const* name;
  std::function<AssertionResult()> check;
};

void RunTable(std::initializer_list<Case> cases) {
  // Both baselines are taken once, before the first row, so a leak in one row also fails the rows
  // after it; start with the first name reported.
  long const live = OIIdentity::LiveCount(), locks = AfxOleGetLockCount();
  for (Case const& c : cases) {
    EXPECT_TRUE(c.check()) << c.name;
    EXPECT_EQ(OIIdentity::LiveCount(), live) << c.name << ": a wrapper leaked";
    EXPECT_EQ(AfxOleGetLockCount(), locks) << c.name << ": a lock was kept";
  }
}

// A new wrapper's interface (the caller's one reference).
template <class I, class W>
I* New(W* w, REFIID iid) {
  void* q = nullptr;
  // The reference taken here is the one the caller gives back. For a wrapper whose count begins at
  // 0 that Release deletes it; PlaneOI begins at 1, so its rows have a second one to drop.
  w->QueryInterface(iid, &q);
  return static_cast<I*>(q);
}

I3Dpt* NewPoint(double x, double y, double z) {
  auto* p = New<I3Dpt>(new SMatOI(), IID_I3Dpt);
  p->SetXYZ(x, y, z);
  return p;
}

ILine* NewLine(SMat const& o, SMat const& d) {
  auto* oi = new RayOI(1);
  oi->GetRay()->origin = o;
  oi->GetRay()->direction = d;
  return New<ILine>(oi, IID_ILine);
}

AssertionResult Is(bool ok, std::string const& what) {
  return ok ? AssertionSuccess() : AssertionFailure() << what;
}

TEST(EdgeCases, PointMatrixArrayAndPropertyInterfaces) {
  RunTable({
      {"SetCross of (1,0,0) and (0,1,0) gives (0,0,1)",
       [] {
         // c starts at (5,5,5), so a call that wrote nothing would fail. The z part is 1*1 - 0*0 =
         // 1.
         I3Dpt *a = NewPoint(1, 0, 0), *b = NewPoint(0, 1, 0), *c = NewPoint(5, 5, 5);
         const HRESULT hr = c->SetCross(a, b);
         double x, y, z;
         c->GetXYZ(&x, &y, &z);
         for (I3Dpt* p : {a, b, c}) p->Release();
         return Is(hr == S_OK && x == 0 && y == 0 && z == 1, "not (0, 0, 1)");
       }},
      {"Normalize of (0,0,0) writes 0",
       [] {
         I3Dpt* p = NewPoint(0, 0, 0);
         // 7 is neither 0 nor VARIANT_TRUE, so reading 0 afterwards proves that Normalize wrote
         // the answer.
         VARIANT_BOOL ok = 7;
         const HRESULT hr = p->Normalize(&ok);
         p->Release();
         return Is(hr == S_OK && ok == 0, "ok = " + std::to_string(ok));
       }},
      {"SetSize(2,3), SetElement(1,2,5) writes storage element 5, read back both ways",
       [] {
         auto* oi = new MatrixOI();
         auto* m = New<IMatrix_Qz>(oi, IID_IMatrix_Qz);
         m->SetSize(2, 3);
         m->SetElement(1, 2, 5);
         double linear = 0, pair = 0;
         // Element (1,2) is the last of a 2 by 3 matrix: 1*3+2 = 5 by rows and 2*2+1 = 5 by
         // columns. With -1 as second index, GetElement takes the first as the position in
         // storage. The matrix belongs to the adapter, so it is read before the Release.
         const bool ok = oi->GetMatrix().m_pData[5] == 5 && m->GetElement(5, -1, &linear) == S_OK &&
                         m->GetElement(1, 2, &pair) == S_OK && linear == 5 && pair == 5;
         m->Release();
         return Is(ok, "element 5 not written or read back");
       }},
      {"FindNear(0.1) finds a point 0.05 away at index 0 of three, and not the last point",
       [] {
         auto* a = New<IPointArray_Qz>(new PointArrayOI(true), IID_IPointArray_Qz);
         a->AddXYZ(0, 0, 0);
         a->AddXYZ(5, 0, 0);
         a->AddXYZ(9, 0, 0);
         // nearLast is also only 0.05 from a stored point, index 2, yet -1 is expected, because
         // the search does not answer for the last point.
         const HvPoint nearFirst{0.05, 0, 0}, nearLast{9, 0.05, 0};
         LONG first = -5, last = -5;
         a->FindNear(&nearFirst, 0.1, &first);
         a->FindNear(&nearLast, 0.1, &last);
         a->Release();
         return Is(first == 0 && last == -1,
                   "found " + std::to_string(first) + " and " + std::to_string(last));
       }},
      {"SetAtGrow(4, p) on an empty array gives five points, the first four (0,0,0)",
       [] {
         auto* oi = new PointArrayOI(true);
         auto* a = New<IPointArray_Qz>(oi, IID_IPointArray_Qz);
         const HvPoint p{1, 2, 3};
         a->SetAtGrow(4, &p);
         // pts refers to the adapter's own array, so every look at it must come before the Release
         // below.
         PointArray const& pts = *oi->GetArray();
         bool ok = pts.GetSize() == 5 && pts[4] == SMat(1, 2, 3);
         for (int i = 0; ok && i < 4; ++i) ok = pts[i].x == 0 && pts[i].y == 0 && pts[i].z == 0;
         a->Release();
         return Is(ok, "not five points as documented");
       }},
      {"AddRef twice and Release twice delete the adapter and forward four calls",
       [] {
         // A variable named std does not disturb std::vector below, since a name before :: is
         // looked up only among namespaces and types. It outlives the adapter, so its log can
         // still be read after the deletion.
         QzTest::RecordingPropertyArray std;
         const long live = OIIdentity::LiveCount();
         IPropertyArray2* pa = (new PropertyArray2OI(&std))->GetInterface();  // count 0
         pa->AddRef();
         pa->AddRef();
         pa->Release();
         const bool alive = OIIdentity::LiveCount() == live + 1;
         pa->Release();
         return Is(
             alive && OIIdentity::LiveCount() == live &&
                 std.log == std::vector<std::string>{"AddRef", "AddRef", "Release", "Release"},
             "not deleted after the second Release, or calls not forwarded");
       }},
  });
}

TEST(EdgeCases, LineAndPlaneInterfaces) {
  RunTable({
      {"GetName of a plane's section writes \"Plane\"",
       [] {
         auto* oi = new PlaneOI();
         auto* s = New<ISection>(oi, IID_ISection);
         // Drops the reference the plane was born with, leaving the section's as the last one.
         oi->Release();
         char name[ISection::kNameBufferSize] = {};
         s->GetName(name);
         s->Release();
         return Is(std::strcmp(name, "Plane") == 0, name);
       }},
      {"a plane's IAxis query raises its count from 1 to 2; two Releases delete it",
       [] {
         const long live = OIIdentity::LiveCount();
         auto* oi = new PlaneOI();
         const long before = oi->GetRefCount();
         auto* axis = New<IAxis>(oi, IID_IAxis);
         const long after = oi->GetRefCount();
         axis->Release();
         const bool alive = OIIdentity::LiveCount() == live + 1;
         // Both Releases go through axis, although one reference came from new: the interface and
         // the adapter share one count.
         axis->Release();
         return Is(before == 1 && after == 2 && alive && OIIdentity::LiveCount() == live,
                   "counts " + std::to_string(before) + ", " + std::to_string(after));
       }},
      {"GetPointAt(2) of the line through (1,0,0) along (0,1,0) gives (1,2,0)",
       [] {
         ILine* l = NewLine(SMat(1, 0, 0), SMat(0, 1, 0));
         HvPoint p{};
         const HRESULT hr = l->GetPointAt(2, &p);
         l->Release();
         return Is(hr == S_OK && p.x == 1 && p.y == 2 && p.z == 0, "not (1, 2, 0)");
       }},
      {"that line meets the plane through (0,5,0) with normal (0,2,0) at t = 5, kind 1",
       [] {
         ILine* l = NewLine(SMat(1, 0, 0), SMat(0, 1, 0));
         auto* g = Query<ILineGeom>(l, IID_ILineGeom);
         const HvPoint P{0, 5, 0};
         // The normal's length cancels out: N.(P-o) = 2*5 = 10 and N.d = 2, so t = 5.
         const HvVect N{0, 2, 0};
         double t = 0;
         LONG kind = 0;
         const HRESULT hr = g->IntersectPlane(&P, &N, &t, &kind);
         g->Release();
         l->Release();
         return Is(hr == S_OK && t == 5 && kind == 1, "t " + std::to_string(t));
       }},
      {"CloneAsKind(28) gives kind tag 1 and type code 28; CloneAsKind(3) fails",
       [] {
         ILine* l = NewLine(SMat(0, 0, 0), SMat(1, 0, 0));
         auto* wb = Query<IObject_Wb>(l, IID_IObject_Wb);
         IObject_Wb *c = nullptr, *bad = nullptr;
         const HRESULT hr = wb->CloneAsKind(28, &c), hrBad = wb->CloneAsKind(3, &bad);
         auto* type = Query<ITypeBasic>(c, IID_ITypeBasic);
         LONG code = 0;
         type->GetTypeCode(&code);
         // The tag is read from the clone's own line, so this must come before c is released.
         const int kind = RayOI::GetLine(c)->kind;
         type->Release();
         c->Release();
         wb->Release();
         l->Release();
         return Is(hr == S_OK && kind == 1 && code == 28 && hrBad == kHrParamNotOptional && !bad,
                   "kind " + std::to_string(kind) + ", code " + std::to_string(code));
       }},
      {"ProjectPoint of (1,7,4) on that line gives t = 7 and dist = 4",
       [] {
         ILine* l = NewLine(SMat(1, 0, 0), SMat(0, 1, 0));
         auto* g = Query<ILineGeom>(l, IID_ILineGeom);
         // From the line's origin the point is (0,7,4) away: 7 along the direction, and the
         // remaining (0,0,4) is the distance.
         const HvPoint p{1, 7, 4};
         double t = 0, d = 0;
         const HRESULT hr = g->ProjectPoint(&p, &t, &d);
         g->Release();
         l->Release();
         return Is(hr == S_OK && t == 7 && d == 4, "t " + std::to_string(t));
       }},
  });
}

}  // namespace
