// The point-array wrapper: IPointArray_Qz against a std::vector model under random sequences
// of every method with valid and invalid indices, the documented cases, ownership, and bad
// input answered by codes (nothing raised, the array unchanged).
#include <climits>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include <zumbra/interfaces.h>
#include <zumbra/lines/pointarray.h>

#include "interfaces/oi_testutil.h"

using namespace Qz;

namespace {

// A point-array wrapper owning its array, held through IPointArray_Qz.
struct Arr {
  // QueryInterface takes the only reference, so the Release in the destructor deletes the wrapper
  // and, when own is true, the array with it. With own false there is no array: GetArray() gives
  // null, and pts() must not be called.
  explicit Arr(bool own = true) : oi(new PointArrayOI(own)) {
    void* q = nullptr;
    oi->QueryInterface(IID_IPointArray_Qz, &q);
    a = static_cast<IPointArray_Qz*>(q);
  }
  ~Arr() { a->Release(); }
  // A copy would release the same single reference a second time.
  Arr(Arr const&) = delete;
  Arr& operator=(Arr const&) = delete;
  PointArray& pts() const { return *oi->GetArray(); }
  PointArrayOI* oi;
  IPointArray_Qz* a;
};

using Model = std::vector<SMat>;

::testing::AssertionResult Same(PointArray const& got, Model const& want) {
  // The counts are compared first, so the loop below never reads m_points past its end.
  // Coordinates are compared without a tolerance, because both sides store and move the values
  // they were given and compute nothing.
  if (got.GetSize() != static_cast<std::int64_t>(want.size()))
    return ::testing::AssertionFailure() << "count " << got.GetSize() << ", model " << want.size();
  for (size_t i = 0; i < want.size(); ++i) {
    SMat const& g = got.m_points[i];
    if (g.x != want[i].x || g.y != want[i].y || g.z != want[i].z)
      return ::testing::AssertionFailure()
             << "point " << i << " " << QzTest::Full(g) << ", model " << QzTest::Full(want[i]);
  }
  return ::testing::AssertionSuccess();
}

// The model's FindNear: the smallest i below count - 1 within tol (squared distances).
LONG ModelFindNear(Model const& m, SMat const& p, double tol) {
  // Writing i + 1 < size() keeps an empty model out of the loop, where size() - 1 would wrap round
  // to a huge unsigned number. The comparison is strict, so a point exactly tol away is not found.
  for (size_t i = 0; i + 1 < m.size(); ++i)
    if (m[i].DistSquare(p) < tol * tol) return static_cast<LONG>(i);
  return -1;
}

// The caller has to rule out a negative i, and what must not be m itself, since inserting a
// vector's own range into it is undefined. An empty source returns before the resize, so it adds
// no zero points either. Example: with 2 points, i = 4 and one new point, the model grows to 4
// with zeros at 2 and 3, then the new point lands at 4 and the count is 5.
void ModelInsert(Model& m, LONG i, Model const& what) {
  if (what.empty()) return;
  if (static_cast<size_t>(i) > m.size()) m.resize(i, SMat(0, 0, 0));
  m.insert(m.begin() + i, what.begin(), what.end());
}

TEST(PointArrayOI, RandomSequencesFollowTheModel) {
  QzTest::Rng rng(2103);
  Arr x, other;
  Model m, mo;
  auto point = [&] {
    // Few distinct values, so that FindNear finds something now and then.
    return SMat(rng.Pick(4), rng.Pick(3), rng.Coin() ? 0.5 : -1);
  };
  // Of the six draws, one gives a negative index, one the count or slightly more, one an extreme,
  // and the other three an index inside the array. For an empty array those three give 0, which
  // equals the count and so is past the end.
  auto index = [&](size_t count) -> LONG {
    switch (rng.Pick(6)) {
      case 0:
        return -1 - rng.Pick(3);
      case 1:
        return static_cast<LONG>(count) + rng.Pick(3);
      case 2:
        return rng.Coin() ? INT_MIN : INT_MAX;
      default:
        return count ? rng.Pick(static_cast<int>(count)) : 0;
    }
  };
  for (int step = 0; step < 4000; ++step) {
    int const op = rng.Pick(15);
    SCOPED_TRACE("step " + std::to_string(step) + " op " + std::to_string(op));
    const SMat p = point();
    const HvPoint hp{p.x, p.y, p.z};
    const LONG i = index(m.size());
    // The sign is tested first, because a negative index cast to size_t would become a very large
    // one. An index equal to the count is not inside: GetAt and RemoveAt refuse it, while
    // inserting there appends.
    bool const inside = i >= 0 && static_cast<size_t>(i) < m.size();
    // Indices far beyond the array would ask for more than memory holds: the model keeps
    // them to growth of a few points.
    bool const near = i >= 0 && static_cast<size_t>(i) <= m.size() + 3;
    // Both codes start as S_OK, so an operation that is skipped in this step still compares equal.
    HRESULT hr = S_OK, want = S_OK;
    switch (op) {
      case 0: {
        // No count can be -7, so a GetCount that writes nothing is noticed.
        LONG n = -7;
        hr = x.a->GetCount(&n);
        EXPECT_EQ(n, static_cast<LONG>(m.size()));
        break;
      }
      case 1: {
        // The first form moves the count by -3 to +1 and goes below zero when few points are left:
        // 1 point and a draw of 0 give -2. The second sets a count of 0 to 3, whatever the size
        // was.
        const LONG n = rng.Coin() ? static_cast<LONG>(m.size()) + rng.Pick(5) - 3 : rng.Pick(4);
        hr = x.a->SetCount(n);
        if (n < 0) {
          want = kHrBadIndex;
        } else {
          m.resize(n, SMat(0, 0, 0));
        }
        break;
      }
      case 2: {
        // point() never produces a coordinate of 7, so the value shows whether a refused GetAt has
        // written to out.
        HvPoint out{7, 7, 7};
        hr = x.a->GetAt(i, &out);
        if (inside) {
          EXPECT_TRUE(out.x == m[i].x && out.y == m[i].y && out.z == m[i].z);
        } else {
          want = kHrBadIndex;
          EXPECT_EQ(out.x, 7);
        }
        break;
      }
      case 3:
      case 4:
        // Just the far positive indices are skipped. Negative ones, INT_MIN included, still go to
        // the wrapper and must be refused.
        if (i >= 0 && !near) break;
        hr = op == 3 ? x.a->SetAtGrow(i, &hp) : x.a->SetAtGrowXYZ(i, p.x, p.y, p.z);
        if (i < 0) {
          want = kHrBadIndex;
        } else {
          // Setting beyond the end grows the array to i + 1, not to i as inserting does first.
          // With 2 points and i = 4 the count becomes 5, points 2 and 3 are zero and point 4 is p.
          if (static_cast<size_t>(i) >= m.size()) m.resize(i + 1, SMat(0, 0, 0));
          m[i] = p;
        }
        break;
      case 5:
        hr = rng.Coin() ? x.a->Add(&hp) : x.a->AddXYZ(p.x, p.y, p.z);
        m.push_back(p);
        break;
      case 6:
        if (i >= 0 && !near) break;
        hr = x.a->InsertAt(i, &hp);
        if (i < 0) {
          want = kHrBadIndex;
        } else {
          ModelInsert(m, i, {p});
        }
        break;
      case 7:
        hr = x.a->RemoveAt(i);
        if (inside) {
          m.erase(m.begin() + i);
        } else {
          want = kHrBadIndex;
        }
        break;
      case 8:
        if (rng.Pick(8) == 0) {
          hr = x.a->RemoveAll();
          m.clear();
        }
        break;
      case 9: {
        // -9 is neither an index nor the -1 of a failed search. Tolerance 0.1 finds just an equal
        // point; 1.2 also finds a drawn point one step away in x or y (1 < 1.44), but not one that
        // differs by 1.5 in z (2.25).
        LONG found = -9;
        double const tol = rng.Coin() ? 0.1 : 1.2;
        hr = x.a->FindNear(&hp, tol, &found);
        EXPECT_EQ(found, ModelFindNear(m, p, tol));
        break;
      }
      case 10: {
        // The other array changes by its own methods, so that the sources vary.
        hr = other.a->AddXYZ(p.x, p.y, p.z);
        mo.push_back(p);
        if (rng.Pick(4) == 0) {
          other.a->RemoveAll();
          mo.clear();
        }
        break;
      }
      case 11: {
        // From itself, or from an empty other: unchanged.
        bool const self = rng.Pick(3) == 0;
        hr = x.a->CopyFrom(self ? x.a : other.a);
        if (!self && !mo.empty()) m = mo;
        break;
      }
      case 12: {
        bool const self = rng.Pick(3) == 0;
        hr = x.a->Append(self ? x.a : other.a);
        // Appending an array to itself is refused, while InsertArray in the next cases accepts
        // itself as the source.
        if (self) {
          want = kHrParamNotOptional;
        } else {
          m.insert(m.end(), mo.begin(), mo.end());
        }
        break;
      }
      case 13:
      case 14: {
        if (i >= 0 && !near) break;
        bool const self = op == 14;
        // The source is copied first, so that ModelInsert gets a vector separate from m even when
        // the array is inserted into itself.
        const Model source = self ? m : mo;
        hr = x.a->InsertArray(i, self ? x.a : other.a);
        if (i < 0) {
          want = kHrBadIndex;
        } else {
          ModelInsert(m, i, source);
        }
        break;
      }
    }
    // A wrong code lets the run go on, but wrong contents end it, because the later steps would
    // then differ as well. Comparing other too shows that serving as a source does not change it.
    EXPECT_EQ(hr, want);
    ASSERT_TRUE(Same(x.pts(), m));
    ASSERT_TRUE(Same(other.pts(), mo));
    // Inserting the array into itself doubles it, so the size has to be held down. Array and model
    // are cut to the same 20 points, or the next comparison would fail.
    if (m.size() > 200) {
      x.a->SetCount(20);
      m.resize(20);
    }
  }
}

TEST(PointArrayOI, FindNearCopyFromAndInsertingItself) {
  // FindNear: the first point closer than the tolerance, never the last one.
  Arr f;
  f.a->AddXYZ(0, 0, 0);
  f.a->AddXYZ(5, 5, 5);
  f.a->AddXYZ(9, 9, 9);
  LONG i = -5;
  // Each query lies 0.05 from one point: q0 from the first, q2 from the last, q1 from the middle
  // one. Tolerance 0.1 therefore gives 0, -1 and 1, and with 0.04 q1 finds nothing. A search
  // without a result still answers S_OK, so the -1 is its only sign.
  const HvPoint q0{0.05, 0, 0}, q2{9.05, 9, 9}, q1{5, 5, 5.05};
  EXPECT_EQ(f.a->FindNear(&q0, 0.1, &i), S_OK);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(f.a->FindNear(&q2, 0.1, &i), S_OK);
  EXPECT_EQ(i, -1);
  EXPECT_EQ(f.a->FindNear(&q1, 0.1, &i), S_OK);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(f.a->FindNear(&q1, 0.04, &i), S_OK);
  EXPECT_EQ(i, -1);
  EXPECT_EQ(f.a->FindNear(&q0, 0.1, nullptr), S_OK);
  // Fewer than two points: always -1.
  Arr one;
  one.a->AddXYZ(0, 0, 0);
  i = 5;
  // q0 is 0.05 from the single point and the tolerance is 1, so the -1 can only come from the
  // count.
  EXPECT_EQ(one.a->FindNear(&q0, 1, &i), S_OK);
  EXPECT_EQ(i, -1);
  // CopyFrom of an empty array leaves this one unchanged.
  Arr empty;
  EXPECT_EQ(f.a->CopyFrom(empty.a), S_OK);
  EXPECT_EQ(f.pts().GetSize(), 3);
  EXPECT_EQ(empty.a->CopyFrom(f.a), S_OK);
  EXPECT_TRUE(Same(empty.pts(), {SMat(0, 0, 0), SMat(5, 5, 5), SMat(9, 9, 9)}));
  // The array inserted into itself is read before it changes.
  EXPECT_EQ(f.a->InsertArray(1, f.a), S_OK);
  EXPECT_TRUE(Same(f.pts(), {SMat(0, 0, 0), SMat(0, 0, 0), SMat(5, 5, 5), SMat(9, 9, 9),
                             SMat(5, 5, 5), SMat(9, 9, 9)}));
  EXPECT_EQ(f.a->RemoveAll(), S_OK);
  EXPECT_EQ(f.pts().GetSize(), 0);
}

TEST(PointArrayOI, OwnershipStaysSingle) {
  // The wrappers on the stack count as live until the inner block closes, so the second count is
  // taken after it.
  long const live = OIIdentity::LiveCount();
  {
    // Declared before the stack wrappers that share it, so that it is destroyed after them.
    PointArray mine;
    mine.Add(1, 2, 3);
    // The count of a new wrapper starts at zero. QueryInterface raises it to one and the Release
    // below deletes the wrapper, after which neither caller nor a may be used.
    auto* caller = new PointArrayOI(&mine);
    EXPECT_FALSE(caller->GetOwn());
    void* q = nullptr;
    caller->QueryInterface(IID_IPointArray_Qz, &q);
    auto* a = static_cast<IPointArray_Qz*>(q);
    EXPECT_EQ(PointArrayOI::GetArr(a), &mine);
    EXPECT_EQ(PointArrayOI::GetArr(nullptr), nullptr);
    a->AddXYZ(4, 5, 6);
    EXPECT_EQ(a->Release(), 0u);
    EXPECT_EQ(mine.GetSize(), 2) << "the caller's array outlives the wrapper";

    // A copy of an owning wrapper owns a copy; of a caller's wrapper, shares the caller's.
    PointArrayOI owner(true);
    owner.GetArray()->Add(7, 8, 9);
    PointArrayOI copy(owner);
    EXPECT_TRUE(copy.GetOwn());
    EXPECT_NE(copy.GetArray(), owner.GetArray());
    EXPECT_EQ(copy.GetArray()->GetSize(), 1);
    EXPECT_EQ(copy.GetRefCount(), 0u);
    PointArrayOI shared(&mine), copyShared(shared);
    EXPECT_FALSE(copyShared.GetOwn());
    EXPECT_EQ(copyShared.GetArray(), &mine);
    // Assignment follows the same rule as copying and changes the ownership with it. Here
    // copyShared lets go of mine without freeing it and gets an array of its own; in the other
    // direction, copy = shared has to free the array that copy owned.
    copyShared = owner;
    EXPECT_TRUE(copyShared.GetOwn());
    EXPECT_NE(copyShared.GetArray(), owner.GetArray());
    copy = shared;
    EXPECT_FALSE(copy.GetOwn());
    EXPECT_EQ(copy.GetArray(), &mine);
    // Assigning a wrapper to itself must leave it with the array it had.
    PointArrayOI& alias = copy;
    copy = alias;
    EXPECT_EQ(copy.GetArray(), &mine);
    PointArrayOI none, noneOwned(false);
    EXPECT_EQ(none.GetArray(), nullptr);
    EXPECT_EQ(noneOwned.GetArray(), nullptr);
  }
  EXPECT_EQ(OIIdentity::LiveCount(), live);  // LeakSanitizer sees every owned array freed
}

TEST(PointArrayOI, BadInputAnswersWithCodesAndLeavesTheArray) {
  Arr x, other;
  x.a->AddXYZ(1, 2, 3);
  x.a->AddXYZ(4, 5, 6);
  other.a->AddXYZ(7, 8, 9);
  const Model before{SMat(1, 2, 3), SMat(4, 5, 6)};
  const HvPoint p{0, 0, 0};
  HvPoint out{};
  LONG n = 0;
  QzTest::ThrowingUnknown thrower;
  SMat foreignPoint(1, 1, 1);
  // This object answers the array identifier with a pointer to an SMat. Taking that at face value
  // would read a point as an array, which is why the rows expect E_UNEXPECTED.
  QzTest::ForeignObject foreign(IID_IPointArray_Qz, &foreignPoint);
  auto* frame = FrameOI::Create();
  // A missing array is reported before the arguments are looked at: GetCount(nullptr) answers S_OK
  // on x but E_UNEXPECTED here.
  Arr noArray(false);
  struct Row {
    char const* why;
    HRESULT got, want;
  };
  // The calls run while this table is built, in the order written, and are judged afterwards.
  // Index 2 is refused because it equals the count, so the rows rely on x keeping its two points.
  // In the beyond-memory rows SetAtGrow at INT_MAX would need INT_MAX + 1 points, a count that no
  // longer fits an int.
  const Row rows[] = {
      {"SetCount -1", x.a->SetCount(-1), kHrBadIndex},
      {"SetCount beyond memory", x.a->SetCount(INT_MAX), E_OUTOFMEMORY},
      {"GetAt -1", x.a->GetAt(-1, &out), kHrBadIndex},
      {"GetAt count", x.a->GetAt(2, &out), kHrBadIndex},
      {"GetAt null out", x.a->GetAt(1, nullptr), S_OK},
      {"SetAtGrow null", x.a->SetAtGrow(0, nullptr), kHrParamNotOptional},
      {"SetAtGrow -1", x.a->SetAtGrow(-1, &p), kHrBadIndex},
      {"SetAtGrow INT_MIN", x.a->SetAtGrow(INT_MIN, &p), kHrBadIndex},
      {"SetAtGrow beyond memory", x.a->SetAtGrow(INT_MAX, &p), E_OUTOFMEMORY},
      {"SetAtGrowXYZ -1", x.a->SetAtGrowXYZ(-1, 0, 0, 0), kHrBadIndex},
      {"SetAtGrowXYZ beyond memory", x.a->SetAtGrowXYZ(INT_MAX - 1, 0, 0, 0), E_OUTOFMEMORY},
      {"Add null", x.a->Add(nullptr), kHrParamNotOptional},
      {"InsertAt null", x.a->InsertAt(0, nullptr), kHrParamNotOptional},
      {"InsertAt -1", x.a->InsertAt(-1, &p), kHrBadIndex},
      {"InsertAt beyond memory", x.a->InsertAt(INT_MAX, &p), E_OUTOFMEMORY},
      {"RemoveAt -1", x.a->RemoveAt(-1), kHrBadIndex},
      {"RemoveAt count", x.a->RemoveAt(2), kHrBadIndex},
      {"RemoveAt INT_MAX", x.a->RemoveAt(INT_MAX), kHrBadIndex},
      {"FindNear null point", x.a->FindNear(nullptr, 1, &n), kHrParamNotOptional},
      {"FindNear null out", x.a->FindNear(nullptr, 1, nullptr), S_OK},
      {"FindNear NaN", x.a->FindNear(&p, std::nan(""), &n), S_OK},
      {"GetCount null", x.a->GetCount(nullptr), S_OK},
      {"CopyFrom null", x.a->CopyFrom(nullptr), kHrParamNotOptional},
      {"CopyFrom foreign", x.a->CopyFrom(&foreign), E_UNEXPECTED},
      {"CopyFrom frame", x.a->CopyFrom(frame), E_UNEXPECTED},
      {"CopyFrom no array", x.a->CopyFrom(noArray.a), E_UNEXPECTED},
      {"CopyFrom thrower", x.a->CopyFrom(&thrower), kHrParamNotOptional},
      {"Append null", x.a->Append(nullptr), kHrParamNotOptional},
      {"Append itself", x.a->Append(x.a), kHrParamNotOptional},
      {"Append frame", x.a->Append(frame), E_UNEXPECTED},
      {"InsertArray null", x.a->InsertArray(0, nullptr), kHrParamNotOptional},
      {"InsertArray -1", x.a->InsertArray(-1, other.a), kHrBadIndex},
      {"InsertArray beyond memory", x.a->InsertArray(INT_MAX, other.a), E_OUTOFMEMORY},
      {"InsertArray foreign", x.a->InsertArray(0, &foreign), E_UNEXPECTED},
      {"no array GetCount", noArray.a->GetCount(&n), E_UNEXPECTED},
      {"no array GetCount null", noArray.a->GetCount(nullptr), E_UNEXPECTED},
      {"no array SetCount", noArray.a->SetCount(1), E_UNEXPECTED},
      {"no array GetAt", noArray.a->GetAt(0, &out), E_UNEXPECTED},
      {"no array SetAtGrow", noArray.a->SetAtGrow(0, &p), E_UNEXPECTED},
      {"no array SetAtGrowXYZ", noArray.a->SetAtGrowXYZ(0, 0, 0, 0), E_UNEXPECTED},
      {"no array Add", noArray.a->Add(&p), E_UNEXPECTED},
      {"no array AddXYZ", noArray.a->AddXYZ(0, 0, 0), E_UNEXPECTED},
      {"no array InsertAt", noArray.a->InsertAt(0, &p), E_UNEXPECTED},
      {"no array RemoveAt", noArray.a->RemoveAt(0), E_UNEXPECTED},
      {"no array RemoveAll", noArray.a->RemoveAll(), E_UNEXPECTED},
      {"no array FindNear", noArray.a->FindNear(&p, 1, &n), E_UNEXPECTED},
      {"no array CopyFrom", noArray.a->CopyFrom(x.a), E_UNEXPECTED},
      {"no array Append", noArray.a->Append(x.a), E_UNEXPECTED},
      {"no array InsertArray", noArray.a->InsertArray(0, x.a), E_UNEXPECTED},
  };
  for (Row const& r : rows) EXPECT_EQ(r.got, r.want) << r.why;
  EXPECT_TRUE(Same(x.pts(), before));
  frame->Release();
  // None of the refused calls may have created an array on the way.
  EXPECT_EQ(noArray.oi->GetArray(), nullptr);
}

}  // namespace
