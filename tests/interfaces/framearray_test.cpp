// FrameArrayOI: a model test against a std::vector<Frame> driven by the same rules, element
// interfaces that outlive resizes, removals and the array, the slot order, counts and bad
// input, and the documented cases.
#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <zumbra/frames/frame.h>
#include <zumbra/interfaces.h>

#include "interfaces/oi_testutil.h"

using namespace Qz;
using QzTest::OtherClassOI;
using QzTest::Query;
using QzTest::Slot;

namespace {

// An array wrapper and its interface, released at the end.
struct Array {
  // A new FrameArrayOI starts with a count of zero, and the query takes the first reference. From
  // then on a owns the object and oi is an uncounted second view of it.
  Array() {
    oi = new FrameArrayOI;
    void* p = nullptr;
    // Fatal assertions of GoogleTest cannot be used in a constructor, so a failed query goes on
    // with p still null, which the destructor allows for.
    EXPECT_EQ(oi->QueryInterface(IID_IFrameArray_Qz, &p), S_OK);
    a = static_cast<IFrameArray_Qz*>(p);
  }
  ~Array() {
    // This is the last reference unless a test took more, so oi must not be used afterwards.
    if (a) a->Release();
  }
  // A copy would release the same single reference a second time.
  Array(Array const&) = delete;
  Array& operator=(Array const&) = delete;
  // The frames are copied by value, so a snapshot stays as it is while the array changes.
  std::vector<Frame> Frames() const {
    std::vector<Frame> v;
    for (int i = 0; i < oi->GetCount(); ++i) v.push_back(*oi->GetAt(i));
    return v;
  }
  FrameArrayOI* oi;
  IFrameArray_Qz* a;
};

// A frame wrapper owning a frame at a given origin.
IUnknown* NewFrame(double x, double y, double z) {
  // The caller owns the one reference and has to release it.
  IUnknown* u = FrameOI::Create();
  FrameOI::GetFrame(u)->SetOrigin(x, y, z);
  return u;
}

::testing::AssertionResult SameFrames(std::vector<Frame> const& got,
                                      std::vector<Frame> const& want) {
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << "count " << got.size() << ", want " << want.size();
  // The comparison is made in both directions, so the outcome does not depend on which frame is
  // asked about the other.
  for (size_t i = 0; i < got.size(); ++i)
    if (!got[i].IsSame(want[i], 1e-12) || !want[i].IsSame(got[i], 1e-12))
      return ::testing::AssertionFailure()
             << "element " << i << ": " << got[i].ToString() << " want " << want[i].ToString();
  return ::testing::AssertionSuccess();
}

TEST(FrameArray, DocumentedCases) {
  struct Row {
    char const* why;
    std::function<void(Array&, IUnknown* f)> run;
  };
  // One frame serves every row, so a row must not release it. Its x of 7 sets it apart from the 1,
  // 2 and 3 used for other elements.
  IUnknown* f = NewFrame(7, 0, 0);
  const Row rows[] = {
      {"SetCount(3) then SetCount(1) keeps the first identity frame",
       [](Array& x, IUnknown*) {
         EXPECT_EQ(x.a->SetCount(3), S_OK);
         EXPECT_EQ(x.oi->GetCount(), 3);
         for (int i = 0; i < 3; ++i) EXPECT_TRUE(x.oi->GetAt(i)->IsIdentity());
         // The address is kept, not the value: shrinking must leave the remaining Frame object
         // where it is, because interfaces may refer to it.
         Frame* first = x.oi->GetAt(0);
         EXPECT_EQ(x.a->SetCount(1), S_OK);
         EXPECT_EQ(x.oi->GetAt(0), first);
       }},
      {"Insert(0) puts f first; Insert(2) on two fails",
       [](Array& x, IUnknown* f) {
         IUnknown* a = NewFrame(1, 0, 0);
         IUnknown* b = NewFrame(2, 0, 0);
         x.a->Append(a), x.a->Append(b);
         // An insert index has to name an existing element. With two elements 0 and 1 are valid,
         // and 2, the end, is left to Append.
         EXPECT_EQ(x.a->Insert(2, f), kHrParamNotOptional);
         EXPECT_EQ(x.a->Insert(0, f), S_OK);
         EXPECT_EQ(x.oi->GetAt(0)->origin.x, 7);
         EXPECT_EQ(x.oi->GetAt(1)->origin.x, 1);
         EXPECT_EQ(x.oi->GetAt(2)->origin.x, 2);
         a->Release(), b->Release();
       }},
      {"RemoveAt(0) on three keeps the former 1 and 2",
       [](Array& x, IUnknown*) {
         for (double v : {1.0, 2.0, 3.0}) {
           IUnknown* u = NewFrame(v, 0, 0);
           x.a->Append(u);
           u->Release();
         }
         EXPECT_EQ(x.a->RemoveAt(0), S_OK);
         EXPECT_EQ(x.oi->GetCount(), 2);
         EXPECT_EQ(x.oi->GetAt(0)->origin.x, 2);
         EXPECT_EQ(x.oi->GetAt(1)->origin.x, 3);
       }},
      {"CopyFrom itself changes nothing",
       [](Array& x, IUnknown* f) {
         x.a->Append(f);
         Frame* before = x.oi->GetAt(0);
         // Copying from itself must not empty the array before reading it. The address check also
         // catches a rebuild with equal values.
         EXPECT_EQ(x.a->CopyFrom(x.a), S_OK);
         EXPECT_EQ(x.oi->GetCount(), 1);
         EXPECT_EQ(x.oi->GetAt(0), before);
       }},
      {"a change through GetItem's interface changes the element",
       [](Array& x, IUnknown* f) {
         x.a->Append(f);
         IFrame_Qz* item = nullptr;
         ASSERT_EQ(x.a->GetItem(0, &item), S_OK);
         // The interface is a view of the element and no copy, so y goes from 0 to 1 inside the
         // array.
         EXPECT_EQ(item->TranslateGlobal(0, 1, 0), S_OK);
         EXPECT_EQ(x.oi->GetAt(0)->origin.y, 1);
         item->Release();
       }},
      {"AppendArray of itself doubles it, in order",
       [](Array& x, IUnknown*) {
         for (double v : {1.0, 2.0}) {
           IUnknown* u = NewFrame(v, 0, 0);
           x.a->Append(u);
           u->Release();
         }
         // The elements are 1, 2 and become 1, 2, 1, 2, which is 1 + i % 2. A loop that ran to the
         // growing count would not end there.
         EXPECT_EQ(x.a->AppendArray(x.a), S_OK);
         ASSERT_EQ(x.oi->GetCount(), 4);
         for (int i = 0; i < 4; ++i) EXPECT_EQ(x.oi->GetAt(i)->origin.x, 1 + i % 2);
         // The four elements as they were go in behind the first: 1, then 1, 2, 1, 2, then the
         // remaining 2, 1, 2.
         EXPECT_EQ(x.a->InsertArray(1, x.a), S_OK);
         ASSERT_EQ(x.oi->GetCount(), 8);
         const double want[] = {1, 1, 2, 1, 2, 2, 1, 2};
         for (int i = 0; i < 8; ++i) EXPECT_EQ(x.oi->GetAt(i)->origin.x, want[i]) << i;
       }},
      {"an element given back to its own array is read first",
       [](Array& x, IUnknown* f) {
         x.a->Append(f);
         IFrame_Qz* item = nullptr;
         x.a->GetItem(0, &item);
         // The insert moves the item's own element to index 1, so the SetItem(1) below assigns
         // that frame to itself. All three elements must still read 7.
         EXPECT_EQ(x.a->Insert(0, item), S_OK);
         EXPECT_EQ(x.a->Append(item), S_OK);
         EXPECT_EQ(x.a->SetItem(1, item), S_OK);
         ASSERT_EQ(x.oi->GetCount(), 3);
         for (int i = 0; i < 3; ++i) EXPECT_EQ(x.oi->GetAt(i)->origin.x, 7);
         item->Release();
       }},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.why);
    // Each row starts from an empty array of its own.
    Array x;
    r.run(x, f);
  }
  f->Release();
}

