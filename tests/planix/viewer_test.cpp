// The module state and the recording viewer: installation, what a dump writes through the
// section interfaces comes back unchanged, placement, lifetime, OBJ output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <zumbra/suite/planix/planix.h>

using namespace Qz;

namespace {

// QueryInterface adds a reference on success, so the caller has to release the pointer it gets
// here; null means the interface is not offered.
template <class I>
I* Query(IUnknown* from, REFIID iid) {
  void* p = nullptr;
  return SUCCEEDED(from->QueryInterface(iid, &p)) ? static_cast<I*>(p) : nullptr;
}

// A dump the way the library's objects make one: a lines section with three points, a
// closed outline, colours per point, the colour mode, a name; shown with the 3D state
// pushed. Answers false at the first missing step, releasing what it holds.
bool DumpOutline(void const* owner, bool withIndices) {
  IHvObjGenerator* gen = theStatePlanix.GetGenerator();
  if (!gen) return false;
  ISection* s = nullptr;
  if (FAILED(gen->CreateObject(kSectionLines, &s)) || !s) return false;
  // Points and colours are asked of the geometry, not of the section, so without a geometry both
  // stay null. All three are fetched before the result is checked, and the common release below
  // covers whichever were obtained.
  IGeometry* geo = Query<IGeometry>(s, IID_IGeometry);
  IPointSet* pts = geo ? Query<IPointSet>(geo, IID_IPointSet) : nullptr;
  IVertexColors* col = geo ? Query<IVertexColors>(geo, IID_IVertexColors) : nullptr;
  bool ok = geo && pts && col;
  if (ok) {
    const double xyz[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    pts->SetPointCount(3);
    pts->SetPoints(0, 3, xyz);
    geo->SetColorMode(-1);
    col->SetColor(0, 1, 0, 0), col->SetColor(1, 0, 1, 0), col->SetColor(2, 0, 0, 1);
    if (withIndices) {
      if (IIndexList* idx = Query<IIndexList>(s, IID_IIndexList)) {
        // Returning to point 0 closes the outline. A missing index list is no failure; the section
        // is then shown without indices.
        for (LONG i : {0, 1, 2, 0}) idx->Append(i);
        idx->Release();
      }
    }
    s->SetName("Triangle3D");
    // The push has to precede Show, which records the state it finds. PopStream follows whether or
    // not a viewer was there, so the stack stays balanced.
    theStatePlanix.Set3DPush(true);
    if (IVizdum64* dbg = theStatePlanix.GetDbg())
      dbg->Show(s, reinterpret_cast<std::uint64_t>(owner), 1, 0);
    theStatePlanix.PopStream();
  }
  // Reached after a failed query too; null entries are the interfaces that were not delivered. The
  // section's own reference, from CreateObject, goes last.
  for (IUnknown* u : std::initializer_list<IUnknown*>{geo, pts, col})
    if (u) u->Release();
  s->Release();
  return ok;
}

}  // namespace

TEST(PlanixState, WithoutViewerEverythingIsNull) {
  EXPECT_EQ(theStatePlanix.GetGenerator(), nullptr);
  EXPECT_EQ(theStatePlanix.GetDbg(), nullptr);
  EXPECT_FALSE(DumpOutline(nullptr, true));
  int before = theStatePlanix.GetInitCount();
  InitPlanixDll();
  EXPECT_EQ(theStatePlanix.GetInitCount(), before + 1);
}

TEST(PlanixState, PushStackBalancesAndSaturates) {
  ASSERT_EQ(theStatePlanix.GetPushDepth(), 0);
  EXPECT_FALSE(theStatePlanix.Get3DPush());
  // The second push hides true behind false; popping it brings true back.
  theStatePlanix.Set3DPush(true);
  theStatePlanix.Set3DPush(false);
  EXPECT_FALSE(theStatePlanix.Get3DPush());
  theStatePlanix.PopStream();
  EXPECT_TRUE(theStatePlanix.Get3DPush());
  for (int i = 0; i < 100; ++i) theStatePlanix.Set3DPush(true);
  EXPECT_EQ(theStatePlanix.GetPushDepth(), 101);
  // The depth is 101 here, so 99 of the pops meet an empty stack. It has to end at 0, because the
  // state is global and other tests expect it balanced.
  for (int i = 0; i < 200; ++i) theStatePlanix.PopStream();  // extra pops do nothing
  EXPECT_EQ(theStatePlanix.GetPushDepth(), 0);
  theStatePlanix.GetDbg("a stream name longer than the thirty-one characters kept");
  EXPECT_EQ(std::string(theStatePlanix.GetStreamName()).size(),
            static_cast<std::size_t>(PlanixState::kStreamNameSize - 1));
  theStatePlanix.GetDbg();
  EXPECT_STREQ(theStatePlanix.GetStreamName(), "Dump");
}

TEST(RecordingViewer, InstallsAndRestoresNested) {
  {
    RecordingViewer outer;
    EXPECT_EQ(theStatePlanix.GetGenerator(), static_cast<IHvObjGenerator*>(&outer));
    {
      // A viewer installs itself on construction and puts back its predecessor on destruction, so
      // nested viewers must go in reverse order, as the scopes ensure.
      RecordingViewer inner;
      EXPECT_EQ(theStatePlanix.GetDbg(), static_cast<IVizdum64*>(&inner));
    }
    EXPECT_EQ(theStatePlanix.GetDbg(), static_cast<IVizdum64*>(&outer));
  }
  EXPECT_EQ(theStatePlanix.GetGenerator(), nullptr);
  EXPECT_EQ(theStatePlanix.GetDbg(), nullptr);
}

TEST(RecordingViewer, ReadsBackWhatADumpDrew) {
  RecordingViewer viewer;
  int owner = 0;
  ASSERT_TRUE(DumpOutline(&owner, true));
  ASSERT_EQ(viewer.Shows().size(), 1u);
  RecordingViewer::ShowRecord const& show = viewer.Shows()[0];
  RecordingSection const* s = viewer.LastShown();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s, viewer.LastCreated());
  EXPECT_EQ(show.owner, reinterpret_cast<std::uint64_t>(&owner));
  EXPECT_EQ(show.flag, 1);
  EXPECT_EQ(show.mode, 0);
  EXPECT_TRUE(show.push3D);
  // The record holds the state at the time of Show: depth 1 there, although the dump has since
  // popped back to 0.
  EXPECT_EQ(show.pushDepth, 1);
  EXPECT_EQ(show.stream, "Dump");
  EXPECT_EQ(theStatePlanix.GetPushDepth(), 0);

