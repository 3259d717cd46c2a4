// CircleOI as an object: the one count behind its seven nested objects, the interface table
// in its order with the answers that take no reference and the surface service's results,
// comparison, copying and cloning, ownership, and the reading of other objects as circles.
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <zumbra/circles/circle.h>
#include <zumbra/frames/frame.h>
#include <zumbra/interfaces.h>
#include <zumbra/suite/base/dictionary.h>
#include <zumbra/suite/planix/recordingviewer.h>

#include "interfaces/circle_testutil.h"
#include "interfaces/oi_testutil.h"

using namespace Qz;
using QzTest::ForeignCircleObject;
using QzTest::HeldCircleOI;
using QzTest::Query;
using QzTest::SameCircle;

namespace {

// Every wrapper made in a test is gone at its end.
class CircleOITest : public QzTest::LiveWrappersTest {};

using QzTest::kUnknownIid;

// The values are picked to be checkable later: the normal (0, 0.6, 0.8) has unit length, since
// 0.36 + 0.64 = 1, and the clone and copy tests compare a radius with the literal 2.5, so a change
// here must be carried there.
Circle Sample() {
  Circle c(2.5);
  c.origin.Set(1, -2, 3);
  c.direction.Set(0, 0.6, 0.8);
  c.m_bDisk = true;
  c.kind = 4;
  return c;
}

TEST(CircleOIIdentifiers, DifferFromEachOtherAndFromTheSuites) {
  const GUID ids[] = {IID_IUnknown,          IID_IAxis,
                      IID_ILocation,         IID_ICircle3D_Wb2,
                      IID_IMetrics64,        IID_IMetrics2,
                      IID_ISection,          IID_IObject_Wb,
                      IID_IObjectQzOI,       IID_ITypeBasic,
                      IID_ObjectPointer_Qz,  IID_OIIdentity_Qz,
                      IID_SurfaceService_Qz, IID_RenderService_Qz,
                      IID_I3DObject,         IID_IFrame,
                      IID_IFrame2,           IID_IFrameEx,
                      IID_IFrame3,           IID_IFrame_Qz,
                      IID_IInverse_Qz,       IID_ILine_Qz,
                      IID_IPlane_Qz,         IID_IGeometry,
                      IID_IPointSet,         IID_IIndexList,
                      IID_IVertexColors,     IID_IMaterial,
                      IID_IHvObjGenerator,   IID_IVizdum64,
                      IID_IFrameArray_Qz};
  int const n = sizeof ids / sizeof ids[0];
  // Starting j at i + 1 compares each unordered pair once and no identifier with itself: 31
  // identifiers give 465 comparisons. Two equal identifiers would make a query for one interface
  // deliver the other.
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) EXPECT_NE(ids[i], ids[j]) << i << " and " << j;
  // An interface that is one pointer wide has room for its virtual table pointer and nothing else.
  // A data member added to one of these three would break the equality, and with it the binary
  // layout that callers rely on.
  EXPECT_EQ(sizeof(ICircle3D_Wb2), sizeof(void*));
  EXPECT_EQ(sizeof(IAxis), sizeof(void*));
  EXPECT_EQ(sizeof(IMetrics2), sizeof(void*));
}