TEST(FrameArray, ObjectsThatAreNoFrameOrNoArrayAreRefused) {
  Array x, other;
  OtherClassOI* stranger = new OtherClassOI;
  // Takes the reference that the Release at the end gives back.
  stranger->AddRef();
  IUnknown* s = &stranger->m_unknown;
  Frame theirs;
  theirs.SetOrigin(5, 0, 0);
  // Both live on the stack: foreign answers with the address of theirs, and empty has no frame to
  // answer with.
  QzTest::ForeignFrameObject foreign(&theirs), empty(nullptr);
  IUnknown* f = NewFrame(1, 0, 0);
  x.a->Append(f);
  const std::vector<Frame> before = x.Frames();
  // An array is refused as a frame, just as a frame is refused as an array in the next loop.
  for (IUnknown* bad : {s, static_cast<IUnknown*>(&empty), static_cast<IUnknown*>(other.a)}) {
    EXPECT_EQ(x.a->Append(bad), kHrParamNotOptional);
    EXPECT_EQ(x.a->SetItem(0, bad), kHrParamNotOptional);
    EXPECT_EQ(x.a->Insert(0, bad), kHrParamNotOptional);
  }
  // A frame that Append would accept, be it f or the foreign one, is still no array.
  for (IUnknown* bad : {s, static_cast<IUnknown*>(&foreign), f}) {
    EXPECT_EQ(x.a->CopyFrom(bad), kHrParamNotOptional);
    EXPECT_EQ(x.a->AppendArray(bad), kHrParamNotOptional);
    EXPECT_EQ(x.a->InsertArray(0, bad), kHrParamNotOptional);
  }
  EXPECT_TRUE(SameFrames(x.Frames(), before));
  // A foreign frame object is read by its object-pointer answer.
  EXPECT_EQ(x.a->Append(&foreign), S_OK);
  // The frame with x = 5 was copied in behind f at index 0.
  EXPECT_EQ(x.oi->GetAt(1)->origin.x, 5);
  f->Release();
  stranger->Release();
}