  EXPECT_EQ(s->Kind(), kSectionLines);
  EXPECT_EQ(s->Name(), "Triangle3D");
  using V = RecordingSection::Vec3;
  EXPECT_EQ(s->Points(), (std::vector<V>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
  EXPECT_EQ(s->Colors(), (std::vector<V>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
  EXPECT_EQ(s->Indices(), (std::vector<LONG>{0, 1, 2, 0}));
  EXPECT_EQ(s->ColorMode(), -1);
  EXPECT_FALSE(s->Style().has_value());
  EXPECT_FALSE(s->Size().has_value());
  EXPECT_FALSE(s->IsPlaced());
  // The viewer keeps the section after the last release, which is why it can still be read at
  // count 0.
  EXPECT_EQ(s->RefCount(), 0u);  // the dump released everything it took
}

TEST(RecordingViewer, MissingInterfacesAndFailingCreation) {
  RecordingViewer viewer;
  viewer.HideInterface(IID_IIndexList);
  ASSERT_TRUE(DumpOutline(nullptr, true));  // the index list is optional for this dump
  EXPECT_TRUE(viewer.LastShown()->Indices().empty());
  // Hidden interfaces add up. Without colours the dump gives up after creating its section but
  // before showing it, so there are two sections while the shows stay at 1.
  viewer.HideInterface(IID_IVertexColors);
  EXPECT_FALSE(DumpOutline(nullptr, true));
  EXPECT_EQ(viewer.Shows().size(), 1u);
  EXPECT_EQ(viewer.LastCreated()->RefCount(), 0u);  // released on the failure path too
  viewer.SetCreateFails(true);
  // A failed creation adds no section, so the count below stays at 2.
  EXPECT_FALSE(DumpOutline(nullptr, true));
  EXPECT_EQ(viewer.Sections().size(), 2u);
  // A non-null value that is never dereferenced, so that the null check below proves CreateObject
  // cleared the output when it refused the kind.
  ISection* s = reinterpret_cast<ISection*>(1);
  viewer.SetCreateFails(false);
  EXPECT_EQ(viewer.CreateObject(3, &s), E_INVALIDARG);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(viewer.Show(nullptr, 0, 0, 0), E_POINTER);
}

TEST(RecordingViewer, SectionInterfacesGuardTheirArguments) {
  RecordingViewer viewer;
  ISection* s = nullptr;
  ASSERT_EQ(viewer.CreateObject(kSectionPoints, &s), S_OK);
  IPointSet* pts = Query<IPointSet>(s, IID_IPointSet);
  IIndexList* idx = Query<IIndexList>(s, IID_IIndexList);
  IMaterial* mat = Query<IMaterial>(s, IID_IMaterial);
  ASSERT_TRUE(pts && idx && mat);
  double xyz[3];
  EXPECT_EQ(pts->SetPoint(-1, 0, 0, 0), E_INVALIDARG);
  EXPECT_EQ(pts->GetPoint(0, xyz), E_INVALIDARG);
  EXPECT_EQ(pts->SetPoint(2, 7, 8, 9), S_OK);  // grows: points 0 and 1 are zero
  LONG n = 0;
  pts->GetPointCount(&n);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(pts->SetPointCount(-1), E_INVALIDARG);
  EXPECT_EQ(idx->SetAt(0, 1), E_INVALIDARG);
  EXPECT_EQ(mat->SetEntry(16, 0, 0, 0), E_INVALIDARG);
  EXPECT_EQ(mat->SetEntry(1, 0.5f, 0, 0), S_OK);
  float abc[3];
  // Entry 0 was never set; writing entry 1 leaves it at 0.
  mat->GetEntry(0, abc);
  EXPECT_EQ(abc[0], 0.0f);

  // Names are cut to the buffer size the interface promises.
  std::string longName(200, 'x');
  s->SetName(longName.c_str());
  // Eight bytes longer than the interface needs and filled with a marker, so that a write past
  // kNameBufferSize shows.
  char buf[ISection::kNameBufferSize + 8];
  std::fill(std::begin(buf), std::end(buf), '#');
  ASSERT_EQ(s->GetName(buf), S_OK);
  EXPECT_EQ(std::string(buf).size(), static_cast<std::size_t>(ISection::kNameBufferSize - 1));
  EXPECT_EQ(buf[ISection::kNameBufferSize], '#');

  // A child is held by its parent; GetChild hands out a reference.
  ISection* child = nullptr;
  ASSERT_EQ(viewer.CreateObject(kSectionLines, &child), S_OK);
  EXPECT_EQ(s->AddChild(child), S_OK);
  EXPECT_EQ(s->AddChild(s), E_INVALIDARG);
  // Drops the reference from creation; the count of 1 below is the parent's own.
  child->Release();
  RecordingSection* rec = viewer.Sections()[0];
  ASSERT_EQ(rec->Children().size(), 1u);
  EXPECT_EQ(rec->Children()[0], viewer.Sections()[1]);
  EXPECT_EQ(rec->Children()[0]->RefCount(), 1u);
  pts->Release(), idx->Release(), mat->Release(), s->Release();
  EXPECT_EQ(rec->RefCount(), 0u);
  EXPECT_EQ(rec->Material().at(1)[0], 0.5f);
}

TEST(RecordingViewer, FurtherSectionSlotsAnswerNotImplemented) {
  // Slots 9 to 14 of a section, called by index through the table as a C caller does
  // (Itanium ABI: the object's first word points at slot 0, the object is the argument);
  // slot 3 is still GetName, so the new slots sit after the six the dumps use.
  RecordingViewer viewer;
  ISection* s = nullptr;
  ASSERT_EQ(viewer.CreateObject(kSectionLines, &s), S_OK);
  s->SetName("Dump");
  // Slots 0 to 2 are those of IUnknown, so the section's own methods begin at 3. The calls pass s
  // explicitly, in place of the implicit object argument.
  void** table = *reinterpret_cast<void***>(s);
  using NoArgs = HRESULT (*)(ISection*);
  for (int slot = 9; slot <= 14; ++slot)
    EXPECT_EQ(reinterpret_cast<NoArgs>(table[slot])(s), E_NOTIMPL) << "slot " << slot;
  char name[ISection::kNameBufferSize] = {};
  using GetNameFn = HRESULT (*)(ISection*, char*);
  EXPECT_EQ(reinterpret_cast<GetNameFn>(table[3])(s, name), S_OK);
  EXPECT_STREQ(name, "Dump");
  s->Release();
}

TEST(RecordingViewer, PlacementThroughTheFrameInterfaces) {
  RecordingViewer viewer;
  ISection* s = nullptr;
  ASSERT_EQ(viewer.CreateObject(kSectionLines, &s), S_OK);
  IFrame* f = Query<IFrame>(s, IID_IFrame);
  IFrame2* f2 = Query<IFrame2>(s, IID_IFrame2);
  ASSERT_TRUE(f && f2);
  // The length is 5, so normalising gives (0, 0.6, 0.8) as axis 2.
  const HvVect n{0, 3, 4};
  // A missing vector and a last argument of 2 are refused with the same code.
  EXPECT_EQ(f2->SetAxisRand(2, nullptr, 0), kHrParamNotOptional);
  EXPECT_EQ(f2->SetAxisRand(2, &n, 2), kHrParamNotOptional);
  f->SetOrigin(1, 2, 3);
  ASSERT_EQ(f2->SetAxisRand(2, &n, 0), S_OK);
  RecordingSection const& r = *viewer.Sections()[0];
  using V = RecordingSection::Vec3;
  auto dot = [](V const& a, V const& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  EXPECT_NEAR(r.Axis(2)[1], 0.6, 1e-15);
  EXPECT_NEAR(r.Axis(2)[2], 0.8, 1e-15);
  EXPECT_EQ(r.Axis(0), (V{1, 0, 0}));  // already orthogonal to n: kept
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(dot(r.Axis(i), r.Axis(j)), i == j, 1e-15);
  // Right-handed: axis 0 x axis 1 = axis 2.
  V a = r.Axis(0), b = r.Axis(1);
  // With axis 0 = (1, 0, 0), this fixes axis 1 as (0, 0.8, -0.6).
  V c{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(c[i], r.Axis(2)[i], 1e-15);
  // The expected point is (1, 2, 3) + 5 * (0, 0.6, 0.8) = (1, 5, 7).
  V g = r.ToGlobal({0, 0, 5});
  EXPECT_NEAR(g[0], 1, 1e-14);
  EXPECT_NEAR(g[1], 5, 1e-14);
  EXPECT_NEAR(g[2], 7, 1e-14);

  // A quarter turn about the parent's z axis through the origin moves the origin.
  f->Reset();
  f->SetOrigin(1, 0, 0);
  // The angle is in degrees: (1, 0, 0) goes to (0, 1, 0). Axis 3 is refused below, as the axes are
  // numbered 0 to 2.
  EXPECT_EQ(f->RotateAroundAxis(90, 2), S_OK);
  double x, y, z;
  f->GetOrigin(&x, &y, &z);
  EXPECT_NEAR(x, 0, 1e-14);  // the library's pi is not the double nearest to pi
  EXPECT_NEAR(y, 1, 1e-14);
  EXPECT_EQ(f->RotateAroundAxis(90, 3), kHrBadIndex);
  EXPECT_TRUE(r.IsPlaced());
  f->Release(), f2->Release(), s->Release();
}

TEST(RecordingViewer, WritesObjThatReadsBack) {
  RecordingViewer viewer;
  ASSERT_TRUE(DumpOutline(nullptr, true));
  ISection* s = nullptr;
  ASSERT_EQ(viewer.CreateObject(kSectionLines, &s), S_OK);
  IPointSet* pts = Query<IPointSet>(s, IID_IPointSet);
  IIndexList* idx = Query<IIndexList>(s, IID_IIndexList);
  IFrame* f = Query<IFrame>(s, IID_IFrame);
  for (int i = 0; i < 4; ++i) pts->SetPoint(i, i, 0, 0);
  // -1 ends a run, giving 0-1, 2-3 and the lone 1. OBJ counts vertices from 1 through the whole
  // file, and the first section owns 1 to 3, so index 1 here becomes 5; a run of one point is
  // written as p.
  for (LONG i : {0, 1, -1, 2, 3, 9, -1, 1}) idx->Append(i);  // 9 is not a point: skipped
  f->SetOrigin(0, 0, 10);
  // A line break in the name would split the o record, so the file has to show a space in its
  // place.
  s->SetName("Ray\nsplit");
  // The viewer keeps its sections, so releasing the references before WriteObj loses nothing.
  pts->Release(), idx->Release(), f->Release(), s->Release();

  const std::string path = ::testing::TempDir() + "planix_viewer.obj";
  ASSERT_TRUE(viewer.WriteObj(path.c_str()));
  std::ifstream in(path);
  std::vector<std::vector<double>> v;
  std::vector<std::string> objects, elements;
  for (std::string line; std::getline(in, line);) {
    std::istringstream ls(line);
    std::string tag;
    ls >> tag;
    if (tag == "v") {
      std::vector<double> xs;
      // Reads as many numbers as the line holds: six with a colour, three without.
      for (double d; ls >> d;) xs.push_back(d);
      v.push_back(xs);
    } else if (tag == "o") {
      // Cuts the text after the tag, since reading with >> would stop at the space in the name.
      objects.push_back(line.substr(2));
    } else if (tag == "l" || tag == "p") {
      elements.push_back(line);
    }
  }
  EXPECT_EQ(objects, (std::vector<std::string>{"Triangle3D", "Ray split"}));
  ASSERT_EQ(v.size(), 7u);
  EXPECT_EQ(v[1], (std::vector<double>{1, 0, 0, 0, 1, 0}));  // point and its colour
  EXPECT_EQ(v[6], (std::vector<double>{3, 0, 10}));          // placed: global coordinates
  EXPECT_EQ(elements, (std::vector<std::string>{"l 1 2 3 1", "l 4 5", "l 6 7", "p 5"}));
  std::remove(path.c_str());
  // A path that cannot be opened is answered with false.
  EXPECT_FALSE(viewer.WriteObj("/nonexistent-dir/x.obj"));
}
