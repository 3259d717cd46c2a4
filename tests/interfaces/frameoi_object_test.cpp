// FrameOI as an object: counts, the interface table, the private identifier and the reading
// rule, comparison, copying, cloning, notices, and the base stand-in it is built on.
#include <gtest/gtest.h>

#include <zumbra/frames/frame.h>
#include <zumbra/interfaces.h>
#include <zumbra/suite/base/dictionary.h>
#include <zumbra/suite/planix/viewer.h>

#include "interfaces/oi_testutil.h"

using namespace Qz;
using QzTest::OtherClassOI;
using QzTest::Query;
using QzTest::RecordingOwner;

namespace {

// Every wrapper made in a test is gone at its end.
class FrameOITest : public QzTest::LiveWrappersTest {};

using QzTest::kUnknownIid;

// Compares each unordered pair once, 33 identifiers and so 528 comparisons. Interface and module
// identifiers share one list, so a value reused across the two kinds fails as well.
TEST(OIIdentifiers, AllDiffer) {
  const GUID ids[] = {IID_IUnknown,
                      IID_I3DObject,
                      IID_IFrame,
                      IID_IFrame2,
                      IID_IFrameEx,
                      IID_IFrame3,
                      IID_IFrame_Qz,
                      IID_IFrameArray_Qz,
                      IID_IObject_Wb,
                      IID_IInverse_Qz,
                      IID_IObjectQzOI,
                      IID_ITypeBasic,
                      IID_ObjectPointer_Qz,
                      IID_OIIdentity_Qz,
                      IID_RenderService_Qz,
                      IID_SurfaceService_Qz,
                      IID_ILine_Qz,
                      IID_IPlane_Qz,
                      IID_ISection,
                      IID_IGeometry,
                      IID_IPointSet,
                      IID_IIndexList,
                      IID_IVertexColors,
                      IID_IMaterial,
                      IID_IHvObjGenerator,
                      IID_IVizdum64,
                      DMID_NUMER,
                      DMID_SURF,
                      DMID_RENDER,
                      DMID_XCHG,
                      DMID_BUILDER,
                      DMID_SOLIDS,
                      DMID_GLOBE};
  // The count is derived from the array, so an identifier added to the list is compared without
  // another edit.
  int const n = sizeof ids / sizeof ids[0];
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) EXPECT_NE(ids[i], ids[j]) << i << " and " << j;
}

// An interface may hold nothing but its table pointer. A data member or a second polymorphic base
// would enlarge it and break callers that, like Slot in the test utilities, read the object's
// first word as the table.
TEST(OIIdentifiers, EachInterfaceIsOnePointer) {
  EXPECT_EQ(sizeof(I3DObject), sizeof(void*));
  EXPECT_EQ(sizeof(IFrame), sizeof(void*));
  EXPECT_EQ(sizeof(IFrameEx), sizeof(void*));
  EXPECT_EQ(sizeof(IFrame2), sizeof(void*));
  EXPECT_EQ(sizeof(IFrame3), sizeof(void*));
  EXPECT_EQ(sizeof(IObject_Wb), sizeof(void*));
  EXPECT_EQ(sizeof(IFrame_Qz), sizeof(void*));
  EXPECT_EQ(sizeof(IFrameArray_Qz), sizeof(void*));
  EXPECT_EQ(sizeof(IInverse_Qz), sizeof(void*));
}

// Create hands out its one reference in u; GetOI finds the wrapper behind it without adding
// another, which is why the count still reads 1 and a single Release returns 0. Both u and oi are
// dangling after that call.
TEST_F(FrameOITest, CreateGivesOneReferenceAndTheLastReleaseFreesWrapperAndFrame) {
  IUnknown* u = FrameOI::Create();
  ASSERT_NE(u, nullptr);
  FrameOI* oi = FrameOI::GetOI(u);
  ASSERT_NE(oi, nullptr);
  EXPECT_EQ(oi->GetRefCount(), 1u);
  EXPECT_NE(oi->GetOwn(), 0);
  ASSERT_NE(oi->GetFrame(), nullptr);
  EXPECT_TRUE(oi->GetFrame()->IsIdentity());
  EXPECT_EQ(OIIdentity::LiveCount(), m_live + 1);
  EXPECT_EQ(u->Release(), 0u);  // LeakSanitizer sees the frame go with it
}