TEST(FrameArray, ElementInterfacesOutliveEveryChangeAndTheArray) {
  // Taken before anything is created, so the comparison at the end shows any object that was not
  // freed.
  long const live = OIIdentity::LiveCount();
  // Declared outside the block so that the interfaces outlast the array.
  IFrame_Qz* kept[3] = {};
  {
    Array x;
    for (double v : {1.0, 2.0, 3.0}) {
      IUnknown* u = NewFrame(v, 0, 0);
      x.a->Append(u);
      u->Release();
    }
    for (int i = 0; i < 3; ++i) ASSERT_EQ(x.a->GetItem(i, &kept[i]), S_OK);
    // Growth moves nothing: the interfaces still refer to their frames.
    for (int k = 0; k < 10; ++k) {
      IUnknown* u = NewFrame(9, 9, 9);
      x.a->Append(u);
      u->Release();
    }
    EXPECT_EQ(x.a->SetCount(1000), S_OK);
    // The array has grown from 3 to 13 and then to 1000 elements, and the frame is still at the
    // same address.
    EXPECT_EQ(FrameOI::GetFrame(kept[2]), x.oi->GetAt(2));
    // A reorder: the interface follows its frame.
    EXPECT_EQ(x.a->RemoveAt(0), S_OK);
    // With element 0 gone, the frame that was second is now first, and its interface still leads
    // to it.
    EXPECT_EQ(FrameOI::GetFrame(kept[1]), x.oi->GetAt(0));
    EXPECT_EQ(kept[1]->SetOrigin(20, 0, 0), S_OK);
    EXPECT_EQ(x.oi->GetAt(0)->origin.x, 20);
    // A removed frame lives on in its interface, apart from the array.
    EXPECT_EQ(kept[0]->TranslateGlobal(1, 0, 0), S_OK);
    // The removed frame had x = 1 and was moved by 1, so 2 is expected although the array no
    // longer holds it.
    HvPoint o{};
    EXPECT_EQ(kept[0]->GetOriginPoint(&o), S_OK);
    EXPECT_EQ(o.x, 2);
    // Cuts off the frame of kept[2], and RemoveAll then cuts off that of kept[1]. All three
    // interfaces now hold frames outside the array.
    EXPECT_EQ(x.a->SetCount(1), S_OK);
    EXPECT_EQ(x.a->RemoveAll(), S_OK);
    EXPECT_EQ(x.oi->GetCount(), 0);
  }  // the array's last release
  for (IFrame_Qz* k : kept) {
    HvPoint o{};
    EXPECT_EQ(k->GetOriginPoint(&o), S_OK);
    EXPECT_EQ(k->RotateAxisIndex(1.0, 2), S_OK);
    IFrame_Qz* c = nullptr;
    EXPECT_EQ(k->Clone(&c), S_OK);
    c->Release();
    // Zero shows that the interface was the last holder and that the array left no reference
    // behind.
    EXPECT_EQ(k->Release(), 0u);
  }
  EXPECT_EQ(OIIdentity::LiveCount(), live);
}

