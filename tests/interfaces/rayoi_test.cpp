// The ray and plane wrappers: counts and the application lock, the interface tables, the
// requests to the solids, modelling and surface modules, the reading rule, the line members
// against Ray and Eigen, and bad input answered by codes.
#include <cmath>
#include <limits>

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <zumbra/interfaces.h>
#include <zumbra/lines/plane.h>
#include <zumbra/lines/ray.h>

#include "interfaces/oi_testutil.h"

using namespace Qz;
using QzTest::NearAbs;
using QzTest::NearRel;
using QzTest::Query;
using QzTest::RecordingModuleService;

namespace {

// Every wrapper and every application lock taken in a test is given back at its end.
class RayOITest : public ::testing::Test {
 protected:
  // Both counters belong to the whole process, so a test is measured against their values at its
  // start and not against zero. TearDown runs after the test body's locals are destroyed, so stack
  // wrappers have given back their share by then.
  void SetUp() override {
    m_live = OIIdentity::LiveCount();
    m_locks = AfxOleGetLockCount();
  }
  void TearDown() override {
    EXPECT_EQ(OIIdentity::LiveCount(), m_live) << "a wrapper leaked";
    EXPECT_EQ(AfxOleGetLockCount(), m_locks) << "an application lock was not given back";
  }
  long m_live = 0, m_locks = 0;
};

// A line wrapper owning a line through p along d (d as given), held through an interface.
template <class I = ILine>
struct Line {
  // iid must name the interface I, because the void pointer is cast to I* unchecked. The fields of
  // the Ray are written directly, so d is not normalised: tests that need a unit direction have to
  // pass one. The reference taken here is the only one, and the destructor's Release ends the
  // wrapper together with oi and ray().
  Line(SMat const& p, SMat const& d, REFIID iid = IID_ILine) : oi(new RayOI(1)) {
    oi->GetRay()->origin = p;
    oi->GetRay()->direction = d;
    void* q = nullptr;
    oi->QueryInterface(iid, &q);
    i = static_cast<I*>(q);
  }
  ~Line() { i->Release(); }
  Line(Line const&) = delete;
  Line& operator=(Line const&) = delete;
  Ray& ray() const { return *oi->GetRay(); }
  RayOI* oi;
  I* i;
};

HvPoint H(SMat const& s) {
  return HvPoint{s.x, s.y, s.z};
}
HvVect V(SMat const& s) {
  return HvVect{s.x, s.y, s.z};
}
SMat S(HvPoint const& h) {
  return SMat(h.x, h.y, h.z);
}
Eigen::Vector3d E(SMat const& s) {
  return Eigen::Vector3d(s.x, s.y, s.z);
}

// Compares each pair once. Two equal identifiers would make a query answer with whichever
// interface it tests first. The sizes at the end show that an interface holds nothing but its
// table pointer, with no data and no second base.
TEST(LineIdentifiers, AllDiffer) {
  const GUID ids[] = {IID_IUnknown,         IID_I3Dpt,           IID_IMatrix_Qz,
                      IID_IPointArray_Qz,   IID_ILine,           IID_ILineMetr,
                      IID_ILineMetr2,       IID_ILineGeom,       IID_IData,
                      IID_IModel,           IID_IPropertyArray2, IID_IPropertyArrayStd,
                      IID_ILocation,        IID_IAxis,           IID_IMetrics64,
                      IID_IMetrics2,        IID_ISection,        IID_ObjectPointer_Qz,
                      IID_OIIdentity_Qz,    IID_ModelService_Qz, IID_SurfaceService_Qz,
                      IID_RenderService_Qz, IID_ITypeBasic,      IID_IObject_Wb,
                      IID_IObjectQzOI,      IID_ILine_Qz,        IID_IFrame,
                      DMID_SOLIDS,          DMID_BUILDER,        DMID_SURF};
  int const n = sizeof ids / sizeof ids[0];
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) EXPECT_NE(ids[i], ids[j]) << i << " and " << j;
  EXPECT_EQ(sizeof(ILine), sizeof(void*));
  EXPECT_EQ(sizeof(ILineGeom), sizeof(void*));
  EXPECT_EQ(sizeof(I3Dpt), sizeof(void*));
  EXPECT_EQ(sizeof(IPropertyArray2), sizeof(void*));
}

// --- PlaneOI -------------------------------------------------------------------------------

