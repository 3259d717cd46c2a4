// DistContext: defaults, where the points go (local slots, caller pointers, after Swap), how
// contexts copy, merge and compare, and the closer-than queries.
#include <gtest/gtest.h>

#include <cmath>

#include <zumbra/lines.h>

using Qz::DistContext;
using Qz::SMat;

TEST(DistContextSlots, Defaults) {
  DistContext c;
  EXPECT_EQ(c.m_nTag, 0xFFFF);
  EXPECT_EQ(c.m_nTag2, 0);
  EXPECT_EQ(c.m_dTol, 1e-10);
  EXPECT_EQ(c.m_dCloserThan, -1.0);
  EXPECT_EQ(c.m_dMinDist, 1e307);
  EXPECT_EQ(c.m_dParam, -1.0);
  EXPECT_EQ(c.m_nBranch, 0);
  EXPECT_EQ(c.m_nIndex1, -1);
  EXPECT_EQ(c.m_nIndex2, -1);
  EXPECT_FALSE(c.m_bOneRange);
  EXPECT_FALSE(c.m_bAux);
  EXPECT_FALSE(c.IsNeedPoints());
  EXPECT_FALSE(c.IsValid());
  EXPECT_FALSE(c.IsOperCloser());
  // With no closer-than distance set, IsCloserD hands back the minimum distance itself, here its
  // large starting value.
  EXPECT_EQ(c.IsCloserD(), 1e307);
  // Pt names the slot a point would use even while its pointer is null. The points start at slots
  // 0 and 2 because each slot has a partner beside it.
  EXPECT_EQ(c.Pt(true), &c.m_aLocal[0]);
  EXPECT_EQ(c.Pt(false), &c.m_aLocal[2]);
  EXPECT_EQ(c.m_pPt1, nullptr) << "Pt does not set the pointer";
}

TEST(DistContextSlots, NeedFlagsAndSwap) {
  DistContext c(true, false);
  EXPECT_EQ(c.GetInd(true), 0);
  // The second pointer is null here and still reads as index 2; index 0 is reported for a pointer
  // that really sits at slot 0.
  EXPECT_EQ(c.GetInd(false), 2);
  EXPECT_TRUE(c.IsLocal(true));
  EXPECT_FALSE(c.IsLocal(false));
  EXPECT_TRUE(c.IsNeedPoints());
  EXPECT_TRUE(c.IsValid());
  // Swap exchanges the pointers and leaves the slots where they are, so the second point now uses
  // slot 0 and the first has no storage.
  c.Swap();
  EXPECT_EQ(c.GetInd(false), 0);
  EXPECT_EQ(c.m_pPt1, nullptr);

  // After the swap the second pointer holds slot 0: the first point must not land there
  // too, or writing the first would overwrite the second.
  EXPECT_EQ(c.Pt(true), &c.m_aLocal[2]);
  c.SetNeed(true);
  EXPECT_EQ(c.m_pPt1, &c.m_aLocal[2]);
  *c.Pt(false) = SMat(1, 2, 3);
  *c.Pt(true) = SMat(4, 5, 6);
  EXPECT_EQ(c.m_pPt2->x, 1);
  EXPECT_EQ(c.m_pPt1->x, 4);
  EXPECT_TRUE(c.IsValid());

  DistContext d(false, true);
  d.Swap();  // first at slot 2
  // The first pointer already holds slot 2, so the second is given the free slot 0, the reverse of
  // the usual layout.
  d.SetNeed(true, true);
  EXPECT_EQ(d.m_pPt1, &d.m_aLocal[2]) << "a set pointer is never changed";
  EXPECT_EQ(d.m_pPt2, &d.m_aLocal[0]);

  SMat mine;
  DistContext e;
  e.m_pPt1 = &mine;
  e.SetNeed(true, true);
  EXPECT_EQ(e.m_pPt1, &mine);
  EXPECT_EQ(e.m_pPt2, &e.m_aLocal[2]);
  // Local means pointing into the context's own slots; a caller's pointer does not count, and
  // SetNeed leaves it in place.
  EXPECT_FALSE(e.IsLocal(true));
  EXPECT_EQ(e.GetInd(true), 2) << "a caller's pointer is not slot 0";
}

TEST(DistContextCopy, LocalSlotsAndCallerPointers) {
  SMat mine(7, 7, 7);
  DistContext src(true, false);
  src.m_pPt2 = &mine;
  src.m_aLocal[0] = SMat(1, 0, 0);
  src.m_aLocal[1] = SMat(2, 0, 0);
  src.m_aLocal[2] = SMat(3, 0, 0);
  src.m_nTag = 5;
  src.m_nIndex1 = 8;
  src.m_dMinDist = 0.25;

  // A pointer into the source's own slots must be redirected to the same slot of the copy, or it
  // would dangle once the source is gone. A caller's pointer is copied unchanged, so both contexts
  // then write to the same point.
  DistContext copy(src);
  EXPECT_EQ(copy.m_pPt1, &copy.m_aLocal[0]) << "its own slot, not the source's";
  EXPECT_EQ(copy.m_aLocal[0].x, 1);
  EXPECT_EQ(copy.m_aLocal[1].x, 2) << "the slot's partner comes along";
  EXPECT_EQ(copy.m_aLocal[2].x, 0) << "the other pair is left";
  EXPECT_EQ(copy.m_pPt2, &mine);
  EXPECT_EQ(copy.m_nTag, 5);
  EXPECT_EQ(copy.m_nIndex1, 8);
  EXPECT_EQ(copy.m_dMinDist, 0.25);
  // Equality includes the pointers, so contexts that use local slots differ even when all their
  // results agree.
  EXPECT_FALSE(copy == src) << "each uses its own storage";

  // After a swap the local pointer sits at slot 0 as the second point.
  DistContext swapped(true, false);
  swapped.Swap();
  swapped.m_aLocal[0] = SMat(9, 9, 9);
  // Goes through assignment rather than the copy constructor, which must redirect the pointers in
  // the same way, even in swapped order.
  DistContext c2;
  c2 = swapped;
  EXPECT_EQ(c2.m_pPt2, &c2.m_aLocal[0]);
  EXPECT_EQ(c2.m_pPt1, nullptr);
  EXPECT_EQ(c2.m_aLocal[0].x, 9);

  DistContext shared;
  shared.m_pPt1 = &mine;
  shared.m_dParam = 3;
  DistContext c3(shared);
  EXPECT_TRUE(c3 == shared) << "no local storage in use";
  c3.m_nIndex2 = 4;
  EXPECT_TRUE(c3 == shared) << "indices are not compared";
  c3.m_bAux = true;
  EXPECT_FALSE(c3 == shared);

  DistContext nan;
  nan.m_dParam = std::nan("");
  EXPECT_FALSE(nan == nan) << "exact comparison: NaN is never equal";
}