TEST_F(CircleOITest, EveryNestedObjectMovesTheOneCount) {
  // A new wrapper starts at zero references, so the first QueryInterface brings the count to 1 and
  // the matching last Release destroys it. HeldCircleOI is not used here because the test has to
  // see that last Release return 0.
  CircleOI* oi = new CircleOI();
  EXPECT_EQ(oi->GetRefCount(), 0u);
  void* p = nullptr;
  ASSERT_EQ(oi->QueryInterface(IID_IUnknown, &p), S_OK);
  IUnknown* unk = static_cast<IUnknown*>(p);
  EXPECT_EQ(oi->GetRefCount(), 1u);
  const GUID counted[] = {IID_IAxis,      IID_ILocation, IID_ICircle3D_Wb2, IID_ISection,
                          IID_IMetrics64, IID_IMetrics2, IID_IObject_Wb};
  // Starts at 1 for the reference in unk. Seven queries whose results are kept raise it to 8, and
  // releasing what is in held brings it back to 1.
  ULONG expected = 1;
  std::vector<IUnknown*> held;
  for (GUID const& iid : counted) {
    IUnknown* i = Query<IUnknown>(unk, iid);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(oi->GetRefCount(), ++expected);
    // On the first pass the query has made the count 2, so AddRef through the nested object
    // returns 3 and Release returns 2. A nested object with a count of its own would give other
    // numbers from the second interface on, because earlier references stay held.
    EXPECT_EQ(i->AddRef(), expected + 1);
    EXPECT_EQ(i->Release(), expected);
    held.push_back(i);
  }
  // The object-pointer and private answers take none.
  for (GUID const& iid : {IID_ObjectPointer_Qz, IID_OIIdentity_Qz}) {
    // Nothing may be released through q: these answers add no reference, so a Release would take
    // one that belongs to unk or held.
    void* q = nullptr;
    ASSERT_EQ(unk->QueryInterface(iid, &q), S_OK);
    EXPECT_NE(q, nullptr);
    EXPECT_EQ(oi->GetRefCount(), expected);
  }
  for (IUnknown* i : held) i->Release();
  EXPECT_EQ(oi->GetRefCount(), 1u);
  EXPECT_EQ(unk->Release(), 0u);  // LeakSanitizer sees the owned circle go with it
}