TEST_F(RayOITest, PlaneStartsAtOneAndTwoReleasesDeleteIt) {
  // A plane wrapper starts at a count of one, unlike the line wrapper, which starts at zero. A
  // QueryInterface therefore leaves two references, and the constructor's has to be released as
  // well.
  auto* oi = new PlaneOI();
  EXPECT_EQ(oi->GetRefCount(), 1);
  EXPECT_EQ(OIIdentity::LiveCount(), m_live + 1);
  Plane const& pl = *oi->GetPlane();
  EXPECT_TRUE(NearAbs(pl.origin, SMat(0, 0, 0), 0));
  EXPECT_TRUE(NearAbs(pl.direction, SMat(1, 0, 0), 0));
  EXPECT_EQ(pl.kind, -1);
  void* p = nullptr;
  ASSERT_EQ(oi->QueryInterface(IID_IAxis, &p), S_OK);
  EXPECT_EQ(oi->GetRefCount(), 2);
  auto* axis = static_cast<IAxis*>(p);
  // Each nested object reaches the others on the one count; the object-pointer answer is
  // the Plane itself and takes none.
  auto* loc = Query<ILocation>(axis, IID_ILocation);
  auto* shape = Query<ISection>(loc, IID_ISection);
  auto* back = Query<IAxis>(shape, IID_IAxis);
  EXPECT_EQ(back, axis);
  EXPECT_EQ(Query<IUnknown>(loc, IID_IUnknown), static_cast<IUnknown*>(loc));
  // One from the constructor and five from the queries: axis, loc, shape, back and the IUnknown
  // answer, which is loc again.
  EXPECT_EQ(oi->GetRefCount(), 6);
  void* plane = nullptr;
  EXPECT_EQ(shape->QueryInterface(IID_ObjectPointer_Qz, &plane), S_OK);
  EXPECT_EQ(plane, oi->GetPlane());
  // Starts as a non-null pointer, so that the clearing of a refused output can be seen.
  void* none = &plane;
  EXPECT_EQ(axis->QueryInterface(IID_ILine, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(axis->QueryInterface(IID_IAxis, nullptr), kHrParamNotOptional);
  EXPECT_EQ(shape->QueryInterface(IID_IAxis, nullptr), kHrParamNotOptional);
  // loc is released twice, once for ILocation and once for the IUnknown answer. That brings 6 down
  // to 2, which also shows that the object-pointer answer added nothing.
  for (IUnknown* i : std::initializer_list<IUnknown*>{loc, loc, shape, back}) i->Release();
  EXPECT_EQ(oi->GetRefCount(), 2);
  EXPECT_EQ(axis->Release(), 1u);
  EXPECT_EQ(axis->Release(), 0u);  // LeakSanitizer sees the plane go with it
  EXPECT_EQ(OIIdentity::LiveCount(), m_live);
}

TEST_F(RayOITest, PlaneInterfaces) {
  auto* oi = new PlaneOI();
  void* p = nullptr;
  oi->QueryInterface(IID_IAxis, &p);
  // Gives back the constructor's reference. From here on the interfaces keep the wrapper alive,
  // and oi may be used until the last of them is released.
  oi->Release();
  auto* axis = static_cast<IAxis*>(p);
  auto* shape = Query<ISection>(axis, IID_ISection);
  char name[16];
  // The buffer is filled so that the length written can be seen: five letters and the terminating
  // zero take bytes 0 to 5, and byte 6 must stay as it was.
  std::memset(name, 'x', sizeof name);
  EXPECT_EQ(shape->GetName(name), S_OK);
  EXPECT_STREQ(name, "Plane");
  EXPECT_EQ(name[6], 'x') << "six bytes written";
  EXPECT_EQ(shape->GetName(nullptr), kHrParamNotOptional);
  EXPECT_EQ(axis->SetLocation(1, 2, 3), S_OK);
  double x = 0, y = 0, z = 0;
  EXPECT_EQ(axis->GetLocation(&x, &y, &z), S_OK);
  EXPECT_TRUE(x == 1 && y == 2 && z == 3);
  // The stored direction is normalised, from (0, 0, 2) to exactly (0, 0, 1).
  EXPECT_EQ(axis->SetDirection(0, 0, 2), S_OK);
  EXPECT_TRUE(NearAbs(oi->GetPlane()->direction, SMat(0, 0, 1), 0));
  // A normal without a direction is refused and the previous one kept.
  double const nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  // Zero and 1e-11 are too short to give a direction, and NaN and infinity cannot be normalised.
  // The direction is read back after each one to show that (0, 0, 1) is still there.
  for (SMat bad : {SMat(0, 0, 0), SMat(1e-11, 0, 0), SMat(nan, 0, 1), SMat(inf, 0, 0)}) {
    EXPECT_EQ(axis->SetDirection(bad.x, bad.y, bad.z), kHrParamNotOptional) << QzTest::Full(bad);
    EXPECT_EQ(axis->GetDirection(&x, &y, &z), S_OK);
    EXPECT_TRUE(x == 0 && y == 0 && z == 1);
  }
  EXPECT_EQ(axis->GetDirection(&x, nullptr, &z), kHrParamNotOptional);
  EXPECT_EQ(axis->GetLocation(nullptr, &y, &z), kHrParamNotOptional);
  LONG n = 0;
  ISection* child = nullptr;
  const HRESULT unused[] = {
      shape->SetName("x"),      shape->GetKind(&n),         shape->AddChild(shape),
      shape->GetChildCount(&n), shape->GetChild(0, &child), shape->Reserved9(),
      shape->Reserved10(),      shape->Reserved11(),        shape->Reserved12(),
      shape->Reserved13(),      shape->Reserved14()};
  for (HRESULT hr : unused) EXPECT_EQ(hr, E_NOTIMPL);
  EXPECT_EQ(child, nullptr);
  shape->Release();
  // Reaching zero here also shows that AddChild, which was given the shape itself, kept no
  // reference to it.
  EXPECT_EQ(axis->Release(), 0u);
}

// --- RayOI as an object --------------------------------------------------------------------

TEST_F(RayOITest, ConstructionCopiesAndReleasesGiveEveryLockBack) {
  {
    RayOI none;
    // Each constructor takes one application lock and each destructor gives it back, so the
    // expected numbers below count the wrappers alive at that point: 1, then 6, 7 and 9.
    EXPECT_EQ(AfxOleGetLockCount(), m_locks + 1);
    EXPECT_EQ(none.GetRay(), nullptr);
    EXPECT_EQ(none.GetRefCount(), 0u);
    // The constructor forms differ in the line they make: RayOI(1) gives kind -1, (true, true)
    // kind 1 and (true, false) kind 0, while a first argument of false or 0 gives no line. The
    // type code follows the kind: 28 for kind 1 and 1 for kind 0.
    RayOI own(1), kind1(true, true), kind0(true, false), nothing(false, true), zero(0);
    EXPECT_EQ(AfxOleGetLockCount(), m_locks + 6);
    ASSERT_NE(own.GetRay(), nullptr);
    EXPECT_TRUE(NearAbs(own.GetRay()->direction, SMat(1, 0, 0), 0));
    EXPECT_EQ(own.GetRay()->kind, -1);
    EXPECT_EQ(kind1.GetRay()->kind, 1);
    EXPECT_EQ(kind0.GetRay()->kind, 0);
    EXPECT_EQ(nothing.GetRay(), nullptr);
    EXPECT_EQ(zero.GetRay(), nullptr);
    EXPECT_EQ(kind1.GetTypeCode(), 28);
    EXPECT_EQ(kind0.GetTypeCode(), 1);
    // A copy of an owning wrapper owns a copy of the line; assignment takes no lock.
    RayOI copy(kind1);
    EXPECT_EQ(AfxOleGetLockCount(), m_locks + 7);
    EXPECT_NE(copy.GetRay(), kind1.GetRay());
    EXPECT_EQ(copy.GetRay()->kind, 1);
    EXPECT_TRUE(copy.GetOwn());
    Ray callers(1, 2, 3, 0, 1, 0);
    RayOI shared(callers), sharedCopy(shared);
    EXPECT_EQ(sharedCopy.GetRay(), &callers);
    EXPECT_FALSE(sharedCopy.GetOwn());
    // copy owned a line until now, which the assignment has to free before it shares the caller's.
    // copy is declared earlier than callers and so destroyed later; by then it must leave the
    // shared line alone.
    copy = shared;
    EXPECT_EQ(copy.GetRay(), &callers);
    // The opposite change: a sharing wrapper gets its own copy of the line that kind0 owns.
    shared = kind0;
    EXPECT_NE(shared.GetRay(), kind0.GetRay());
    EXPECT_EQ(shared.GetRay()->kind, 0);
    EXPECT_EQ(AfxOleGetLockCount(), m_locks + 9);
    kind0.Construct();
    EXPECT_EQ(kind0.GetRay(), nullptr);
    EXPECT_EQ(AfxOleGetLockCount(), m_locks + 9) << "Construct keeps the wrapper's one lock";
    // Wrappers on the heap, released through their interfaces, and clones.
    auto* heap = new RayOI(1);
    void* p = nullptr;
    heap->QueryInterface(IID_IObject_Wb, &p);
    auto* wb = static_cast<IObject_Wb*>(p);
    IObject_Wb* clone = nullptr;
    EXPECT_EQ(wb->Clone(&clone), S_OK);
    // The two clones are given back differently. The interface's Clone returns a counted reference
    // that is released, while this one returns an object with a count of zero that is deleted.
    // With heap itself they make three more locks, 12 in all.
    ObjectQz* plain = heap->Clone();
    EXPECT_EQ(AfxOleGetLockCount(), m_locks + 12);
    delete plain;
    clone->Release();
    wb->Release();
    EXPECT_EQ(AfxOleGetLockCount(), m_locks + 9);
  }
  EXPECT_EQ(AfxOleGetLockCount(), m_locks);
}

TEST_F(RayOITest, QueryTableAnswersInItsOrder) {
  auto* oi = new RayOI(true, true);
  void* p = nullptr;
  ASSERT_EQ(oi->QueryInterface(IID_IUnknown, &p), S_OK);
  auto* u = static_cast<IUnknown*>(p);
  ILine* asLine = Query<ILine>(u, IID_ILine);
  EXPECT_EQ(asLine, u) << "ILine is the IUnknown answer";
  asLine->Release();
  struct Counted {
    GUID iid;
    IUnknown* got;
  };
  std::vector<Counted> counted;
  for (GUID const& iid :
       {IID_ILineMetr, IID_ILineMetr2, IID_ILineGeom, IID_IMetrics2, IID_IObject_Wb, IID_ILine}) {
    counted.push_back({iid, Query<IUnknown>(u, iid)});
    ASSERT_NE(counted.back().got, nullptr);
  }
  // One for u and one for each of the six identifiers in the list.
  EXPECT_EQ(oi->GetRefCount(), 7u);
  // Every nested object answers its own identifier and IUnknown itself, the rest through
  // the wrapper.
  for (Counted const& c : counted) {
    // A nested object returns itself for IUnknown, so pointers got from different interfaces of
    // one wrapper need not be equal. counted[2] is the ILineGeom entry, so this index depends on
    // the order of the list above.
    EXPECT_EQ(Query<IUnknown>(c.got, c.iid), c.got);
    EXPECT_EQ(Query<IUnknown>(c.got, IID_IUnknown), c.got);
    EXPECT_EQ(Query<IUnknown>(c.got, IID_ILineGeom), counted[2].got);
  }
  EXPECT_EQ(oi->GetRefCount(), 7u + 3 * counted.size());
  void* self = nullptr;
  EXPECT_EQ(u->QueryInterface(IID_ObjectPointer_Qz, &self), S_OK);
  // The cast to ObjectQz comes before the one to void, because the base may sit at another address
  // than the wrapper itself.
  EXPECT_EQ(self, static_cast<void*>(static_cast<ObjectQz*>(oi)));
  // Type information: 28 for kind tag 1, then 1 after the tag changes.
  auto* type = Query<ITypeBasic>(u, IID_ITypeBasic);
  LONG code = 0;
  type->GetTypeCode(&code);
  EXPECT_EQ(code, 28);
  type->Release();
  oi->GetRay()->kind = 5;
  // The query is repeated after the tag has changed, so the new answer has to follow the line's
  // present kind.
  type = Query<ITypeBasic>(u, IID_ITypeBasic);
  type->GetTypeCode(&code);
  EXPECT_EQ(code, 1);
  type->Release();
  auto* support = Query<IObjectQzOI>(u, IID_IObjectQzOI);
  ObjectQz* object = nullptr;
  support->GetObjectQz(&object);
  EXPECT_EQ(object, static_cast<ObjectQz*>(oi));
  support->Release();
  void* none = &self;
  EXPECT_EQ(u->QueryInterface(IID_IFrame, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(u->QueryInterface(IID_I3Dpt, nullptr), kHrParamNotOptional);
  // Each entry holds the reference from the list and stands for the three taken in the loop. The
  // nested objects share one count, so all four can be released through the same pointer: 7 + 18 -
  // 24 = 1.
  for (Counted const& c : counted)
    for (int k = 0; k < 4; ++k) c.got->Release();
  EXPECT_EQ(oi->GetRefCount(), 1u);
  EXPECT_EQ(u->Release(), 0u);
}

TEST_F(RayOITest, ServicesAreAskedWithTheLineAsSubject) {
  // These two record the requests and answer for their modules while the test runs. The model
  // service is asked of the builder module, and the surface and render services are both asked of
  // the surface module.
  RecordingModuleService builder(DMID_BUILDER), surf(DMID_SURF);
  QzTest::ForeignObject service(IID_IUnknown, nullptr);
  builder.delivered = surf.delivered = &service;
  RayOI oi(1);
  struct Row {
    GUID iid;
    RecordingModuleService* module;
  };
  for (Row const& r : {Row{IID_ModelService_Qz, &builder}, Row{IID_SurfaceService_Qz, &surf},
                       Row{IID_RenderService_Qz, &surf}}) {
    void* out = nullptr;
    r.module->mode = RecordingModuleService::eDeliver;
    EXPECT_EQ(oi.QueryInterface(r.iid, &out), S_OK);
    EXPECT_EQ(out, &service);
    // Stops here when nothing was recorded, since back() on an empty list is undefined.
    ASSERT_FALSE(r.module->requests.empty());
    QC const& q = r.module->requests.back();
    EXPECT_EQ(q.m_module, r.module->id);
    EXPECT_EQ(q.m_subjectIID, r.iid);
    EXPECT_EQ(q.m_pSubject, oi.GetRay());
    EXPECT_EQ(q.m_nCommand, 35);
    EXPECT_EQ(oi.GetRefCount(), 0u) << "the wrapper takes no reference for a service";
    // Nothing delivered, a failure code, a positive code: never a success without one.
    r.module->mode = RecordingModuleService::eNothing;
    // A non-null start value shows that the output is cleared when the module delivers nothing.
    out = &oi;
    EXPECT_EQ(oi.QueryInterface(r.iid, &out), E_UNEXPECTED);
    EXPECT_EQ(out, nullptr);
    r.module->mode = RecordingModuleService::eFail;
    // A code with the high bit set is a failure and is passed on unchanged. The 5 below is
    // positive and would pass a success test although no interface came with it, so it has to
    // become E_UNEXPECTED.
    r.module->failCode = static_cast<int>(0x80040154u);
    EXPECT_EQ(oi.QueryInterface(r.iid, &out), static_cast<HRESULT>(0x80040154u));
    r.module->failCode = 5;
    EXPECT_EQ(oi.QueryInterface(r.iid, &out), E_UNEXPECTED);
    EXPECT_EQ(out, nullptr);
  }
  // Without a line the services and type information are not asked: E_UNEXPECTED, no
  // interface (never the success-class 5023).
  RayOI none;
  // The number of requests so far; it must be the same after the queries on the wrapper without a
  // line.
  const size_t asked = builder.requests.size() + surf.requests.size();
  for (GUID const& iid :
       {IID_ModelService_Qz, IID_SurfaceService_Qz, IID_RenderService_Qz, IID_ITypeBasic}) {
    void* out = &none;
    EXPECT_EQ(none.QueryInterface(iid, &out), E_UNEXPECTED);
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(builder.requests.size() + surf.requests.size(), asked);
}

TEST_F(RayOITest, IntersectionsAreRequestsToTheSolidsModule) {
  RecordingModuleService solids(DMID_SOLIDS);
  Line<ILineMetr> line(SMat(1, 2, 3), SMat(0, 0, 1), IID_ILineMetr);
  auto* metr2 = Query<ILineMetr2>(line.i, IID_ILineMetr2);
  auto* plane = new PlaneOI();
  void* s = nullptr;
  plane->QueryInterface(IID_ISection, &s);
  plane->Release();
  auto* section = static_cast<ISection*>(s);
  QzTest::ForeignObject modelObject(IID_IModel, nullptr);
  auto* model = reinterpret_cast<IModel*>(static_cast<IUnknown*>(&modelObject));
  // Any non-null value will do as a start. It is never used as an IData and is there so that the
  // clearing can be seen.
  IData* data = reinterpret_cast<IData*>(&solids);
  struct Row {
    char const* why;
    HRESULT hr;
    void* operand;
    int kind;
    unsigned code;
    bool flag;
  };
  // The four calls run while the table is built and leave one request each, in this order. The
  // operand kind is 1 for a section and 2 for a model, each with its own request code, and the
  // flag tells ILineMetr2 from ILineMetr.
  const Row rows[] = {
      {"ILineMetr section", line.i->IntersectObject(section, &data), section, 1, 0x11519F5u, false},
      {"ILineMetr model", line.i->IntersectModel(model, &data), model, 2, 0x1616535u, false},
      {"ILineMetr2 section", metr2->IntersectObject(section, &data), section, 1, 0x11519F5u, true},
      {"ILineMetr2 model", metr2->IntersectModel(model, &data), model, 2, 0x1616535u, true},
  };
  // Must hold before the loop below may index the requests.
  ASSERT_EQ(solids.requests.size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    Row const& r = rows[k];
    QC const& q = solids.requests[k];
    SCOPED_TRACE(r.why);
    EXPECT_EQ(r.hr, S_OK);
    EXPECT_EQ(q.m_module, DMID_SOLIDS);
    EXPECT_EQ(q.m_nGroup, 26);
    EXPECT_EQ(q.m_nCommand, 7);
    EXPECT_EQ(q.m_nCount, 35);
    EXPECT_EQ(q.m_pSubject, line.oi->GetRay());
    EXPECT_EQ(q.m_pOperand, r.operand);
    EXPECT_EQ(q.m_pResult, static_cast<void*>(&data));
    EXPECT_EQ(q.m_bFlag, r.flag);
    EXPECT_EQ(q.m_nOperandKind, r.kind);
    EXPECT_EQ(q.m_nRequest, r.code);
  }
  EXPECT_EQ(data, nullptr) << "the result pointer is cleared before the module writes it";
  // A module that reports no success, or no module at all.
  solids.executes = false;
  // The module still receives this request and the next, which takes the number from 4 to 6. The
  // two calls with a null argument are refused before anything is sent, so they add none.
  EXPECT_EQ(line.i->IntersectObject(section, &data), kHrParamNotOptional);
  EXPECT_EQ(line.oi->IntersectModel(model, &data, true), kHrParamNotOptional);
  EXPECT_EQ(line.i->IntersectObject(nullptr, &data), kHrParamNotOptional);
  EXPECT_EQ(line.i->IntersectModel(model, nullptr), kHrParamNotOptional);
  EXPECT_EQ(solids.requests.size(), 6u);
  RayOI none;
  EXPECT_EQ(none.IntersectObject(section, &data, false), E_UNEXPECTED);
  metr2->Release();
  section->Release();
}

TEST_F(RayOITest, OthersAreReadByTheRule) {
  Line<IObject_Wb> a(SMat(1, 2, 3), SMat(0, 1, 0), IID_IObject_Wb);
  Line<IObject_Wb> b(SMat(1, 2, 3), SMat(0, 1, 0), IID_IObject_Wb);
  // The kind plays no part in IsSame, so the lines still count as the same, whereas CopyFrom below
  // does carry the kind over. A shift of 1e-9 in the origin is enough to make them differ.
  b.ray().kind = 1;
  EXPECT_EQ(a.oi->IsSame(b.oi, nullptr), eThreeStateTrue);
  b.ray().origin.x += 1e-9;
  EXPECT_EQ(a.oi->IsSame(b.oi, nullptr), eThreeStateFalse);
  EXPECT_EQ(a.i->CopyFrom(b.i), S_OK);
  EXPECT_TRUE(a.ray().IsSame(b.ray()));
  EXPECT_EQ(a.ray().kind, 1);
  // A plane wrapper answers the object-pointer identifier with a Plane: no line of ours.
  auto* plane = new PlaneOI();
  void* pu = nullptr;
  plane->QueryInterface(IID_IUnknown, &pu);
  plane->Release();
  auto* pl = static_cast<IUnknown*>(pu);
  Ray line;
  // Answers the ILine identifier with a bare Ray and has no wrapper behind it. GetLine accepts
  // such an answer at the end of the test, but CopyFrom refuses it.
  QzTest::ForeignObject foreign(IID_ILine, &line);
  RayOI empty;
  // Kept to show that none of the refused calls below changes the line.
  const Ray before = a.ray();
  EXPECT_EQ(a.oi->IsSame(nullptr, nullptr), eThreeStateCannot);
  EXPECT_EQ(a.oi->IsSame(&empty, nullptr), eThreeStateCannot);
  EXPECT_EQ(empty.IsSame(a.oi, nullptr), eThreeStateCannot);
  auto* frame = new FrameOI(1);
  EXPECT_EQ(a.oi->IsSame(frame, nullptr), eThreeStateCannot);
  delete frame;
  EXPECT_EQ(a.i->CopyFrom(pl), E_UNEXPECTED);
  EXPECT_EQ(a.i->CopyFrom(&foreign), E_UNEXPECTED) << "a foreign answer is no line wrapper";
  auto* emptyWb = static_cast<IObject_Wb*>(nullptr);
  void* ew = nullptr;
  // A wrapper without a line is refused both as the source and as the target of CopyFrom.
  auto* heapEmpty = new RayOI();
  heapEmpty->QueryInterface(IID_IObject_Wb, &ew);
  emptyWb = static_cast<IObject_Wb*>(ew);
  EXPECT_EQ(a.i->CopyFrom(emptyWb), E_UNEXPECTED);
  EXPECT_EQ(emptyWb->CopyFrom(a.i), E_UNEXPECTED);
  emptyWb->Release();
  EXPECT_TRUE(a.ray().IsSame(before));
  // Copy takes another line wrapper's line, and nothing else.
  RayOI c(1);
  c.Copy(a.oi, nullptr);
  EXPECT_TRUE(c.GetRay()->IsSame(a.ray()));
  EXPECT_EQ(c.GetRay()->kind, 1);
  // Copying from null leaves c as it was; the clone taken next is compared with the same line and
  // so proves it.
  c.Copy(nullptr, nullptr);
  auto* plainClone = static_cast<RayOI*>(c.Clone());
  EXPECT_EQ(plainClone->GetRefCount(), 0u);
  EXPECT_TRUE(plainClone->GetRay()->IsSame(a.ray()));
  EXPECT_EQ(plainClone->GetRay()->kind, 1);
  delete plainClone;
  EXPECT_EQ(empty.Clone(), nullptr);
  // GetLine: a line wrapper's line, a foreign object's answer; nothing from other wrappers.
  EXPECT_EQ(RayOI::GetLine(a.i), &a.ray());
  EXPECT_EQ(RayOI::GetLine(&foreign), &line);
  // The plane must not be taken for a line, although it too answers the object-pointer identifier.
  EXPECT_EQ(RayOI::GetLine(pl), nullptr);
  EXPECT_EQ(RayOI::GetLine(nullptr), nullptr);
  pl->Release();
}

TEST_F(RayOITest, CloneAsKindSetsTheKindTag) {
  Line<IObject_Wb> a(SMat(0, 0, 0), SMat(1, 0, 0), IID_IObject_Wb);
  IObject_Wb* c = nullptr;
  // The argument is a type code, not the tag itself: 28 sets kind 1 and 1 sets kind 0, while 3 is
  // refused.
  ASSERT_EQ(a.i->CloneAsKind(28, &c), S_OK);
  EXPECT_EQ(RayOI::GetLine(c)->kind, 1);
  auto* type = Query<ITypeBasic>(c, IID_ITypeBasic);
  LONG code = 0;
  type->GetTypeCode(&code);
  EXPECT_EQ(code, 28);
  type->Release();
  c->Release();
  ASSERT_EQ(a.i->CloneAsKind(1, &c), S_OK);
  EXPECT_EQ(RayOI::GetLine(c)->kind, 0);
  c->Release();
  // Just a non-null mark, never used as an object; a refused code must clear it.
  c = reinterpret_cast<IObject_Wb*>(&a);
  EXPECT_EQ(a.i->CloneAsKind(3, &c), kHrParamNotOptional);
  EXPECT_EQ(c, nullptr);
  // A null output is accepted. The live count checked in TearDown shows that no clone is left
  // behind.
  EXPECT_EQ(a.i->CloneAsKind(28, nullptr), S_OK);
  EXPECT_EQ(a.i->Clone(nullptr), S_OK);
  EXPECT_EQ(a.i->Reserved8(), E_NOTIMPL);
}

// --- the line's geometry -------------------------------------------------------------------

TEST_F(RayOITest, ParallelPlanesAndAQuarterTurn) {
  Line<> l(SMat(1, 0, 0), SMat(0, 1, 0));
  auto* geom = Query<ILineGeom>(l.i, IID_ILineGeom);
  double t = 0;
  LONG kind = 9;
  // Parallel to the plane: in it (kind 2) or beside it (kind 3); t untouched.
  struct Parallel {
    HvPoint P;
    LONG kind;
  };
  const HvVect Nz{0, 0, 3};
  // The plane is level, so the z distance between the line and P decides. 5e-11 still counts as
  // lying in the plane and 1e-9 no longer does. The first case shows that x and y of P do not
  // matter.
  for (Parallel const& c : {Parallel{{7, -3, 0}, 2}, Parallel{{0, 0, 5e-11}, 2},
                            Parallel{{0, 0, 1e-9}, 3}, Parallel{{1, 0, -2}, 3}}) {
    t = 42;
    EXPECT_EQ(geom->IntersectPlane(&c.P, &Nz, &t, &kind), S_OK);
    EXPECT_EQ(kind, c.kind) << c.P.z;
    EXPECT_EQ(t, 42);
  }
  // A quarter turn about the line carries (2, 0, 0) to (1, 0, -1) (right-hand about +y).
  HvPoint r{2, 0, 0};
  EXPECT_EQ(geom->RotatePointAbout(90, &r), S_OK);
  EXPECT_TRUE(NearAbs(S(r), SMat(1, 0, -1), 1e-14));
  geom->Release();
}

TEST_F(RayOITest, GeometryMatchesRayAndEigen) {
  // Eigen serves as an independent reference with tolerances for rounding. The Ray methods are
  // compared much more tightly, and the distance and the turned point must match them exactly.
  QzTest::Rng rng(2201);
  for (int k = 0; k < 300; ++k) {
    const SMat o = rng.Point(), d = rng.Unit(), n = rng.Unit(), P = rng.Point(), q = rng.Point();
    double const degrees = rng.U(-400, 400);
    SCOPED_TRACE(QzTest::Full(o) + " " + QzTest::Full(d) + " " + QzTest::Full(n) + " " +
                 QzTest::Full(P) + " " + QzTest::Full(q));
    Line<ILineGeom> l(o, d, IID_ILineGeom);
    // Eigen's line and plane expect a unit direction and a unit normal, which d and n are.
    const Eigen::ParametrizedLine<double, 3> el(E(o), E(d));
    const Eigen::Hyperplane<double, 3> eh(E(n), E(P));
    // Where the line meets the plane.
    const HvPoint hP = H(P);
    // The normal handed to the wrapper is scaled by 0.5 to 3, while Eigen gets the unit one. Equal
    // results show that t does not depend on the normal's length.
    const HvVect hN = V(n * rng.U(0.5, 3));
    double t = 0, dist = 0;
    LONG kind = 0;
    ASSERT_EQ(l.i->IntersectPlane(&hP, &hN, &t, &kind), S_OK);
    // n and d are unit vectors, so this product is the cosine between them. Near zero the line
    // runs almost along the plane, t becomes very large and rounding would exceed the tolerance.
    if (std::fabs(n.Prod(d)) >= 1e-3) {
      EXPECT_EQ(kind, 1);
      EXPECT_TRUE(NearRel(t, el.intersectionParameter(eh), 1e-9));
      SMat hit;
      double tr = 0;
      ASSERT_TRUE(l.ray().IntersectPlane(P, n, hit, &tr));
      EXPECT_TRUE(NearRel(t, tr, 1e-12));
    }
    // The projection of a point.
    const HvPoint hq = H(q);
    ASSERT_EQ(l.i->ProjectPoint(&hq, &t, &dist), S_OK);
    const Eigen::Vector3d foot = el.projection(E(q));
    EXPECT_TRUE(NearAbs(dist, (E(q) - foot).norm(), 1e-12));
    // t is the signed distance from the origin to the foot of the perpendicular, positive in the
    // direction of d.
    EXPECT_TRUE(NearAbs(t, (foot - E(o)).dot(E(d)), 1e-12));
    EXPECT_TRUE(NearAbs(dist, l.ray().Dist(q), 0));
    // A point turned about the line: degrees as the suite converts them.
    HvPoint r = H(q);
    ASSERT_EQ(l.i->RotatePointAbout(degrees, &r), S_OK);
    // AngleAxisd turns about an axis through the coordinate origin, so the line's point is
    // subtracted first and added back afterwards.
    const Eigen::Vector3d turned =
        Eigen::AngleAxisd(degrees * 0.017453292519943278, E(d)) * (E(q) - E(o)) + E(o);
    EXPECT_TRUE(NearAbs(S(r), SMat(turned.x(), turned.y(), turned.z()), 1e-12));
    SMat direct = q;
    l.ray().RotatePoint(direct, degrees * kDegToRad);
    EXPECT_TRUE(NearAbs(S(r), direct, 0));
  }
}

TEST_F(RayOITest, DistancesToLinesAndPoints) {
  QzTest::Rng rng(2202);
  for (int k = 0; k < 200; ++k) {
    const SMat o = rng.Point(), d = rng.Unit(), o2 = rng.Point(), d2 = rng.Unit(), q = rng.Point();
    SCOPED_TRACE(QzTest::Full(o) + " " + QzTest::Full(d) + " " + QzTest::Full(o2) + " " +
                 QzTest::Full(d2));
    Line<IMetrics2> a(o, d, IID_IMetrics2);
    Line<> b(o2, d2);
    // The 7 marks both points as unwritten. Between two lines just the distance is reported, so
    // the marks must survive the call.
    HvPoint on1{7, 7, 7}, on2{7, 7, 7};
    double dist = 0;
    ASSERT_EQ(a.i->DistanceTo(b.i, &on1, &on2, &dist), S_OK);
    EXPECT_EQ(dist, std::sqrt(a.ray().SquareDist(b.ray())));
    EXPECT_TRUE(on1.x == 7 && on2.x == 7) << "the nearest points stay in scratch space";
    // To a point wrapper: the foot on this line and the point.
    auto* pt = new SMatOI();
    *pt->GetPoint() = q;
    void* pp = nullptr;
    pt->QueryInterface(IID_I3Dpt, &pp);
    auto* p3 = static_cast<I3Dpt*>(pp);
    SMat foot;
    double const want = a.ray().Dist(q, &foot);
    ASSERT_EQ(a.i->DistanceTo(p3, &on1, &on2, &dist), S_OK);
    EXPECT_EQ(dist, want);
    EXPECT_TRUE(NearAbs(S(on1), foot, 0));
    EXPECT_TRUE(NearAbs(S(on2), q, 0));
    // And from the point wrapper to the line wrapper: its line reached through the wrapper.
    auto* pm = Query<IMetrics2>(p3, IID_IMetrics2);
    // The roles are swapped: the first output belongs to the object asked, here the point, and the
    // second is the foot on the line. The distance is the same in both directions.
    ASSERT_EQ(pm->DistanceTo(a.i, &on1, &on2, &dist), S_OK);
    EXPECT_EQ(dist, want);
    EXPECT_TRUE(NearAbs(S(on1), q, 0));
    EXPECT_TRUE(NearAbs(S(on2), foot, 0));
    HvPoint nearest{};
    const HvPoint hq = H(q);
    ASSERT_EQ(a.i->NearestPoint(&hq, &nearest, &dist), S_OK);
    EXPECT_EQ(dist, want);
    EXPECT_TRUE(NearAbs(S(nearest), foot, 0));
    pm->Release();
    p3->Release();
  }
  // A point wrapper measured against a line wrapper without a line, and a plane.
  auto* pt = new SMatOI();
  void* pp = nullptr;
  pt->QueryInterface(IID_IMetrics2, &pp);
  auto* pm = static_cast<IMetrics2*>(pp);
  // This wrapper has no line, which is reported as E_UNEXPECTED. A plane is a complete object that
  // cannot be measured against, and gives kHrParamNotOptional instead. Both codes are checked from
  // the point's side and from the line's.
  auto* empty = new RayOI();
  void* eu = nullptr;
  empty->QueryInterface(IID_ILine, &eu);
  auto* plane = new PlaneOI();
  double dist = 0;
  EXPECT_EQ(pm->DistanceTo(static_cast<IUnknown*>(eu), nullptr, nullptr, &dist), E_UNEXPECTED);
  EXPECT_EQ(pm->DistanceTo(nullptr, nullptr, nullptr, &dist), kHrParamNotOptional);
  void* pl = nullptr;
  plane->QueryInterface(IID_IUnknown, &pl);
  plane->Release();
  EXPECT_EQ(pm->DistanceTo(static_cast<IUnknown*>(pl), nullptr, nullptr, &dist),
            kHrParamNotOptional);
  Line<IMetrics2> line(SMat(0, 0, 0), SMat(1, 0, 0), IID_IMetrics2);
  EXPECT_EQ(line.i->DistanceTo(static_cast<IUnknown*>(pl), nullptr, nullptr, &dist),
            kHrParamNotOptional);
  EXPECT_EQ(line.i->DistanceTo(static_cast<IUnknown*>(eu), nullptr, nullptr, &dist), E_UNEXPECTED);
  static_cast<IUnknown*>(pl)->Release();
  static_cast<IUnknown*>(eu)->Release();
  pm->Release();
}

TEST_F(RayOITest, LineSettersKeepAUsableDirection) {
  Line<> l(SMat(0, 0, 0), SMat(1, 0, 0));
  const HvVect twice{0, 0, 2};
  // The length is dropped: (0, 0, 2) is stored as exactly (0, 0, 1).
  EXPECT_EQ(l.i->SetDirection(&twice), S_OK);
  EXPECT_TRUE(NearAbs(l.ray().direction, SMat(0, 0, 1), 0));
  double const nan = std::nan("");
  // A zero, a too short and a NaN direction are refused, and the last usable direction stays in
  // place for later calls.
  for (HvVect bad : {HvVect{0, 0, 0}, HvVect{1e-11, 0, 0}, HvVect{nan, 1, 0}}) {
    EXPECT_EQ(l.i->SetDirection(&bad), kHrParamNotOptional);
    EXPECT_TRUE(NearAbs(l.ray().direction, SMat(0, 0, 1), 0));
  }
  const HvPoint at{4, 5, 6};
  EXPECT_EQ(l.i->SetPoint(&at), S_OK);
  HvPoint got{};
  HvVect dir{};
  EXPECT_EQ(l.i->GetPoint(&got), S_OK);
  EXPECT_EQ(l.i->GetDirection(&dir), S_OK);
  // dir.z == 1 shows that moving the line's point left its direction as it was.
  EXPECT_TRUE(got.x == 4 && got.y == 5 && got.z == 6 && dir.z == 1);
}

TEST_F(RayOITest, BadInputAnswersWithCodes) {
  double const nan = std::nan("");
  for (int state = 0; state < 3; ++state) {
    // 0: a line; 1: a line whose direction is (0, 0, 0); 2: no line.
    SCOPED_TRACE(state);
    auto* oi = state == 2 ? new RayOI() : new RayOI(1);
    if (state == 1) oi->GetRay()->Invalidate();
    void* u = nullptr;
    oi->QueryInterface(IID_IUnknown, &u);
    auto* line = static_cast<ILine*>(u);
    auto* geom = Query<ILineGeom>(line, IID_ILineGeom);
    auto* m2 = Query<IMetrics2>(line, IID_IMetrics2);
    auto* wb = Query<IObject_Wb>(line, IID_IObject_Wb);
    auto* metr = Query<ILineMetr>(line, IID_ILineMetr);
    QzTest::ThrowingUnknown thrower;
    HvPoint p{1, 2, 3};
    const HvVect n{0, 0, 1}, zero{0, 0, 0};
    double t = 0, d = 0;
    LONG kind = 9;
    // Two expectations are kept apart. none is for calls that need a line but accept a zero
    // direction, such as GetPointAt or NearestPoint. geo is for calls that cannot work without a
    // direction and answer kHrZeroDirection in state 1.
    const HRESULT none = state == 2 ? E_UNEXPECTED : S_OK;
    const HRESULT geo = state == 2 ? E_UNEXPECTED : state == 1 ? kHrZeroDirection : S_OK;
    struct Row {
      char const* why;
      HRESULT got, want;
    };
    // The calls run in this order on one line and share p, t, d and kind, so a later row works
    // with what an earlier one wrote; only the codes are compared. A null argument is reported
    // even when there is no line, but a missing line is reported before another object is asked,
    // as the thrower rows show in state 2.
    const Row rows[] = {
        {"SetPoint null", line->SetPoint(nullptr), kHrParamNotOptional},
        {"GetPoint null", line->GetPoint(nullptr), kHrParamNotOptional},
        {"SetDirection null", line->SetDirection(nullptr), kHrParamNotOptional},
        {"GetDirection null", line->GetDirection(nullptr), kHrParamNotOptional},
        {"GetPointAt null", line->GetPointAt(1, nullptr), kHrParamNotOptional},
        {"GetPointAt NaN", line->GetPointAt(nan, &p), none},
        {"SetDirection zero", line->SetDirection(&zero),
         state == 2 ? E_UNEXPECTED : kHrParamNotOptional},
        {"RotatePointAbout null", geom->RotatePointAbout(1, nullptr), kHrParamNotOptional},
        {"RotatePointAbout", geom->RotatePointAbout(30, &p), geo},
        {"IntersectPlane null kind", geom->IntersectPlane(&p, &n, &t, nullptr),
         kHrParamNotOptional},
        {"IntersectPlane null P", geom->IntersectPlane(nullptr, &n, &t, &kind),
         kHrParamNotOptional},
        {"IntersectPlane null N", geom->IntersectPlane(&p, nullptr, &t, &kind),
         kHrParamNotOptional},
        {"IntersectPlane null t", geom->IntersectPlane(&p, &n, nullptr, &kind),
         kHrParamNotOptional},
        {"IntersectPlane zero N", geom->IntersectPlane(&p, &zero, &t, &kind),
         state == 0 ? kHrZeroDirection : geo},
        {"IntersectPlane", geom->IntersectPlane(&p, &n, &t, &kind), geo},
        {"ProjectPoint null", geom->ProjectPoint(nullptr, &t, &d), kHrParamNotOptional},
        {"ProjectPoint", geom->ProjectPoint(&p, nullptr, nullptr), geo},
        {"Metrics2 Reserved3", m2->Reserved3(), E_NOTIMPL},
        {"DistanceTo null", m2->DistanceTo(nullptr, &p, &p, &d), kHrParamNotOptional},
        {"DistanceTo thrower", m2->DistanceTo(&thrower, &p, &p, &d),
         state == 2 ? E_UNEXPECTED : kHrParamNotOptional},
        {"DistanceTo itself", m2->DistanceTo(line, nullptr, nullptr, &d), none},
        {"NearestPoint null", m2->NearestPoint(nullptr, &p, &d), kHrParamNotOptional},
        {"NearestPoint", m2->NearestPoint(&p, nullptr, nullptr), none},
        {"CopyFrom null", wb->CopyFrom(nullptr), kHrParamNotOptional},
        {"CopyFrom thrower", wb->CopyFrom(&thrower),
         state == 2 ? E_UNEXPECTED : kHrParamNotOptional},
        {"CopyFrom itself", wb->CopyFrom(line), none},
        {"IsSameObject null", wb->IsSameObject(nullptr, nullptr), S_OK},
        {"GetId null", wb->GetId(nullptr), S_OK},
        {"IntersectObject null", metr->IntersectObject(nullptr, nullptr), kHrParamNotOptional},
        {"IntersectModel null", metr->IntersectModel(nullptr, nullptr), kHrParamNotOptional},
    };
    for (Row const& r : rows) EXPECT_EQ(r.got, r.want) << r.why;
    // Without a usable line the kind is 0: written first, then the failure.
    if (state != 0) {
      EXPECT_EQ(kind, 0);
    }
    for (IUnknown* i : std::initializer_list<IUnknown*>{geom, m2, wb, metr}) i->Release();
    // Reaching zero shows that no row kept a reference, not even the calls in which the line was
    // handed to itself.
    EXPECT_EQ(line->Release(), 0u);
  }
}

}  // namespace