TEST(FrameArray, RandomSequencesFollowTheModel) {
  // A fixed seed makes the sequence the same on every run, so a failing step number can be
  // reproduced.
  QzTest::Rng rng(20);
  Array x, other;
  std::vector<Frame> model;
  // Interfaces from GetItem, each with a reference released after the loop. Their frames may have
  // left the array long before.
  std::vector<IFrame_Qz*> held;
  std::vector<IUnknown*> sources;
  for (int k = 0; k < 4; ++k) {
    IUnknown* u = FrameOI::Create();
    *FrameOI::GetFrame(u) = QzTest::RandomFrame(rng);
    sources.push_back(u);
  }
  for (int k = 0; k < 3; ++k) other.a->Append(sources[k]);
  // No step writes to other, so this snapshot stays valid for the whole run.
  const std::vector<Frame> otherModel = other.Frames();
  OtherClassOI* stranger = new OtherClassOI;
  stranger->AddRef();

  auto index = [&](bool forInsert) {
    (void)forInsert;
    // With 4 frames Pick(7) - 1 gives -1 to 5, of which -1, 4 and 5 must be refused.
    return static_cast<LONG>(rng.Pick(static_cast<int>(model.size()) + 3)) - 1;  // -1..count+1
  };
  auto inRange = [&](LONG i) { return i >= 0 && static_cast<size_t>(i) < model.size(); };
  // A frame source: one of ours, one of this array's elements, or refused objects.
  auto pickFrame = [&](Frame* value) -> IUnknown* {
    // Kinds 0 to 2 give a source, 3 a held interface, 4 the stranger and 5 null; kind 3 also gives
    // null while nothing is held. The value is copied out here because the call that follows may
    // change the very frame it came from. The returned pointer is borrowed.
    const int kind = rng.Pick(6);
    if (kind <= 2) {
      IUnknown* u = sources[rng.Pick(4)];
      if (value) *value = *FrameOI::GetFrame(u);
      return u;
    }
    if (kind == 3 && !held.empty()) {
      IFrame_Qz* h = held[rng.Pick(static_cast<int>(held.size()))];
      if (value) *value = *FrameOI::GetFrame(h);
      return h;
    }
    return kind == 4 ? static_cast<IUnknown*>(&stranger->m_unknown) : nullptr;
  };
  // Where a held interface's frame is in the array, or -1.
  auto whereIs = [&](IFrame_Qz* h) {
    // Compared by address, since several elements can have equal values.
    for (int j = 0; j < x.oi->GetCount(); ++j)
      if (x.oi->GetAt(j) == FrameOI::GetFrame(h)) return j;
    return -1;
  };

  for (int step = 0; step < 3000; ++step) {
    int const op = rng.Pick(12);
    HRESULT got = S_OK, want = S_OK;
    SCOPED_TRACE("step " + std::to_string(step) + " op " + std::to_string(op));
    switch (op) {
      case 0: {
        // No count is negative, so an output left unwritten is noticed.
        LONG c = -5;
        got = x.a->GetCount(&c);
        EXPECT_EQ(c, static_cast<LONG>(model.size()));
        break;
      }
      case 1: {
        // Gives -2 to 9. Negative counts are refused, and growth must add frames equal to default
        // ones, as resize does in the model.
        const LONG n = static_cast<LONG>(rng.Pick(12)) - 2;
        got = x.a->SetCount(n);
        if (n < 0)
          want = kHrParamNotOptional;
        else
          model.resize(static_cast<size_t>(n));
        break;
      }
      case 2: {
        const LONG i = index(false);
        IFrame_Qz* item = nullptr;
        got = x.a->GetItem(i, &item);
        if (!inRange(i)) {
          want = kHrParamNotOptional;
          break;
        }
        // Writes through the new interface and repeats the change in the model, so a GetItem that
        // returned a copy would fail the comparison below.
        const SMat o = rng.Point();
        item->SetOrigin(o.x, o.y, o.z);
        model[i].SetOrigin(o);
        // Up to six interfaces are kept, so that later steps meet interfaces whose frames have
        // moved or been removed.
        if (held.size() < 6)
          held.push_back(item);
        else
          item->Release();
        break;
      }
      case 3: {
        const LONG i = index(false);
        Frame value;
        IUnknown* src = pickFrame(&value);
        // pickFrame returns one pointer that is neither null nor a frame, the stranger.
        bool const frameOk = src && src != &stranger->m_unknown;
        got = x.a->SetItem(i, src);
        if (!src || !inRange(i) || !frameOk)
          want = kHrParamNotOptional;
        else
          model[i] = value;
        break;
      }
      case 4: {
        Frame value;
        IUnknown* src = pickFrame(&value);
        got = x.a->Append(src);
        if (!src || src == &stranger->m_unknown)
          want = kHrParamNotOptional;
        else
          model.push_back(value);
        break;
      }
      case 5: {
        const LONG i = index(true);
        Frame value;
        IUnknown* src = pickFrame(&value);
        got = x.a->Insert(i, src);
        // The index equal to the count is refused too, so an empty array accepts no Insert at all
        // and grows by the other calls.
        if (!src || !inRange(i) || src == &stranger->m_unknown)
          want = kHrParamNotOptional;
        else
          model.insert(model.begin() + i, value);
        break;
      }
      case 6: {
        const LONG i = index(false);
        got = x.a->RemoveAt(i);
        if (!inRange(i))
          want = kHrParamNotOptional;
        else
          model.erase(model.begin() + i);
        break;
      }
      case 7:
        // Empties the array in about one of four such steps, so that longer arrays also get
        // tested. Otherwise both codes stay S_OK and nothing happens.
        if (rng.Pick(4) == 0) {
          got = x.a->RemoveAll();
          model.clear();
        }
        break;
      case 8:
      case 9:
      case 10: {
        int const which = rng.Pick(4);
        // Picks the array itself, the other array, a frame that is no array, or null.
        IUnknown* src = which == 0   ? static_cast<IUnknown*>(x.a)
                        : which == 1 ? static_cast<IUnknown*>(other.a)
                        : which == 2 ? sources[0]
                                     : nullptr;
        // A copy is needed: inserting a vector's own range into itself is undefined, and the
        // expected result uses the elements as they were before the call.
        const std::vector<Frame> from = which == 0 ? model : otherModel;
        bool const ok = which <= 1;
        if (op == 8) {
          got = x.a->CopyFrom(src);
          if (ok) model = from;
          want = ok ? S_OK : kHrParamNotOptional;
        } else if (op == 9) {
          got = x.a->AppendArray(src);
          if (ok) model.insert(model.end(), from.begin(), from.end());
          want = ok ? S_OK : kHrParamNotOptional;
        } else {
          const LONG i = index(true);
          got = x.a->InsertArray(i, src);
          if (ok && inRange(i)) model.insert(model.begin() + i, from.begin(), from.end());
          want = ok && inRange(i) ? S_OK : kHrParamNotOptional;
        }
        // Appending the array to itself doubles it, so the size would soon explode. Both sides are
        // cut to 50 alike, and held interfaces to frames beyond that become detached.
        if (model.size() > 200) {  // keep the sequence small
          x.a->SetCount(50);
          model.resize(50);
        }
        break;
      }
      case 11: {
        // Writes through every held interface: into the array while its frame is there.
        for (IFrame_Qz* h : held) {
          double const dx = rng.U(-1, 1);
          // A detached frame gives -1: the call must still succeed, but the model stays as it is.
          // Two interfaces to one element both move it, and the model adds both moves.
          int const j = whereIs(h);
          EXPECT_EQ(h->TranslateGlobal(dx, 0, 0), S_OK);
          if (j >= 0) model[j].TranslateGlob(SMat(dx, 0, 0));
        }
        break;
      }
    }
    EXPECT_EQ(got, want);
    // Fatal, because once array and model differ, each later step would only repeat the failure.
    ASSERT_TRUE(SameFrames(x.Frames(), model));
  }
  for (IFrame_Qz* h : held) h->Release();
  for (IUnknown* u : sources) u->Release();
  stranger->Release();
}