TEST_F(FrameOITest, EveryNestedObjectMovesTheOneCount) {
  // A wrapper made with new starts at zero references, so the first successful QueryInterface
  // takes the one that keeps it alive, and the matching Release at the end destroys it.
  FrameOI* oi = new FrameOI(1);
  EXPECT_EQ(oi->GetRefCount(), 0u);
  void* p = nullptr;
  ASSERT_EQ(oi->QueryInterface(IID_IUnknown, &p), S_OK);
  EXPECT_EQ(oi->GetRefCount(), 1u);
  IUnknown* unk = static_cast<IUnknown*>(p);
  const GUID counted[] = {IID_I3DObject, IID_IFrame,     IID_IFrameEx, IID_IFrame2,
                          IID_IFrame3,   IID_IObject_Wb, IID_IFrame_Qz};
  // Starts at 1 for the reference held in unk. The seven identifiers below then raise it to 8, one
  // for each pointer kept in held.
  ULONG expected = 1;
  std::vector<IUnknown*> held;
  for (GUID const& iid : counted) {
    IUnknown* i = Query<IUnknown>(unk, iid);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(oi->GetRefCount(), ++expected);
    // The nested object's own AddRef and Release must report the wrapper's count. On the first
    // pass expected is 2, so AddRef returns 3 and Release returns 2.
    EXPECT_EQ(i->AddRef(), expected + 1);
    EXPECT_EQ(i->Release(), expected);
    held.push_back(i);
  }
  // The object-pointer, private and IInverse_Qz answers take none.
  for (GUID const& iid : {IID_ObjectPointer_Qz, IID_OIIdentity_Qz, IID_IInverse_Qz}) {
    void* q = nullptr;
    ASSERT_EQ(unk->QueryInterface(iid, &q), S_OK);
    EXPECT_NE(q, nullptr);
    // These three answers leave the count alone, so a caller must not release them; the pointer is
    // good only while some other reference keeps the wrapper alive.
    EXPECT_EQ(oi->GetRefCount(), expected);
  }
  void* frame = nullptr;
  unk->QueryInterface(IID_ObjectPointer_Qz, &frame);
  EXPECT_EQ(frame, oi->GetFrame());
  // Seven releases take the count from 8 back to 1, which leaves only unk's reference for the last
  // line to drop.
  for (IUnknown* i : held) i->Release();
  EXPECT_EQ(oi->GetRefCount(), 1u);
  EXPECT_EQ(unk->Release(), 0u);
}