TEST_F(CircleOITest, QueryTableAnswersInItsOrder) {
  HeldCircleOI w;
  CircleOI* oi = w.oi;
  // What the wrapper answers for each identifier of its table, and whether it takes a
  // reference; IUnknown is the first nested object, XAxis.
  struct Row {
    char const* why;
    GUID iid;
    // Null means that no particular address is expected. The answer must then just be non-null
    // and, for a counted row, different from the nested objects already seen.
    void* want;
    // Also decides whether the loop releases the answer. The object-pointer answer is an
    // ObjectQz*, not an IUnknown*, so the cast and Release further down must not be reached for
    // it.
    bool counted;
  };
  IAxis* axis = w.Get<IAxis>(IID_IAxis);
  axis->Release();  // w keeps the wrapper, and so the pointer, alive
  const Row rows[] = {
      {"object pointer: the wrapper itself", IID_ObjectPointer_Qz, static_cast<ObjectQz*>(oi),
       false},
      {"IAxis", IID_IAxis, axis, true},
      {"IUnknown is XAxis", IID_IUnknown, axis, true},
      {"ILocation", IID_ILocation, nullptr, true},
      {"ICircle3D_Wb2", IID_ICircle3D_Wb2, nullptr, true},
      {"ISection", IID_ISection, nullptr, true},
      {"IMetrics64", IID_IMetrics64, nullptr, true},
      {"IMetrics2", IID_IMetrics2, nullptr, true},
      {"IObject_Wb", IID_IObject_Wb, nullptr, true},
  };
  // Addresses of the nested objects met so far. IUnknown is kept out of it because it is answered
  // with the same XAxis as IAxis and would fail the comparison that the other rows must pass.
  std::vector<void*> seen;
  for (Row const& r : rows) {
    // Read afresh for every row, so the check is on the change made by this one query: 1 to 2 for
    // a counted row, 1 to 1 for the object pointer.
    const ULONG before = oi->GetRefCount();
    void* got = nullptr;
    ASSERT_EQ(oi->QueryInterface(r.iid, &got), S_OK) << r.why;
    ASSERT_NE(got, nullptr) << r.why;
    if (r.want) {
      EXPECT_EQ(got, r.want) << r.why;
    }
    EXPECT_EQ(oi->GetRefCount(), before + (r.counted ? 1 : 0)) << r.why;
    if (r.counted) {
      if (r.iid != IID_IUnknown) {
        for (void* s : seen) EXPECT_NE(s, got) << r.why << ": a nested object of its own";
        seen.push_back(got);
      }
      static_cast<IUnknown*>(got)->Release();
    }
  }
  // Support objects: type code 17, and the object-interface support on this wrapper.
  ITypeBasic* type = Query<ITypeBasic>(w.unk, IID_ITypeBasic);
  ASSERT_NE(type, nullptr);
  LONG code = 0;
  EXPECT_EQ(type->GetTypeCode(&code), S_OK);
  EXPECT_EQ(code, 17);
  // Zero here, while w still holds the wrapper, shows that the type object has a count of its own,
  // apart from the one the nested objects share.
  EXPECT_EQ(type->Release(), 0u);
  IObjectQzOI* support = Query<IObjectQzOI>(w.unk, IID_IObjectQzOI);
  ASSERT_NE(support, nullptr);
  EXPECT_EQ(oi->GetRefCount(), 2u) << "the support object holds the wrapper";
  ObjectQz* back = nullptr;
  EXPECT_EQ(support->GetObjectQz(&back), S_OK);
  EXPECT_EQ(back, static_cast<ObjectQz*>(oi));
  // Its last Release also gives back the reference it held on the wrapper. The final check of the
  // test, that the count is 1 again, depends on this.
  EXPECT_EQ(support->Release(), 0u);
  // Identifiers it does not know, and a null result pointer.
  for (GUID const& iid : {kUnknownIid, IID_IFrame, IID_IInverse_Qz, IID_RenderService_Qz}) {
    // Starts as a non-null address, so that finding null afterwards proves the failed query
    // cleared it and did not just leave it alone.
    void* none = &code;
    EXPECT_EQ(oi->QueryInterface(iid, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
  }
  EXPECT_EQ(oi->QueryInterface(IID_IAxis, nullptr), kHrParamNotOptional);
  EXPECT_EQ(oi->GetRefCount(), 1u);
}

TEST_F(CircleOITest, NestedObjectsAnswerTheirOwnIdentifiersOrPassThemOn) {
  HeldCircleOI w;
  struct Row {
    char const* name;
    GUID iid;
    bool answersItself;  // its own identifier and IUnknown
  };
  const Row rows[] = {{"XAxis", IID_IAxis, true},
                      {"XLocation", IID_ILocation, true},
                      {"XCircle3D_Wb2", IID_ICircle3D_Wb2, true},
                      {"XMetrics", IID_IMetrics64, true},
                      {"XMetrics2", IID_IMetrics2, true},
                      {"XShape", IID_ISection, false},
                      {"XObject_Wb", IID_IObject_Wb, false}};
  IUnknown* axis = w.unk;
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    IUnknown* i = Query<IUnknown>(w.unk, r.iid);
    ASSERT_NE(i, nullptr);
    void* again = nullptr;
    EXPECT_EQ(i->QueryInterface(r.iid, &again), S_OK);
    EXPECT_EQ(again, i) << "the wrapper's table gives the same nested object";
    void* unk = nullptr;
    EXPECT_EQ(i->QueryInterface(IID_IUnknown, &unk), S_OK);
    // The two rows marked false hand IUnknown on to the wrapper, whose answer is XAxis; the other
    // five answer with themselves. For the XAxis row both expectations are the same pointer.
    EXPECT_EQ(unk, r.answersItself ? static_cast<void*>(i) : static_cast<void*>(axis));
    void* wrapper = nullptr;
    // Takes no reference, which is why wrapper is missing from the releases below.
    EXPECT_EQ(i->QueryInterface(IID_ObjectPointer_Qz, &wrapper), S_OK);
    EXPECT_EQ(wrapper, static_cast<ObjectQz*>(w.oi));
    EXPECT_EQ(i->QueryInterface(r.iid, nullptr), kHrParamNotOptional);
    void* none = &again;
    EXPECT_EQ(i->QueryInterface(kUnknownIid, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    static_cast<IUnknown*>(unk)->Release();
    static_cast<IUnknown*>(again)->Release();
    // Four references were out: that of w, and those in i, again and unk. With unk and again
    // released, w and i remain, so 2 is right whichever nested object each reference was taken
    // through.
    EXPECT_EQ(w.oi->GetRefCount(), 2u);
    i->Release();
  }
}

TEST_F(CircleOITest, SurfaceServiceResults) {
  HeldCircleOI w;
  QzTest::RecordingSurfaceService service;
  int token = 0;
  // The address of a local int stands for the delivered interface. The test compares the address
  // and calls nothing through it, which also fits the rule that the wrapper takes no reference on
  // the answer.
  service.delivered = &token;
  using S = QzTest::RecordingService;
  struct Row {
    char const* why;
    S::EMode mode;
    int code;
    // Makes the service fill in the result although it reports failure, to show that the wrapper
    // does not let such a pointer through.
    bool writesOnFailure;
    HRESULT want;
  };
  const Row rows[] = {
      {"an interface is delivered", S::eDeliver, 0, false, S_OK},
      {"nothing is delivered", S::eNothing, 0, false, E_UNEXPECTED},
      {"a failure code is passed on", S::eFail, static_cast<int>(E_NOINTERFACE), false,
       E_NOINTERFACE},
      {"a failure with an interface written regardless", S::eFail, static_cast<int>(E_FAIL), true,
       E_FAIL},
      {"a positive code is no success", S::eFail, 5, true, E_UNEXPECTED},
      {"S_FALSE is no success either", S::eFail, 1, false, E_UNEXPECTED},
  };
  for (Row const& r : rows) {
    service.mode = r.mode;
    service.failCode = r.code;
    service.writesOnFailure = r.writesOnFailure;
    // Holds its own address, so it is non-null before the query and a null afterwards must have
    // been written.
    void* got = &got;
    EXPECT_EQ(w.unk->QueryInterface(IID_SurfaceService_Qz, &got), r.want) << r.why;
    // The pointer gets through with S_OK alone. A negative code is returned unchanged, while the
    // positive codes 5 and 1, which an ordinary SUCCEEDED test would accept, become E_UNEXPECTED;
    // in all these cases the result is null, even where the service wrote one.
    EXPECT_EQ(got, r.want == S_OK ? static_cast<void*>(&token) : nullptr) << r.why;
    EXPECT_EQ(w.oi->GetRefCount(), 1u) << r.why << ": the wrapper takes no reference";
  }
  // One request per row means that a query asks the service once and does not ask again after a
  // failure or an empty answer.
  ASSERT_EQ(service.requests.size(), std::size(rows));
  for (QC const& q : service.requests) {
    EXPECT_EQ(q.m_module, DMID_SURF);
    EXPECT_EQ(q.m_subjectIID, IID_SurfaceService_Qz);
    EXPECT_EQ(q.m_nCommand, 7);
    // The cast matters for the comparison: the request carries the ObjectQz base of the wrapper,
    // the same pointer that the object-pointer identifier gives.
    EXPECT_EQ(q.m_pSubject, static_cast<ObjectQz*>(w.oi));
  }
}

TEST_F(CircleOITest, WithoutSurfaceServiceTheRegistrysCodeComesBack) {
  HeldCircleOI w;
  void* got = &got;
  // No service object exists in this test. The exact code is left open, and what is pinned is that
  // it is a failure and that the result is cleared.
  const HRESULT hr = w.unk->QueryInterface(IID_SurfaceService_Qz, &got);
  EXPECT_TRUE(FAILED(hr));
  EXPECT_EQ(got, nullptr);
}

TEST_F(CircleOITest, IsSameReadsToleranceAndRefusesWhatIsNoCircle) {
  Circle a, b(1.1);
  // These wrappers live on the stack and no reference is taken on them, so no Release can try to
  // delete them. The circles are declared first and so outlive the wrappers that refer to them.
  CircleOI wa(&a), wb(&b);
  Dictionary loose;
  // The radii are 1 and 1.1. Their difference of 0.1 lies within 0.5 but beyond the default
  // tolerance, so the same pair gives false without the dictionary and true with it.
  loose.SetDouble("Tolerance", 0.5);
  Dictionary intOnly;
  // If the int were read as a tolerance, 1 would cover the difference of 0.1 and the answer would
  // turn true.
  intOnly.SetInt("Tolerance", 1);
  EXPECT_EQ(wa.IsSame(&wb, nullptr), eThreeStateFalse);
  EXPECT_EQ(wa.IsSame(&wb, &loose), eThreeStateTrue);
  EXPECT_EQ(wa.IsSame(&wb, &intOnly), eThreeStateFalse) << "an int is not a double entry";
  EXPECT_EQ(wa.IsSame(&wa, nullptr), eThreeStateTrue);
  EXPECT_EQ(wa.IsSame(nullptr, nullptr), eThreeStateCannot);
  // The tolerance is the radii's; centres and normals stay at 1e-10.
  b.m_dRadius = 1;
  // The radii are equal again, so the centre alone decides: 1e-9 is ten times its limit of 1e-10
  // and far below the 0.5 given for the radius.
  b.origin.x = 1e-9;
  EXPECT_EQ(wa.IsSame(&wb, &loose), eThreeStateFalse);
  // A frame wrapper answers the object-pointer identifier with a Frame*: never a circle.
  FrameOI frame(1);
  EXPECT_EQ(wa.IsSame(&frame, nullptr), eThreeStateCannot);
}

TEST_F(CircleOITest, CopyTakesAnotherCircleWrappersCircle) {
  Circle a, b = Sample();
  CircleOI wa(&a), wb(&b);
  // wa refers to a and does not own it, so the copy is written into a itself, which is where the
  // test looks for it.
  wa.Copy(&wb, nullptr);
  EXPECT_TRUE(SameCircle(a, b));
  FrameOI frame(1);
  // Copy reports no result, so the refusal of a frame and of null can be seen just by the circle
  // staying as it was.
  wa.Copy(&frame, nullptr);
  wa.Copy(nullptr, nullptr);
  EXPECT_TRUE(SameCircle(a, b));
}

TEST_F(CircleOITest, CloneOwnsACopy) {
  Circle c = Sample();
  CircleOI oi(&c);
  ObjectQz* made = oi.Clone();
  CircleOI* clone = dynamic_cast<CircleOI*>(made);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetRefCount(), 0u);
  EXPECT_NE(clone->GetCircle(), &c);
  EXPECT_TRUE(clone->OwnsCircle());
  EXPECT_TRUE(SameCircle(*clone->GetCircle(), c));
  // A clone comes with zero references, so a plain delete ends it. Once a reference had been
  // taken, the end would have to come through Release.
  delete made;  // LeakSanitizer sees the clone's circle go with it

  // Through IObject_Wb: a new wrapper with one reference, owning its circle.
  HeldCircleOI w(&c);
  IObject_Wb* wb = w.Get<IObject_Wb>(IID_IObject_Wb);
  IObject_Wb* copy = nullptr;
  // A null result pointer is accepted with S_OK. The fixture's check for wrappers left alive would
  // show a clone made here and not handed out.
  EXPECT_EQ(wb->Clone(nullptr), S_OK);
  ASSERT_EQ(wb->Clone(&copy), S_OK);
  CircleOI* copyOI = CircleOI::ReadCircle(copy) ? internal::FindOI<CircleOI>(copy) : nullptr;
  ASSERT_NE(copyOI, nullptr);
  EXPECT_NE(copyOI, w.oi);
  EXPECT_EQ(copyOI->GetRefCount(), 1u);
  EXPECT_TRUE(copyOI->OwnsCircle());
  EXPECT_TRUE(SameCircle(*copyOI->GetCircle(), c));
  c.m_dRadius = 9;  // the clone's circle is its own
  EXPECT_EQ(copyOI->GetCircle()->m_dRadius, 2.5);
  EXPECT_EQ(copy->Release(), 0u);
  // The holder gives back one reference, its own. An interface fetched with Get has to be released
  // separately, or the count stays above zero and the wrapper outlives the test.
  wb->Release();
}

TEST_F(CircleOITest, ACallersCircleOutlivesItsWrapperAndAnOwnedOneGoesWithIt) {
  Circle callers = Sample();
  {
    HeldCircleOI w(&callers);
    EXPECT_EQ(&w.C(), &callers);
    EXPECT_FALSE(w.oi->OwnsCircle());
    ICircle3D_Wb2* c = w.Get<ICircle3D_Wb2>(IID_ICircle3D_Wb2);
    c->SetRadius(4);
    // Needed before the scope closes: with this reference still out, the holder's Release would
    // not be the last, and the wrapper would not be gone when the circle is looked at below.
    c->Release();
  }
  EXPECT_EQ(callers.m_dRadius, 4) << "changed in place and still alive";
  // A null circle and the default constructor make one of the wrapper's own.
  for (CircleOI* oi : {new CircleOI(nullptr), new CircleOI()}) {
    ASSERT_NE(oi->GetCircle(), nullptr);
    EXPECT_TRUE(oi->OwnsCircle());
    EXPECT_TRUE(SameCircle(*oi->GetCircle(), Circle()));
    void* p = nullptr;
    // The count goes from 0 to 1 through ILocation and back to 0 through the same pointer, which
    // shows that a nested object other than XAxis can also end the wrapper.
    oi->QueryInterface(IID_ILocation, &p);
    static_cast<IUnknown*>(p)->Release();  // the last reference: wrapper and circle go
  }
}

TEST_F(CircleOITest, CopyingAWrapperNeverGivesOneCircleTwoOwners) {
  CircleOI* owning = new CircleOI();
  *owning->GetCircle() = Sample();
  CircleOI* copy = new CircleOI(*owning);
  // The count belongs to the object and is not copied along with the circle.
  EXPECT_EQ(copy->GetRefCount(), 0u);
  EXPECT_NE(copy->GetCircle(), owning->GetCircle());
  EXPECT_TRUE(copy->OwnsCircle());
  EXPECT_TRUE(SameCircle(*copy->GetCircle(), *owning->GetCircle()));
  delete owning;
  EXPECT_EQ(copy->GetCircle()->m_dRadius, 2.5) << "its own copy survives the source";
  Circle callers;
  CircleOI referring(&callers);
  *copy = referring;  // the owned circle goes; the caller's is shared, not owned
  EXPECT_EQ(copy->GetCircle(), &callers);
  EXPECT_FALSE(copy->OwnsCircle());
  *copy = *copy;
  // Self-assignment must keep the shared pointer and must not free or clone the circle.
  EXPECT_EQ(copy->GetCircle(), &callers);
  CircleOI owner2;
  *copy = owner2;  // back to a copy of its own
  EXPECT_NE(copy->GetCircle(), owner2.GetCircle());
  EXPECT_TRUE(copy->OwnsCircle());
  CircleOI shared(referring);
  EXPECT_EQ(shared.GetCircle(), &callers);
  EXPECT_FALSE(shared.OwnsCircle());
  // The nested objects of a copy are its own.
  void* mine = nullptr;
  // This is the first reference the copy ever has. It is what lets the Release below destroy it,
  // and finding the copy from this pointer proves that its nested objects do not point back to the
  // source.
  copy->QueryInterface(IID_ICircle3D_Wb2, &mine);
  EXPECT_EQ(internal::FindOI<CircleOI>(static_cast<IUnknown*>(mine)), copy);
  static_cast<IUnknown*>(mine)->Release();  // destroys the copy and its circle
  callers.m_dRadius = 3;
}

TEST_F(CircleOITest, OtherObjectsAreCirclesByTheRule) {
  Circle theirs = Sample();
  // These objects count references but do not delete themselves, so they can live on the stack and
  // their counts can still be read after the last Release.
  ForeignCircleObject foreign(&theirs, "Circle"), noPointer(nullptr, "Circle"),
      longer(&theirs, "Circles"), shorter(&theirs, "Circl"), plane(&theirs, "Plane");
  // Refers to the same circle as the foreign objects, so wrapper, proxy and foreign circle must
  // all give the one address of theirs, not a copy.
  HeldCircleOI ours(&theirs);
  IUnknown* frame = FrameOI::Create();
  RecordingViewer viewer;
  ISection* dump = nullptr;
  ASSERT_EQ(viewer.CreateObject(kSectionLines, &dump), S_OK);
  dump->SetName("Circle");  // a viewer section named so, without a circle behind it
  struct Row {
    char const* why;
    IUnknown* object;
    Circle* want;
  };
  QzTest::ForeignProxy proxy(ours.unk);
  // The name is compared over seven bytes, the six letters and the zero. "Circles" differs in the
  // seventh, where it has an s, and "Circl" in the sixth, where its zero meets the e, so neither a
  // prefix nor an extension passes.
  const Row rows[] = {{"a circle wrapper", ours.unk, &theirs},
                      {"a suite proxy of a circle wrapper", &proxy, &theirs},
                      {"a foreign circle", &foreign, &theirs},
                      {"a foreign circle without one", &noPointer, nullptr},
                      {"the seven bytes include the zero: longer", &longer, nullptr},
                      {"shorter", &shorter, nullptr},
                      {"another section name", &plane, nullptr},
                      {"a frame wrapper", frame, nullptr},
                      {"a viewer section named Circle", dump, nullptr},
                      {"null", nullptr, nullptr}};
  for (Row const& r : rows) EXPECT_EQ(CircleOI::ReadCircle(r.object), r.want) << r.why;
  for (ForeignCircleObject const* f : {&foreign, &noPointer, &longer, &shorter, &plane}) {
    EXPECT_EQ(f->refs, 0u) << f->name << ": the section is given back";
    // Checked before the CopyFrom calls below, which query some of these objects again. The object
    // without a circle has its name read too, so a matching name alone does not make a circle.
    EXPECT_EQ(f->nameReads, 1) << f->name;
  }
  // The same rule in IsSame and IObject_Wb::CopyFrom.
  HeldCircleOI mine;
  IObject_Wb* wb = mine.Get<IObject_Wb>(IID_IObject_Wb);
  // A copy by value, since C() gives a reference to the live circle and a comparison with that
  // would hold whatever the refused calls did.
  const Circle before = mine.C();
  for (IUnknown* no : std::initializer_list<IUnknown*>{&noPointer, &longer, frame, dump})
    EXPECT_EQ(wb->CopyFrom(no), E_UNEXPECTED);
  EXPECT_TRUE(SameCircle(mine.C(), before));
  EXPECT_EQ(wb->CopyFrom(nullptr), kHrParamNotOptional);
  EXPECT_EQ(wb->CopyFrom(&foreign), S_OK);
  EXPECT_TRUE(SameCircle(mine.C(), theirs));
  EXPECT_EQ(wb->CopyFrom(wb), S_OK) << "itself";
  EXPECT_EQ(mine.oi->IsSame(ours.oi, nullptr), eThreeStateTrue);
  EXPECT_EQ(mine.oi->IsSame(FrameOI::GetOI(frame), nullptr), eThreeStateCannot);
  wb->Release();
  dump->Release();
  frame->Release();
}

// The documented cases, one row each.
TEST_F(CircleOITest, DocumentedEdgeCases) {
  struct Row {
    char const* why;
    std::function<::testing::AssertionResult(HeldCircleOI&)> check;
  };
  // Folds the conditions of a row into one result, so a failure reports the row's text and not
  // which condition broke.
  auto ok = [](bool b) {
    return b ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
  };
  const Row rows[] = {
      {"GetName writes Circle, seven bytes",
       [&](HeldCircleOI& w) {
         ISection* s = w.Get<ISection>(IID_ISection);
         char buf[ISection::kNameBufferSize];
         // Filling the buffer first makes stray writes visible: the name takes indices 0 to 6, and
         // index 7 must still hold the mark.
         std::memset(buf, '#', sizeof buf);
         const HRESULT hr = s->GetName(buf);
         s->Release();
         return ok(hr == S_OK && std::string(buf) == "Circle" && buf[7] == '#');
       }},
      {"SetDirection(0, 0, 2) stores (0, 0, 1); (0, 0, 0) fails and keeps it",
       [&](HeldCircleOI& w) {
         IAxis* a = w.Get<IAxis>(IID_IAxis);
         const HRESULT h1 = a->SetDirection(0, 0, 2);
         // Copied out before the second call, so that the normalised result and what the refused
         // zero vector leaves behind are checked separately.
         const SMat after = w.C().direction;
         const HRESULT h2 = a->SetDirection(0, 0, 0);
         a->Release();
         return ok(h1 == S_OK && after == SMat(0, 0, 1) && h2 == kHrParamNotOptional &&
                   w.C().direction == SMat(0, 0, 1));
       }},
      {"SetIsDisk(-1) then GetIsDisk gives -1; SetIsDisk(0) gives 0",
       [&](HeldCircleOI& w) {
         ICircle3D_Wb2* c = w.Get<ICircle3D_Wb2>(IID_ICircle3D_Wb2);
         // 5 is neither expected value, so a getter that writes nothing fails the row.
         VARIANT_BOOL on = 5, off = 5;
         c->SetIsDisk(-1);
         c->GetIsDisk(&on);
         c->SetIsDisk(0);
         c->GetIsDisk(&off);
         c->Release();
         return ok(on == -1 && off == 0);
       }},
      {"NearestPoint of (0, 0, 5) on the default circle: sqrt 26, a ring point",
       [&](HeldCircleOI& w) {
         IMetrics2* m = w.Get<IMetrics2>(IID_IMetrics2);
         // The point lies on the axis of the unit circle, so every ring point is equally far away:
         // sqrt(1 + 25) = sqrt 26. Which one is returned is therefore left open, and the check
         // asks for z = 0 and a distance of 1 from the centre.
         const HvPoint p{0, 0, 5};
         HvPoint q{9, 9, 9};
         double d = 0;
         const HRESULT hr = m->NearestPoint(&p, &q, &d);
         m->Release();
         return ok(hr == S_OK && QzTest::NearAbs(d, std::sqrt(26.0), 1e-15) && q.z == 0 &&
                   QzTest::NearAbs(std::hypot(q.x, q.y), 1, 1e-15));
       }},
      {"the object-pointer answer is the wrapper, the count unchanged",
       [&](HeldCircleOI& w) {
         void* p = nullptr;
         const HRESULT hr = w.unk->QueryInterface(IID_ObjectPointer_Qz, &p);
         return ok(hr == S_OK && p == static_cast<ObjectQz*>(w.oi) && w.oi->GetRefCount() == 1);
       }},
      {"unit circles at one place, a disk and a ring, are not the same",
       [&](HeldCircleOI& w) {
         CircleOI disk;
         // The two circles agree in centre, normal and radius, so the disk flag alone makes the
         // first answer false; the untouched ring beside it gives the true answer for comparison.
         disk.GetCircle()->m_bDisk = true;
         CircleOI ring;
         return ok(disk.IsSame(w.oi, nullptr) == eThreeStateFalse &&
                   ring.IsSame(w.oi, nullptr) == eThreeStateTrue);
       }},
  };
  for (Row const& r : rows) {
    // A fresh wrapper for each row keeps changes such as a new direction from reaching the next
    // one, and its destructor releases it before the next row starts.
    HeldCircleOI w;
    EXPECT_TRUE(r.check(w)) << r.why;
  }
}

}  // namespace