TEST(FrameArray, QueriesAndCounts) {
  long const live = OIIdentity::LiveCount();
  FrameArrayOI* oi = new FrameArrayOI;
  // The object starts without a reference, and the refused query below must not add one: the first
  // success brings the count to 1.
  EXPECT_EQ(oi->GetRefCount(), 0u);
  void* p = nullptr;
  EXPECT_EQ(oi->QueryInterface(IID_IFrameArray_Qz, nullptr), kHrParamNotOptional);
  ASSERT_EQ(oi->QueryInterface(IID_IUnknown, &p), S_OK);
  EXPECT_EQ(oi->GetRefCount(), 1u);
  auto* a = static_cast<IFrameArray_Qz*>(p);
  void* q = nullptr;
  EXPECT_EQ(a->QueryInterface(IID_IFrameArray_Qz, &q), S_OK);
  EXPECT_EQ(q, p);
  EXPECT_EQ(oi->GetRefCount(), 2u);
  EXPECT_EQ(a->AddRef(), 3u);
  EXPECT_EQ(a->Release(), 2u);
  // Gives back the reference of the second query, so the count is 1 again before the next loop.
  static_cast<IUnknown*>(q)->Release();
  // These two identifiers are answered without counting, so the pointer received must not be
  // released.
  for (GUID const& iid : {IID_ObjectPointer_Qz, IID_OIIdentity_Qz}) {
    EXPECT_EQ(a->QueryInterface(iid, &q), S_OK);
    EXPECT_EQ(oi->GetRefCount(), 1u);
  }
  a->QueryInterface(IID_ObjectPointer_Qz, &q);
  EXPECT_EQ(q, static_cast<void*>(oi));
  for (GUID const& iid : {IID_IFrame, IID_IFrame_Qz, IID_ITypeBasic, IID_IObject_Wb}) {
    // A pointer that is not null is put in first, so the check shows that a failed query really
    // clears its output.
    q = &q;
    EXPECT_EQ(a->QueryInterface(iid, &q), E_NOINTERFACE);
    EXPECT_EQ(q, nullptr);
  }
  EXPECT_EQ(a->QueryInterface(IID_IUnknown, nullptr), kHrParamNotOptional);
  // The base's generic operations answer nothing.
  EXPECT_EQ(oi->IsSame(oi, nullptr), eThreeStateCannot);
  EXPECT_EQ(oi->Clone(), nullptr);
  EXPECT_EQ(a->Release(), 0u);
  EXPECT_EQ(OIIdentity::LiveCount(), live);
}