TEST_F(FrameOITest, QueryTableAnswersInItsOrder) {
  FrameOI* oi = new FrameOI(1);
  void* p = nullptr;
  // Asked while the count is still zero: the missing result pointer must be refused before any
  // reference is taken.
  EXPECT_EQ(oi->QueryInterface(IID_IUnknown, nullptr), kHrParamNotOptional);
  ASSERT_EQ(oi->QueryInterface(IID_IUnknown, &p), S_OK);
  IUnknown* unk = static_cast<IUnknown*>(p);
  void* d3 = nullptr;
  // This takes a reference of its own, although the pointer equals p; it is given back after the
  // loop.
  unk->QueryInterface(IID_I3DObject, &d3);
  EXPECT_EQ(p, d3) << "IUnknown is the X3DObject";
  // Each nested object answers its own identifiers itself and sends the rest on.
  struct Row {
    GUID iid;
    // True where asking the nested object for IUnknown returns that same object. For the others
    // the query is sent on, so u2 is a different pointer.
    bool answersUnknownItself;
  };
  for (Row r : {Row{IID_I3DObject, true}, Row{IID_IFrame, true}, Row{IID_IFrameEx, false},
                Row{IID_IFrame2, false}, Row{IID_IFrame3, false}, Row{IID_IObject_Wb, false},
                Row{IID_IFrame_Qz, false}}) {
    // Each pass takes three references, in i, again and u2, and gives all three back at its end,
    // so the count checks after the loop can start from unk's reference alone.
    IUnknown* i = Query<IUnknown>(unk, r.iid);
    ASSERT_NE(i, nullptr);
    void* again = nullptr;
    EXPECT_EQ(i->QueryInterface(r.iid, &again), S_OK);
    EXPECT_EQ(again, i);
    void* u2 = nullptr;
    EXPECT_EQ(i->QueryInterface(IID_IUnknown, &u2), S_OK);
    EXPECT_EQ(u2 == i, r.answersUnknownItself);
    EXPECT_EQ(i->QueryInterface(r.iid, nullptr), kHrParamNotOptional);
    // Starts non-null, so the null check below proves that a refused query clears the result
    // rather than leaving it as it was.
    void* none = &again;
    EXPECT_EQ(i->QueryInterface(kUnknownIid, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    static_cast<IUnknown*>(again)->Release();
    static_cast<IUnknown*>(u2)->Release();
    i->Release();
  }
  static_cast<IUnknown*>(d3)->Release();
  // Type information and the support object.
  ITypeBasic* type = Query<ITypeBasic>(unk, IID_ITypeBasic);
  ASSERT_NE(type, nullptr);
  LONG code = 0;
  EXPECT_EQ(type->GetTypeCode(&code), S_OK);
  EXPECT_EQ(code, 6);
  // Zero here while unk still holds the wrapper shows that the type object keeps a count of its
  // own.
  EXPECT_EQ(type->Release(), 0u);
  IObjectQzOI* support = Query<IObjectQzOI>(unk, IID_IObjectQzOI);
  ASSERT_NE(support, nullptr);
  EXPECT_EQ(oi->GetRefCount(), 2u) << "the support object holds the wrapper";
  ObjectQz* back = nullptr;
  EXPECT_EQ(support->GetObjectQz(&back), S_OK);
  // GetObjectQz passes the wrapper back without leaving a reference on it: once the support object
  // is released, the count is down to 1 again.
  EXPECT_EQ(back, static_cast<ObjectQz*>(oi));
  EXPECT_EQ(support->Release(), 0u);
  EXPECT_EQ(oi->GetRefCount(), 1u);
  void* none = &code;
  EXPECT_EQ(unk->QueryInterface(kUnknownIid, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  unk->Release();
}

// The wrapper asks the service attached to DMID_RENDER for this interface. The recording service
// registers itself in its constructor and restores the previous one in its destructor, so it must
// outlive the queries.
TEST_F(FrameOITest, RenderServiceDeliversNothingOrFails) {
  QzTest::RecordingRenderService service;
  FrameOI* oi = new FrameOI(1);
  void* p = nullptr;
  ASSERT_EQ(oi->QueryInterface(IID_IFrame, &p), S_OK);
  IFrame* frame = static_cast<IFrame*>(p);
  // Only the address of token matters. It stands for a delivered interface and must come back
  // unchanged, so nothing may be called through it.
  int token = 0;
  service.delivered = &token;
  void* got = nullptr;
  EXPECT_EQ(frame->QueryInterface(IID_RenderService_Qz, &got), S_OK);
  EXPECT_EQ(got, &token);
  EXPECT_EQ(oi->GetRefCount(), 2u) << "the delivered service refers to the wrapper";
  ASSERT_EQ(service.requests.size(), 1u);
  EXPECT_EQ(service.requests[0].m_module, DMID_RENDER);
  EXPECT_EQ(service.requests[0].m_subjectIID, IID_RenderService_Qz);
  EXPECT_EQ(service.requests[0].m_nCommand, 26);
  EXPECT_EQ(service.requests[0].m_pSubject, static_cast<ObjectQz*>(oi));
  // A real service would drop this reference itself. The token cannot, so it is released directly
  // on the wrapper, taking the count from 2 to 1.
  oi->Release();  // the service's reference
  // eNothing reports success with a null result and eFail returns a non-zero code. Both must end
  // as E_NOINTERFACE, and neither may leave behind the reference meant for a delivered service.
  for (auto mode :
       {QzTest::RecordingRenderService::eNothing, QzTest::RecordingRenderService::eFail}) {
    service.mode = mode;
    got = &token;
    EXPECT_EQ(frame->QueryInterface(IID_RenderService_Qz, &got), E_NOINTERFACE);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(oi->GetRefCount(), 1u);
  }
  frame->Release();
}

TEST_F(FrameOITest, WithoutServiceTheRenderIdentifierIsNotAnswered) {
  IUnknown* u = FrameOI::Create();
  // Its own address serves as a handy non-null start value, so the later null check shows that the
  // result was cleared.
  void* got = &got;
  EXPECT_EQ(u->QueryInterface(IID_RenderService_Qz, &got), E_NOINTERFACE);
  EXPECT_EQ(got, nullptr);
  u->Release();
}

TEST_F(FrameOITest, IsSameReadsToleranceAndRefusesWhatIsNoFrame) {
  Frame a, b;
  // The origins lie 0.1 apart: further than the tolerance used without a dictionary, but within
  // the 0.5 given in loose. The integer entry of 1 would also make them equal if it were read.
  b.SetOrigin(0.1, 0, 0);
  FrameOI wa(a), wb(b), empty;
  Dictionary loose;
  loose.SetDouble("Tolerance", 0.5);
  Dictionary intOnly;
  intOnly.SetInt("Tolerance", 1);
  EXPECT_EQ(wa.IsSame(&wb, nullptr), eThreeStateFalse);
  EXPECT_EQ(wa.IsSame(&wb, &loose), eThreeStateTrue);
  EXPECT_EQ(wa.IsSame(&wb, &intOnly), eThreeStateFalse) << "an int is not a double entry";
  EXPECT_EQ(wa.IsSame(&wa, nullptr), eThreeStateTrue);
  EXPECT_EQ(wa.IsSame(nullptr, nullptr), eThreeStateCannot);
  // A wrapper without a frame, on either side, gives Cannot rather than False, so callers must
  // handle three outcomes.
  EXPECT_EQ(empty.IsSame(&wa, nullptr), eThreeStateCannot);
  EXPECT_EQ(wa.IsSame(&empty, nullptr), eThreeStateCannot);
}

// OtherClassOI answers the object-pointer identifier with its own address. A reader that took that
// answer for a Frame without checking the wrapper's class would read, or even write, the memory of
// an unrelated object.
TEST_F(FrameOITest, ReadersRefuseOurWrappersOfAnotherClass) {
  OtherClassOI* other = new OtherClassOI;
  other->AddRef();
  IUnknown* otherUnk = &other->m_unknown;
  IUnknown* u = FrameOI::Create();
  FrameOI* oi = FrameOI::GetOI(u);
  const Frame before = *oi->GetFrame();
  EXPECT_EQ(oi->IsSame(other, nullptr), eThreeStateCannot);
  EXPECT_EQ(FrameOI::GetOI(otherUnk), nullptr);
  EXPECT_EQ(FrameOI::GetFrame(otherUnk), nullptr);
  IObject_Wb* wb = Query<IObject_Wb>(u, IID_IObject_Wb);
  EXPECT_EQ(wb->CopyFrom(otherUnk), E_UNEXPECTED);
  IFrame_Qz* qz = Query<IFrame_Qz>(u, IID_IFrame_Qz);
  // An arbitrary start value: a refused comparison must leave the caller's result untouched, not
  // set it to true or false.
  VARIANT_BOOL same = 5;
  EXPECT_EQ(qz->IsSame(otherUnk, 1e-10, &same), kHrParamNotOptional);
  EXPECT_EQ(same, 5);
  EXPECT_EQ(qz->ToLocalFrame(otherUnk), kHrParamNotOptional);
  IFrame3* f3 = Query<IFrame3>(u, IID_IFrame3);
  EXPECT_EQ(f3->ToGlobalFrame(otherUnk), kHrParamNotOptional);
  // Tolerance 0 asks for exact equality, so even a rounding change made by one of the refused
  // calls would show.
  EXPECT_TRUE(QzTest::SameGeometry(*oi->GetFrame(), before, 0));
  oi->Copy(other, nullptr);
  EXPECT_TRUE(QzTest::SameGeometry(*oi->GetFrame(), before, 0));
  // ToLocalFrame and ToGlobalFrame write into the frame of their argument, so the other object's
  // filler is checked as well as our own frame.
  EXPECT_EQ(other->m_filler[0], 7);
  // Create and the three queries hold one reference each, so the wrapper goes with the fourth
  // release.
  f3->Release(), qz->Release(), wb->Release(), u->Release();
  other->Release();
}

TEST_F(FrameOITest, ForeignObjectsAreReadByTheirObjectPointerAnswer) {
  Frame theirs;
  theirs.SetOrigin(1, 2, 3);
  QzTest::ForeignFrameObject foreign(&theirs), empty(nullptr);
  // The foreign object answers neither the private identifier nor IInverse_Qz, so no wrapper is
  // found, yet its frame can still be reached.
  EXPECT_EQ(FrameOI::GetOI(&foreign), nullptr);
  EXPECT_EQ(FrameOI::GetFrame(&foreign), &theirs);
  IUnknown* u = FrameOI::Create();
  IObject_Wb* wb = Query<IObject_Wb>(u, IID_IObject_Wb);
  // The query itself succeeds here but delivers a null pointer, so a reader must check the pointer
  // as well as the result code.
  EXPECT_EQ(wb->CopyFrom(&empty), E_UNEXPECTED);
  EXPECT_EQ(wb->CopyFrom(&foreign), S_OK);
  EXPECT_TRUE(QzTest::SameGeometry(*FrameOI::GetFrame(u), theirs, 0));
  IFrame3* f3 = Query<IFrame3>(u, IID_IFrame3);
  // The result is written into the argument's frame, not the wrapper's. After the copy both hold
  // the same geometry, so theirs becomes the identity.
  EXPECT_EQ(f3->ToLocalFrame(&foreign), S_OK);
  EXPECT_TRUE(theirs.IsIdentity()) << "a frame expressed in itself";
  // Whatever references the readers took on the foreign object during these calls were given back.
  EXPECT_EQ(foreign.refs, 0u);
  f3->Release(), wb->Release(), u->Release();
}

using QzTest::ForeignProxy;

TEST_F(FrameOITest, ForeignObjectsReachTheirWrapperThroughIInverse) {
  RecordingOwner owner;
  Frame f;
  FrameOI* oi = new FrameOI(f, &owner);
  void* p = nullptr;
  oi->QueryInterface(IID_IFrame, &p);
  // The proxy refuses the private identifier but forwards IInverse_Qz, so GetOI has to ask the
  // wrapper for itself by name. The proxy's AddRef and Release count nothing, so p's reference
  // must last for as long as the proxy is used.
  ForeignProxy proxy(static_cast<IUnknown*>(p));
  EXPECT_EQ(FrameOI::GetOI(&proxy), oi);
  EXPECT_EQ(FrameOI::GetFrame(&proxy), &f);
  FrameOI::Begin(&proxy);
  FrameOI::End(&proxy);
  EXPECT_EQ(owner.Joined(), "BeginFrameModification,EndFrameModification");
  // Neither the lookups nor the notices left a reference behind; the one remaining is p's.
  EXPECT_EQ(oi->GetRefCount(), 1u);
  static_cast<IUnknown*>(p)->Release();
}

TEST_F(FrameOITest, CopyingAWrapperNeverGivesOneFrameTwoOwners) {
  RecordingOwner owner;
  FrameOI* owning = new FrameOI(1);
  owning->GetFrame()->SetOrigin(4, 5, 6);
  FrameOI* copy = new FrameOI(*owning);
  EXPECT_EQ(copy->GetRefCount(), 0u);
  // Copying an owning wrapper duplicates the frame. Sharing the pointer while both are marked as
  // owners would free it twice.
  EXPECT_NE(copy->GetFrame(), owning->GetFrame());
  EXPECT_NE(copy->GetOwn(), 0);
  EXPECT_TRUE(QzTest::SameGeometry(*copy->GetFrame(), *owning->GetFrame(), 0));
  // Plain delete is right here because the count is still zero: no reference was ever handed out.
  delete owning;
  EXPECT_NEAR(copy->GetFrame()->origin.y, 5, 0);  // still alive: its own copy
  Frame callers;
  FrameOI referring(callers, &owner);
  *copy = referring;  // the owned frame goes; the caller's is shared, not owned
  EXPECT_EQ(copy->GetFrame(), &callers);
  // Assignment takes over the ownership state along with the pointer, so copy will not free the
  // caller's frame when it is destroyed.
  EXPECT_EQ(copy->GetOwn(), 0);
  EXPECT_EQ(copy->GetOwner(), &owner);
  *copy = *copy;
  EXPECT_EQ(copy->GetFrame(), &callers);
  // The nested objects of a copy are its own.
  void* mine = nullptr;
  copy->QueryInterface(IID_IFrame, &mine);
  // Nested objects that still pointed back at the source of a copy would lead to that wrapper
  // here, and their references would be counted on it.
  EXPECT_EQ(FrameOI::GetOI(static_cast<IUnknown*>(mine)), copy);
  static_cast<IUnknown*>(mine)->Release();  // destroys the copy; the caller's frame lives
  callers.SetOrigin(1, 1, 1);
}

TEST_F(FrameOITest, CloneOwnsACopyAndKeepsTheOwner) {
  RecordingOwner owner;
  Frame f;
  f.SetOrigin(1, 2, 3);
  f.Rotate(0.3, 1);
  FrameOI oi(f, &owner);
  // The source only refers to f, yet the clone owns a new frame. This differs from assignment,
  // which would share the caller's frame.
  ObjectQz* c = oi.Clone();
  ASSERT_NE(c, nullptr);
  FrameOI* clone = dynamic_cast<FrameOI*>(c);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetRefCount(), 0u);
  EXPECT_NE(clone->GetFrame(), &f);
  EXPECT_NE(clone->GetOwn(), 0);
  EXPECT_EQ(clone->GetOwner(), &owner);
  EXPECT_TRUE(QzTest::SameGeometry(*clone->GetFrame(), f, 0));
  // The clone comes with no references, so the caller either deletes it, as here, or takes a first
  // reference.
  delete c;
  FrameOI empty;
  ObjectQz* e = empty.Clone();
  ASSERT_NE(e, nullptr);
  // An empty wrapper clones to another empty wrapper, not to a null result.
  EXPECT_EQ(dynamic_cast<FrameOI*>(e)->GetFrame(), nullptr);
  delete e;
}

TEST_F(FrameOITest, CopyTakesAnotherFrameWrappersFrame) {
  Frame a, b;
  b.SetOrigin(3, 0, 0);
  b.Rotate(1.0, 2);
  FrameOI wa(a), wb(b), empty;
  // Copy writes the geometry into the frame wa refers to, so the caller's a itself changes; the
  // pointer is not exchanged.
  wa.Copy(&wb, nullptr);
  EXPECT_TRUE(QzTest::SameGeometry(a, b, 0));
  // An empty source, an empty target and a null source are each ignored, and a keeps the values it
  // was given before.
  wa.Copy(&empty, nullptr);
  empty.Copy(&wa, nullptr);
  wa.Copy(nullptr, nullptr);
  EXPECT_TRUE(QzTest::SameGeometry(a, b, 0));
}

TEST_F(FrameOITest, ConstructForgetsAndFreesAnOwnedFrame) {
  FrameOI oi(1);
  // Construct clears the ownership mark together with the pointer, so the destructor at the end of
  // the scope finds no frame to free a second time.
  oi.Construct();
  EXPECT_EQ(oi.GetFrame(), nullptr);
  EXPECT_EQ(oi.GetOwn(), 0);
  EXPECT_EQ(oi.GetRefCount(), 0u);
}

// Verb, type name and pointer type must all match, including case and both asterisks; a null in
// any of the three is refused like a wrong name.
TEST_F(FrameOITest, InverseGetsTheWrapperOnlyForTheExactNames) {
  FrameOI oi(1);
  void* p = nullptr;
  ASSERT_EQ(oi.QueryInterface(IID_IInverse_Qz, &p), S_OK);
  IInverse_Qz* inv = static_cast<IInverse_Qz*>(p);
  struct Row {
    char const *verb, *type, *ptr;
    HRESULT want;
  };
  const Row rows[] = {{"Get", "FrameOI", "FrameOI**", S_OK},
                      {"Get", "FrameOI", "FrameOI*", kHrParamNotOptional},
                      {"get", "FrameOI", "FrameOI**", kHrParamNotOptional},
                      {"Get", "CircleOI", "FrameOI**", kHrParamNotOptional},
                      {nullptr, "FrameOI", "FrameOI**", kHrParamNotOptional},
                      {"Get", nullptr, "FrameOI**", kHrParamNotOptional},
                      {"Get", "FrameOI", nullptr, kHrParamNotOptional}};
  for (Row const& r : rows) {
    void* out = nullptr;
    EXPECT_EQ(inv->Get(r.verb, r.type, r.ptr, &out), r.want) << (r.ptr ? r.ptr : "null");
    EXPECT_EQ(out, r.want == S_OK ? static_cast<void*>(&oi) : nullptr);
  }
  EXPECT_EQ(inv->Get("Get", "FrameOI", "FrameOI**", nullptr), kHrParamNotOptional);
  // Neither the query for IInverse_Qz nor Get takes a reference. That matters for a wrapper on the
  // stack, because a reference released back to zero would delete it.
  EXPECT_EQ(oi.GetRefCount(), 0u);
}

TEST(FrameOIStatic, IsFrameInterfaceAndNulls) {
  for (GUID const& iid : {IID_I3DObject, IID_IFrame, IID_IFrame2, IID_IFrameEx, IID_IFrame3})
    EXPECT_TRUE(FrameOI::IsFrameInterface(iid));
  // IFrame_Qz and IObject_Wb are refused here even though QueryInterface answers them, so this
  // test is narrower than asking what a wrapper supports.
  for (GUID const& iid : {IID_IFrame_Qz, IID_IUnknown, IID_IObject_Wb, IID_IInverse_Qz})
    EXPECT_FALSE(FrameOI::IsFrameInterface(iid));
  EXPECT_EQ(FrameOI::GetOI(nullptr), nullptr);
  EXPECT_EQ(FrameOI::GetFrame(nullptr), nullptr);
  // With no object there is no one to notify, so Begin and End must simply return.
  FrameOI::Begin(nullptr);
  FrameOI::End(nullptr);
}

TEST_F(FrameOITest, CreateOnTheCallersFrameLeavesItAlive) {
  Frame mine;
  IFrame* f = FrameOI::Create(mine);
  ASSERT_NE(f, nullptr);
  // The wrapper refers to mine directly, so SetOrigin through the interface changes the caller's
  // frame, and the last Release frees only the wrapper.
  EXPECT_EQ(FrameOI::GetFrame(f), &mine);
  EXPECT_EQ(f->SetOrigin(1, 2, 3), S_OK);
  EXPECT_EQ(f->Release(), 0u);
  EXPECT_NEAR(mine.origin.z, 3, 0);
}

// --- notices -------------------------------------------------------------------------------

TEST_F(FrameOITest, NoticesCarryTheRecordAndNothingWithoutOwner) {
  RecordingOwner owner;
  Frame f;
  FrameOI oi(f, &owner);
  oi.Begin();
  oi.End();
  oi.SetOwnerModified();
  EXPECT_EQ(owner.Joined(), "BeginFrameModification,EndFrameModification,FrameModified");
  // The owner's lists run in parallel: entry i of each describes the same notice, and all three
  // notices must carry the same category, type and subject.
  for (size_t i = 0; i < owner.names.size(); ++i) {
    EXPECT_EQ(owner.categories[i], "Orientation");
    EXPECT_EQ(owner.types[i], "FrameOI");
    EXPECT_EQ(owner.subjects[i], static_cast<void*>(&oi));
  }
  FrameOI quiet(f);
  quiet.Begin();  // nothing to tell
  // RecordingOwner stores the record before it throws, so the name still appears in the list
  // although the exception must not reach the caller of Begin.
  owner.throws = true;
  owner.Clear();
  oi.Begin();  // what the owner throws is dropped (and freed)
  EXPECT_EQ(owner.Joined(), "BeginFrameModification");
}

// --- the base stand-in ---------------------------------------------------------------------

class Counted : public ObjectQz {
 public:
  // The counter belongs to the test and outlives the object, so reading 0 after the last Release
  // proves that the destructor ran.
  explicit Counted(int* alive) : m_alive(alive) { ++*m_alive; }
  ~Counted() override { --*m_alive; }
  HRESULT QueryInterface(REFIID, void** out) noexcept override {
    if (out) *out = nullptr;
    return E_NOINTERFACE;
  }
  int* m_alive;
};

TEST(BaseStandIn, RefObjCountsFromZeroAndObjectQzAnswersNothing) {
  int alive = 0;
  Counted* c = new Counted(&alive);
  EXPECT_EQ(c->GetRefCount(), 0u);
  EXPECT_EQ(c->AddRef(), 1u);
  EXPECT_EQ(c->AddRef(), 2u);
  EXPECT_EQ(c->Release(), 1u);
  EXPECT_EQ(c->Get(nullptr, nullptr), nullptr);
  // The base class cannot judge equality, so even an object compared with itself gives Cannot.
  // Derived wrappers have to supply their own answer.
  EXPECT_EQ(c->IsSame(c, nullptr), eThreeStateCannot);
  OpC op("a", "b", c, "Counted");
  EXPECT_FALSE(c->Execute(op));
  EXPECT_FALSE(c->Execute("x", nullptr));
  c->Copy(c, nullptr);
  EXPECT_EQ(c->Clone(), nullptr);
  EXPECT_EQ(c->Release(), 0u);
  EXPECT_EQ(alive, 0);
  OpC nulls(nullptr, nullptr, nullptr, nullptr);
  // A null name is stored as an empty string, so code that reads the record needs no null check
  // for it.
  EXPECT_EQ(nulls.m_name, "");
}

class Plain : public MRefObj {
 public:
  // Same device as in Counted: the caller's counter shows whether the object is still alive.
  explicit Plain(int* alive) : m_alive(alive) { ++*m_alive; }
  ~Plain() override { --*m_alive; }
  int* m_alive;
};

// Unlike ObjectQz, which starts at zero, an MRefObj is born with its creator's reference. One
// AddRef therefore needs two releases, and the creator must make one of them.
TEST(MRefObjTest, StartsAtOneAndDeletesAtZero) {
  int alive = 0;
  Plain* p = new Plain(&alive);
  EXPECT_EQ(p->GetRefCount(), 1);
  EXPECT_EQ(p->AddRef(), 2);
  EXPECT_EQ(p->Release(), 1);
  // Plain declares no runtime class of its own, so it is recognised through its bases, MRefObj and
  // then CObject.
  EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(MRefObj)));
  EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_EQ(p->Release(), 0);
  EXPECT_EQ(alive, 0);
}

TEST(SupportObjects, RefuseOtherIdentifiersAndNulls) {
  void* out = &out;
  // Answer makes a support object for the query. The first argument, 17, is the type code that
  // GetTypeCode later returns.
  EXPECT_EQ(TypeBasicOI::Answer(17, kUnknownIid, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(TypeBasicOI::Answer(17, IID_ITypeBasic, nullptr), E_POINTER);
  ASSERT_EQ(TypeBasicOI::Answer(17, IID_IUnknown, &out), S_OK);
  ITypeBasic* t = static_cast<ITypeBasic*>(out);
  LONG code = 0;
  EXPECT_EQ(t->GetTypeCode(nullptr), E_POINTER);
  t->GetTypeCode(&code);
  EXPECT_EQ(code, 17);
  // A successful Answer hands over exactly one reference, so this single release ends the object.
  EXPECT_EQ(t->Release(), 0u);
  int alive = 0;
  Counted* c = new Counted(&alive);
  // Holds c through both refused calls. Without this reference, a support object that took one and
  // let it go would bring the count back to zero and delete c.
  c->AddRef();
  EXPECT_EQ(ObjectQzOI::Answer(c, IID_IObjectQzOI, nullptr), E_POINTER);
  EXPECT_EQ(ObjectQzOI::Answer(c, kUnknownIid, &out), E_NOINTERFACE);
  EXPECT_EQ(c->GetRefCount(), 1u) << "a refused support object let go of its wrapper";
  c->Release();
  // Had either refusal kept its reference, the release above would not have been the last and the
  // counter would still read 1.
  EXPECT_EQ(alive, 0);
}

}  // namespace