TEST(DistContextMerge, ResultsInsertAndUpdate) {
  SMat a, b;
  DistContext into;
  // Results have to arrive in a and b through these pointers: merging copies point values and must
  // not adopt the other context's pointers, which lead into its own slots.
  into.m_pPt1 = &a;
  into.m_pPt2 = &b;
  into.m_nTag = 1;
  into.m_dMinDist = 2;

  DistContext from(true, true);
  *from.m_pPt1 = SMat(1, 1, 1);
  *from.m_pPt2 = SMat(2, 2, 2);
  from.m_dMinDist = 1;
  from.m_nBranch = 1;
  from.m_dParam = 0.5;
  from.m_bOneRange = true;
  from.m_bAux = true;
  from.m_nTag = 9;

  // Insert takes the other result because 1 is less than 2, and returns true to say so. Distance,
  // points, branch, parameter and the one-range flag travel; tag and aux flag do not.
  EXPECT_TRUE(into.Insert(from));
  EXPECT_EQ(into.m_dMinDist, 1);
  EXPECT_EQ(a.x, 1);
  EXPECT_EQ(b.x, 2);
  EXPECT_EQ(into.m_nBranch, 1);
  EXPECT_EQ(into.m_dParam, 0.5);
  EXPECT_TRUE(into.m_bOneRange);
  EXPECT_FALSE(into.m_bAux) << "not a result";
  EXPECT_EQ(into.m_nTag, 1);
  EXPECT_EQ(into.m_pPt1, &a) << "the pointers stay";

  // The branch is changed first so that a tie wrongly accepted would be visible in the next check.
  from.m_nBranch = 0;
  EXPECT_FALSE(into.Insert(from)) << "a tie keeps this context's result";
  EXPECT_EQ(into.m_nBranch, 1);

  SMat p(5, 0, 0), q(6, 0, 0);
  into.Update(p, q, 1);
  EXPECT_EQ(a.x, 1) << "an equal distance changes nothing";
  into.Update(p, q, 0.5);
  EXPECT_EQ(a.x, 5);
  EXPECT_EQ(b.x, 6);
  EXPECT_EQ(into.m_dMinDist, 0.5);

  // The starting minimum of 1e307 lets the first real distance win. Both pointers are null, so
  // Update must skip the points instead of writing through them.
  DistContext none;
  none.Update(p, q, 0.1);
  EXPECT_EQ(none.m_dMinDist, 0.1) << "points dropped where none are wanted";
  EXPECT_EQ(none.m_aLocal[0].x, 0);

  // Only where both contexts have a pointer do points move.
  DistContext half(true, false);
  // CopyResults compares no distances. The second point is wanted by the source alone, so slot 2
  // keeps its zeros.
  half.CopyResults(from);
  EXPECT_EQ(half.m_aLocal[0].x, 1);
  EXPECT_EQ(half.m_aLocal[2].x, 0);
}

TEST(DistContextCloser, Queries) {
  DistContext c(0.5);
  EXPECT_TRUE(c.IsOperCloser());
  EXPECT_EQ(c.m_pPt1, nullptr);
  // The answer is false at 0.3, already under the 0.5 asked for, and true at 0.7. Read it as the
  // limit not being met yet, whatever the name suggests.
  c.m_dMinDist = 0.3;
  EXPECT_FALSE(c.IsCloser());
  // In closer-than mode the distance is replaced by a marker: -1e306 when the limit is met, 1e306
  // when it is not. A minimum of -1e307 lies beyond the markers and comes back as it is.
  EXPECT_EQ(c.IsCloserD(), -1e306);
  c.m_dMinDist = 0.7;
  EXPECT_TRUE(c.IsCloser());
  EXPECT_EQ(c.IsCloserD(), 1e306);
  c.m_dMinDist = -1e307;
  EXPECT_EQ(c.IsCloserD(), -1e307);
  // A limit of 1e-10 is too small to switch the query on, just like the default of -1.
  EXPECT_FALSE(DistContext(1e-10).IsOperCloser());

  // Construct returns a used context to its defaults, so the limit of 0.5 and the last minimum
  // must not carry over into its next use.
  c.Construct();
  EXPECT_EQ(c.m_dCloserThan, -1.0);
  EXPECT_EQ(c.m_dMinDist, 1e307);
}