TEST(FrameArray, CopyAndAssignmentCopyEveryFrame) {
  Array x;
  x.a->SetCount(2);
  x.oi->GetAt(1)->SetOrigin(3, 0, 0);
  // This copy lives on the stack with a count of zero, so it must not be handed to code that would
  // take and release references.
  FrameArrayOI y(*x.oi);
  EXPECT_EQ(y.GetRefCount(), 0u);
  ASSERT_EQ(y.GetCount(), 2);
  // Different addresses show that the frames themselves were copied and are not shared.
  EXPECT_NE(y.GetAt(1), x.oi->GetAt(1));
  EXPECT_EQ(y.GetAt(1)->origin.x, 3);
  FrameArrayOI z;
  z = y;
  FrameArrayOI& alias = z;
  // Assigns z to itself, which must not drop its frames before they are read.
  z = alias;
  ASSERT_EQ(z.GetCount(), 2);
  EXPECT_EQ(z.GetAt(1)->origin.x, 3);
  EXPECT_NE(z.GetAt(1), y.GetAt(1));
}

TEST(FrameArray, BadInputAnswersWithCodes) {
  Array x;
  x.a->SetCount(2);
  // A dummy value that is not null and is not followed; it serves to show that the refused GetItem
  // calls write null.
  IFrame_Qz* item = reinterpret_cast<IFrame_Qz*>(&x);
  struct Row {
    char const* why;
    HRESULT got, want;
  };
  // The calls run here, once and from top to bottom, while the table is being filled. They share
  // one array of two frames, so none of them may change it.
  const Row rows[] = {
      {"GetCount null", x.a->GetCount(nullptr), S_OK},
      {"SetCount -1", x.a->SetCount(-1), kHrParamNotOptional},
      {"SetCount INT_MIN", x.a->SetCount(INT_MIN), kHrParamNotOptional},
      {"SetCount beyond memory", x.a->SetCount(INT_MAX), E_OUTOFMEMORY},
      {"GetItem null", x.a->GetItem(0, nullptr), kHrParamNotOptional},
      {"GetItem -1", x.a->GetItem(-1, &item), kHrParamNotOptional},
      {"GetItem count", x.a->GetItem(2, &item), kHrParamNotOptional},
      {"SetItem null", x.a->SetItem(0, nullptr), kHrParamNotOptional},
      {"Append null", x.a->Append(nullptr), kHrParamNotOptional},
      {"Insert null", x.a->Insert(0, nullptr), kHrParamNotOptional},
      {"Insert at end", x.a->Insert(2, x.a), kHrParamNotOptional},
      {"RemoveAt -1", x.a->RemoveAt(-1), kHrParamNotOptional},
      {"RemoveAt count", x.a->RemoveAt(2), kHrParamNotOptional},
      {"RemoveAt INT_MAX", x.a->RemoveAt(INT_MAX), kHrParamNotOptional},
      {"CopyFrom null", x.a->CopyFrom(nullptr), kHrParamNotOptional},
      {"AppendArray null", x.a->AppendArray(nullptr), kHrParamNotOptional},
      {"InsertArray null", x.a->InsertArray(0, nullptr), kHrParamNotOptional},
      {"InsertArray at end", x.a->InsertArray(2, x.a), kHrParamNotOptional},
  };
  for (Row const& r : rows) EXPECT_EQ(r.got, r.want) << r.why;
  EXPECT_EQ(item, nullptr) << "a refused GetItem leaves its out null";
  // This also covers the SetCount that ran out of memory: a failed growth leaves the two frames in
  // place.
  EXPECT_EQ(x.oi->GetCount(), 2) << "the array as it was";
}

