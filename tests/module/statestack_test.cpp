// The shared state stack over a plain record with no owner pointer: the form a class uses
// whose history is a few doubles of its own rather than copies of itself.
#include <gtest/gtest.h>

#include <zumbra/module/statestack.h>

namespace {

struct Triple {
  double v[3] = {0, 0, 0};
};

struct Holder {
  Triple cur;
  Qz::internal::StateStack<Triple> stack;
  // The stack does not know how to save a Holder: it hands over a slot and the callback copies cur
  // into it. Pop works the other way round. The null argument stands for the absent owner.
  void Push() {
    stack.Push(nullptr, [this](Triple& slot) { slot = cur; });
  }
  bool Pop() {
    return stack.Pop([this](Triple const& saved) { cur = saved; });
  }
  bool Same(Triple const& t) const {
    return t.v[0] == cur.v[0] && t.v[1] == cur.v[1] && t.v[2] == cur.v[2];
  }
};

TEST(StateStack, GrowsByDoublingAndRestoresInReverse) {
  Holder h;
  EXPECT_EQ(h.stack.Size(), -1);
  // Size is the capacity, not the number of entries, and is -1 before the first push. The fourth
  // push fits into 4, the fifth doubles it to 8.
  int const expected[] = {1, 2, 4, 4, 8};
  for (int k = 0; k < 5; ++k) {
    h.cur.v[0] = k;
    h.Push();
    EXPECT_EQ(h.stack.Size(), expected[k]) << "after push " << k + 1;
  }
  for (int k = 4; k >= 0; --k) {
    // Spoiling the current value first proves that Pop itself brought k back.
    h.cur.v[0] = -1;
    ASSERT_TRUE(h.Pop());
    EXPECT_EQ(h.cur.v[0], k);
  }
  EXPECT_FALSE(h.Pop());
  EXPECT_EQ(h.stack.Size(), 8);
}

TEST(StateStack, DiscardAndPopDifferentCompareWithTheCurrentState) {
  Holder h;
  h.cur.v[1] = 2;
  h.Push();
  auto same = [&h](Triple const& t) { return h.Same(t); };
  auto restore = [&h](Triple const& t) { h.cur = t; };
  EXPECT_FALSE(h.stack.PopDifferent(same, restore));  // equal: kept
  EXPECT_EQ(h.stack.Count(), 1);
  h.cur.v[1] = 3;
  EXPECT_TRUE(h.stack.PopDifferent(same, restore));
  EXPECT_EQ(h.cur.v[1], 2);
  EXPECT_EQ(h.stack.Count(), 0);
  h.Push();
  h.cur.v[2] = 1;
  // The saved state has v[2] = 0 and the current one 1, so they differ and the entry is dropped.
  // The second call fails because the stack is empty.
  EXPECT_TRUE(h.stack.Discard(same));
  EXPECT_EQ(h.cur.v[2], 1);  // discarding restores nothing
  EXPECT_FALSE(h.stack.Discard(same));
}

TEST(StateStack, CopiesStartEmptyAndAssignmentKeepsTheTarget) {
  Holder a;
  a.Push();
  a.Push();
  Holder b(a);
  EXPECT_EQ(b.stack.Count(), 0);
  EXPECT_EQ(b.stack.Size(), -1);
  Holder c;
  c.Push();
  // Assignment copies cur but leaves the target's own history alone: one entry, not the two of a.
  c = a;
  EXPECT_EQ(c.stack.Count(), 1);
  EXPECT_EQ(c.stack.Size(), 1);
}

TEST(StateStack, AttachKeepsWhatFitsAndANegativeInitialSizeAttachesNothing) {
  Holder h;
  h.stack.SetInitialSize(-3);
  // A negative size asks for the initial size, and -3 counts as 0. The stack is then attached with
  // no room, which differs from the unattached -1.
  h.stack.Attach(nullptr, -1);
  EXPECT_EQ(h.stack.Size(), 0);
  h.Push();  // a zero capacity grows to one
  h.Push();
  EXPECT_EQ(h.stack.Size(), 2);
  // Shrinking to 1 drops one of the two entries; an index outside the remaining ones gives null.
  h.stack.Attach(nullptr, 1);
  EXPECT_EQ(h.stack.Count(), 1);
  EXPECT_EQ(h.stack.Get(0)->v[0], 0);
  EXPECT_EQ(h.stack.Get(1), nullptr);
  EXPECT_EQ(h.stack.Get(-1), nullptr);
}

}  // namespace