// Slot order: each slot called through the raw table on one array and by name on a twin.
TEST(FrameArray, SlotsInOrder) {
  using I = IFrameArray_Qz;
  struct Row {
    int slot;
    // With raw set the call goes through the slot number, otherwise through the method's name. All
    // rows share one signature and ignore what they do not need.
    std::function<HRESULT(I*, IUnknown* frame, LONG* out, IFrame_Qz** item, bool raw)> call;
  };
  const Row rows[] = {
      {3, [](I* a, IUnknown*, LONG* c, IFrame_Qz**,
             bool raw) { return raw ? Slot(a, 3, c) : a->GetCount(c); }},
      {4, [](I* a, IUnknown*, LONG*, IFrame_Qz**,
             bool raw) { return raw ? Slot(a, 4, 5) : a->SetCount(5); }},
      {5, [](I* a, IUnknown*, LONG*, IFrame_Qz** it,
             bool raw) { return raw ? Slot(a, 5, 1, it) : a->GetItem(1, it); }},
      {6, [](I* a, IUnknown* f, LONG*, IFrame_Qz**,
             bool raw) { return raw ? Slot(a, 6, 1, f) : a->SetItem(1, f); }},
      {7, [](I* a, IUnknown* f, LONG*, IFrame_Qz**,
             bool raw) { return raw ? Slot(a, 7, f) : a->Append(f); }},
      {8, [](I* a, IUnknown* f, LONG*, IFrame_Qz**,
             bool raw) { return raw ? Slot(a, 8, 0, f) : a->Insert(0, f); }},
      {9, [](I* a, IUnknown*, LONG*, IFrame_Qz**,
             bool raw) { return raw ? Slot(a, 9, 0) : a->RemoveAt(0); }},
      {10, [](I* a, IUnknown*, LONG*, IFrame_Qz**,
              bool raw) { return raw ? Slot(a, 10) : a->RemoveAll(); }},
      {11,
       [](I* a, IUnknown*, LONG*, IFrame_Qz**, bool raw) {
         FrameArrayOI* other = new FrameArrayOI;
         void* p = nullptr;
         other->QueryInterface(IID_IUnknown, &p);
         // The source has one frame and the target three, so the copy visibly changes the count.
         static_cast<I*>(p)->SetCount(1);
         HRESULT hr =
             raw ? Slot(a, 11, static_cast<IUnknown*>(p)) : a->CopyFrom(static_cast<IUnknown*>(p));
         // Frees the source at once, which is allowed because the target has its own copies.
         static_cast<IUnknown*>(p)->Release();
         return hr;
       }},
      {12,
       [](I* a, IUnknown*, LONG*, IFrame_Qz**, bool raw) {
         // The array serves as its own source and goes from three frames to six. The cast spells
         // out the argument type for the raw call, where no declaration is there to convert it.
         return raw ? Slot(a, 12, static_cast<IUnknown*>(a)) : a->AppendArray(a);
       }},
      {13,
       [](I* a, IUnknown*, LONG*, IFrame_Qz**, bool raw) {
         // The origins 0, 1, 2 become 0, 0, 1, 2, 1, 2.
         return raw ? Slot(a, 13, 1, static_cast<IUnknown*>(a)) : a->InsertArray(1, a);
       }},
  };
  // Slots 3 to 13 make eleven rows; 0 to 2 belong to IUnknown. The loop below also checks that no
  // number is skipped or repeated.
  ASSERT_EQ(sizeof rows / sizeof rows[0], 11u);
  for (int k = 0; k < 11; ++k) {
    Row const& r = rows[k];
    ASSERT_EQ(r.slot, k + 3);
    SCOPED_TRACE(r.slot);
    // Fresh twins for each slot, so no row depends on what an earlier one did.
    Array named, raw;
    IUnknown* f = NewFrame(4, 5, 6);
    for (Array* x : {&named, &raw}) {
      x->a->SetCount(3);
      // Origins 0, 1 and 2 make it visible which element was removed, replaced or moved.
      for (int i = 0; i < 3; ++i) x->oi->GetAt(i)->SetOrigin(i, 0, 0);
    }
    LONG cn = -1, cr = -1;
    IFrame_Qz *in = nullptr, *ir = nullptr;
    const std::vector<Frame> before = named.Frames();
    EXPECT_EQ(r.call(named.a, f, &cn, &in, false), r.call(raw.a, f, &cr, &ir, true));
    EXPECT_TRUE(SameFrames(named.Frames(), raw.Frames()));
    EXPECT_EQ(cn, cr);
    // The interfaces belong to different arrays, so their addresses cannot match; just their
    // presence is compared.
    EXPECT_EQ(in != nullptr, ir != nullptr);
    // Two calls that both did nothing would agree as well. GetCount shows in cn, GetItem in the
    // interface, and the other slots in the frames.
    bool const changed = !SameFrames(named.Frames(), before) || cn != -1 || in != nullptr;
    EXPECT_TRUE(changed) << "the slot shows no effect";
    if (in) in->Release();
    if (ir) ir->Release();
    f->Release();
  }
}

}  // namespace
