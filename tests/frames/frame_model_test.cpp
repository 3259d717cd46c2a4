// Frame: construction, the state stack, the axis rules, handedness, comparison and motions.
#include <gtest/gtest.h>

#include <cmath>

#include "common/testing.h"
#include <zumbra/frames/rotation.h>
#include <zumbra/linalg/mat.h>
#include <zumbra/linalg/matsq.h>
#include <zumbra/lines/ray.h>

#include "frames/frame_testutil.h"

using Qz::Frame;
using Qz::Mat;
using Qz::Ray;
using Qz::SMat;
using namespace frametest;

namespace {

// The triple product of the axes gives +1 for a right-handed orthonormal frame and -1 for a
// mirrored one. It is computed from the axes themselves, so it checks handedness independently of
// what GetOrientation reports.
double Det(Frame const& f) {
  return f.axes[0].MixProd(f.axes[1], f.axes[2]);
}

// Checks unit lengths and the three pairwise dot products against tol. A mirrored frame passes
// too, so tests that care about handedness check Det as well.
bool Orthonormal(Frame const& f, double tol = 1e-12) {
  for (int i = 0; i < 3; ++i)
    if (std::fabs(f.axes[i].Norm() - 1) > tol) return false;
  return std::fabs(f.axes[0].Prod(f.axes[1])) <= tol &&
         std::fabs(f.axes[1].Prod(f.axes[2])) <= tol && std::fabs(f.axes[2].Prod(f.axes[0])) <= tol;
}

// Stores the axes exactly as given, without normalising or orthogonalising, so that tests can
// start from zero, parallel or stretched axes.
Frame WithAxes(SMat a0, SMat a1, SMat a2, SMat o = SMat()) {
  Frame f;
  f.axes[0] = a0, f.axes[1] = a1, f.axes[2] = a2, f.origin = o;
  // Writing to the public axes leaves the time stamp alone. Without this call a handedness cached
  // for the default axes could still pass as current.
  f.SetModifiedNow();
  return f;
}

}  // namespace

// --- construction -------------------------------------------------------------------------

TEST(FrameConstruction, IdentityUnsetAndFromDirections) {
  Frame id;
  EXPECT_TRUE(id.IsIdentity());
  EXPECT_TRUE(id.IsValid());
  EXPECT_TRUE(id.GetOrientation());
  // A size of -1 means that no storage has been set up yet, which is distinct from storage that
  // exists but holds no states.
  EXPECT_EQ(id.GetStackSize(), -1);
  EXPECT_EQ(id.GetStackCount(), 0);

  // The cast selects the constructor that leaves all three axes zero. Such a frame is not valid
  // until its axes are set.
  Frame unset(static_cast<unsigned char>(0));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(unset.axes[i].IsZero(0));
  EXPECT_FALSE(unset.IsValid());

  // The direction has length 5, so axis 2 becomes (0, 3/5, 4/5). The other two axes are free,
  // hence the checks on orthonormality and determinant instead of exact values.
  Frame fromZ(SMat(0, 3, 4));
  EXPECT_VEC_NEAR(fromZ.axes[2], SMat(0, 0.6, 0.8), 1e-15);
  EXPECT_TRUE(Orthonormal(fromZ));
  EXPECT_NEAR(Det(fromZ), 1, 1e-12);

  Frame fromRay(Ray(1, 2, 3, 0, 0, -2));
  EXPECT_VEC_NEAR(fromRay.origin, SMat(1, 2, 3), 0);
  EXPECT_VEC_NEAR(fromRay.axes[2], SMat(0, 0, -1), 1e-15);
  EXPECT_TRUE(Orthonormal(fromRay));
  EXPECT_NEAR(Det(fromRay), 1, 1e-12);
}

TEST(FrameConstruction, CopiesTakeGeometryOnly) {
  RandomFrames rnd;
  Frame f = rnd.Next();
  // Two saved states on the source make the checks below meaningful: neither copying nor
  // assignment may carry them over.
  f.Push();
  f.Push();
  Frame copy(f);
  EXPECT_TRUE(copy == f);
  EXPECT_EQ(copy.GetStackCount(), 0);
  EXPECT_EQ(copy.GetStackSize(), -1);
  // The copy is stamped when it is made, so equal geometry does not imply equal stamps.
  EXPECT_GT(copy.GetTimeModified(), f.GetTimeModified());

  Frame target;
  target.Push();
  const auto before = target.GetTimeModified();
  target = f;
  EXPECT_TRUE(target == f);
  EXPECT_EQ(target.GetStackCount(), 1);  // the target's own history stays
  EXPECT_GT(target.GetTimeModified(), before);

  Frame axesOnly;
  axesOnly.SetOrigin(7, 8, 9);
  axesOnly.CopyOrientation(f);
  EXPECT_VEC_NEAR(axesOnly.origin, SMat(7, 8, 9), 0);
  for (int i = 0; i < 3; ++i) EXPECT_VEC_NEAR(axesOnly.axes[i], f.axes[i], 0);
}

// --- state stack --------------------------------------------------------------------------

TEST(FrameStack, CapacityDoublesFromOne) {
  Frame f;
  EXPECT_EQ(f.GetStackSize(), -1);
  // Storage grows on pushes 1, 2, 3 and 5. The fourth push fits into the capacity of 4 left by the
  // third, which is why 4 appears twice.
  const int expected[] = {1, 2, 4, 4, 8};
  for (int k = 0; k < 5; ++k) {
    // The x coordinate tags each state with its push number, so the order can be read back later.
    f.SetOrigin(k, 0, 0);
    f.Push();
    EXPECT_EQ(f.GetStackSize(), expected[k]) << "after push " << k + 1;
    EXPECT_EQ(f.GetStackCount(), k + 1);
  }
  // Saved states survive every growth, newest on top.
  for (int i = 0; i < 5; ++i) {
    // Index 0 is the newest state: after five pushes it holds x = 4, and index 4 holds x = 0. The
    // assertion stops the test before a null pointer is dereferenced.
    ASSERT_NE(f.GetState(i), nullptr);
    EXPECT_EQ(f.GetState(i)->origin.x, 4 - i);
  }
  EXPECT_EQ(f.GetState(5), nullptr);
  EXPECT_EQ(f.GetState(-1), nullptr);
  // Resetting forgets the saved states but keeps the storage, so the capacity stays at 8.
  f.ResetStack();
  EXPECT_EQ(f.GetStackCount(), 0);
  EXPECT_EQ(f.GetStackSize(), 8);
  EXPECT_EQ(f.GetState(0), nullptr);
}

TEST(FrameStack, PopRestoresGeometryAndStamp) {
  RandomFrames rnd;
  Frame f = rnd.Next();
  const Frame saved = f;
  // The stamp has to come from f itself, because the copy in saved received a newer one of its
  // own.
  const auto stamp = f.GetTimeModified();
  f.Push();
  f.Translate(1, 2, 3);
  f.Rotate(0.5, 2);
  EXPECT_NE(f.GetTimeModified(), stamp);
  f.Pop();
  EXPECT_TRUE(f == saved);
  // Pop brings back the saved stamp, not a fresh one, so a frame's stamp can move backwards.
  // Anything that caches by stamp has to allow for this.
  EXPECT_EQ(f.GetTimeModified(), stamp);
  EXPECT_EQ(f.GetStackCount(), 0);
  f.Pop();  // empty: nothing
  EXPECT_TRUE(f == saved);
}

// A growth moves the saved states as copies, stamped then: popped later, they come back with
// that stamp, newer than their own; the state pushed after the growth keeps its stamp.
TEST(FrameStack, GrowthRestampsTheStatesItMoves) {
  Frame f;
  std::uint32_t stamps[3];
  std::uint32_t beforeGrowth = 0;
  for (int k = 0; k < 3; ++k) {
    f.SetOrigin(k, k, k);
    stamps[k] = f.GetTimeModified();
    // Taken just before the growing push, so a state restamped during that growth must end up with
    // a larger value. States 0 and 1 are the ones moved; state 2 is stored afterwards.
    if (k == 2) beforeGrowth = Qz::GetStampNow();
    f.Push();  // the third push grows the storage from 2 to 4
  }
  ASSERT_EQ(f.GetStackSize(), 4);
  for (int k = 2; k >= 0; --k) {
    // Overwrites the origin before each pop, so the value checked next can only have come from the
    // stack.
    f.SetOrigin(-1, -1, -1);
    f.Pop();
    EXPECT_VEC_NEAR(f.origin, SMat(k, k, k), 0);
    if (k == 2)
      EXPECT_EQ(f.GetTimeModified(), stamps[k]);
    else
      EXPECT_GT(f.GetTimeModified(), beforeGrowth) << "state " << k;
  }
}

// PopDifferent restores and removes the top state if it differs from the frame, and otherwise
// leaves it on the stack. Discard removes the top state without restoring it and returns whether
// it differed. Both return false on an empty stack.
TEST(FrameStack, DiscardAndPopDifferent) {
  Frame f;
  f.Push();
  EXPECT_FALSE(f.PopDifferent());  // nothing changed: the state stays
  EXPECT_EQ(f.GetStackCount(), 1);
  EXPECT_FALSE(f.Discard());  // removed, it did not differ
  EXPECT_EQ(f.GetStackCount(), 0);
  EXPECT_FALSE(f.Discard());
  EXPECT_FALSE(f.PopDifferent());

  f.Push();
  f.SetOrigin(1, 0, 0);
  EXPECT_TRUE(f.Discard());
  EXPECT_VEC_NEAR(f.origin, SMat(1, 0, 0), 0);  // not restored

  // The frame is at x = 1 here, since Discard did not restore it. That is the state saved now and
  // the one PopDifferent returns to from x = 2.
  f.Push();
  f.SetOrigin(2, 0, 0);
  EXPECT_TRUE(f.PopDifferent());
  EXPECT_VEC_NEAR(f.origin, SMat(1, 0, 0), 0);
  EXPECT_EQ(f.GetStackCount(), 0);
}

TEST(FrameStack, AttachStackKeepsWhatFits) {
  Frame f;
  // Makes the first push allocate three places at once, where the default would go 1, 2, 4.
  f.SetInitialStackSize(3);
  for (int k = 0; k < 3; ++k) {
    f.SetOrigin(k, 0, 0);
    f.Push();
  }
  EXPECT_EQ(f.GetStackSize(), 3);
  // Shrinking to two places keeps the oldest states. Of x = 0, 1, 2 the newest is dropped, so the
  // top is now x = 1.
  f.AttachStack(2);
  EXPECT_EQ(f.GetStackSize(), 2);
  EXPECT_EQ(f.GetStackCount(), 2);
  EXPECT_EQ(f.GetState(0)->origin.x, 1);
  f.AttachStack(0);
  EXPECT_EQ(f.GetStackCount(), 0);
  // With the storage gone, growth starts again from one place; the initial size of 3 set earlier
  // no longer applies.
  f.Push();
  EXPECT_EQ(f.GetStackSize(), 1);
}

// A restored stamp can be older than the last handedness update; the cache must follow the
// restored axes or a later MakeValid mirrors the frame.
TEST(FrameStack, HandednessFollowsRestoredAxes) {
  // Both ways of restoring a state have to keep the cached handedness in step, so each gets its
  // own pass.
  for (bool popDifferent : {false, true}) {
    Frame f;
    ASSERT_TRUE(f.GetOrientation());
    f.Push();
    f.SwapOrientation();
    // This read also matters as a step: it refreshes the cached handedness after the swap, making
    // that update newer than the stamp about to be restored.
    EXPECT_FALSE(f.GetOrientation());
    if (popDifferent)
      EXPECT_TRUE(f.PopDifferent());
    else
      f.Pop();
    EXPECT_TRUE(f.GetOrientation()) << (popDifferent ? "PopDifferent" : "Pop");
    EXPECT_TRUE(f.MakeValid(0));
    EXPECT_TRUE(f == Frame()) << f.ToString();
  }
}

// --- access and the axis rules ------------------------------------------------------------

TEST(FrameAxes, SetAxisStampsOnlyOnChange) {
  Frame f;
  auto stamp = f.GetTimeModified();
  // Axis 0 already has this value, so the call succeeds without a new stamp and nothing derived
  // from the frame has to be recomputed.
  EXPECT_TRUE(f.SetAxis(0, SMat(1, 0, 0)));
  EXPECT_EQ(f.GetTimeModified(), stamp);
  EXPECT_TRUE(f.SetAxis(0, SMat(0, 2, 0)));
  EXPECT_VEC_NEAR(f.axes[0], SMat(0, 1, 0), 0);
  EXPECT_GT(f.GetTimeModified(), stamp);
  EXPECT_FALSE(f.SetAxis(3, SMat(1, 0, 0)));
  // A false result does not mean that nothing happened: with a valid index the short vector is
  // still written, whereas index 3 above is simply refused.
  EXPECT_FALSE(f.SetAxis(1, SMat(1e-11, 0, 0)));  // too short: stored as given
  EXPECT_VEC_NEAR(f.axes[1], SMat(1e-11, 0, 0), 0);
  stamp = f.GetTimeModified();
  // Axis 2 is already (0, 0, 1) and (0, 0, 3) normalises to the same vector, yet a new stamp is
  // expected. The length as given counts as a change here.
  EXPECT_TRUE(f.SetAxis(2, 0, 0, 3));
  EXPECT_GT(f.GetTimeModified(), stamp);
  EXPECT_FALSE(f.SetAxis(5, 0, 0, 1));
}

TEST(FrameAxes, InitRules) {
  // Axis first is kept, axis second is made orthogonal to it, and the remaining axis is rebuilt
  // with the requested handedness. The w fields are the expected axes; in the rows with ok false
  // they equal the input, because a failed Init must leave the axes alone.
  struct Row {
    const char* why;
    SMat a0, a1, a2;
    int first, second;
    bool rightHanded, ok;
    SMat w0, w1, w2;
  };
  const SMat X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1), O;
  // In the first row, (1, 1, 0) loses its part along X and becomes Y, and X x Y gives Z. With the
  // pair 1, 0 the plain product Y x X would give -Z, so the order of the pair has to be taken into
  // account for the handedness to come out as asked. In the row with length 2, the rebuilt axes
  // are still unit vectors.
  const Row rows[] = {
      {"second made orthogonal to first", X, SMat(1, 1, 0), O, 0, 1, true, true, X, Y, Z},
      {"pair out of cyclic order, right-handed", X, Y, O, 1, 0, true, true, X, Y, Z},
      {"pair out of cyclic order, left-handed", X, Y, O, 1, 0, false, true, X, Y, -Z},
      {"cyclic pair, left-handed", X, Y, Z, 0, 1, false, true, X, Y, -Z},
      {"first keeps its length", SMat(2, 0, 0), SMat(1, 1, 0), O, 0, 1, true, true, SMat(2, 0, 0),
       Y, Z},
      {"equal indices", X, Y, Z, 1, 1, true, false, X, Y, Z},
      {"parallel second", X, SMat(3, 0, 0), Z, 0, 1, true, false, X, SMat(3, 0, 0), Z},
  };
  for (const Row& r : rows) {
    Frame f = WithAxes(r.a0, r.a1, r.a2);
    EXPECT_EQ(f.Init(r.first, r.second, r.rightHanded), r.ok) << r.why;
    EXPECT_VEC_NEAR(f.axes[0], r.w0, 1e-15) << r.why;
    EXPECT_VEC_NEAR(f.axes[1], r.w1, 1e-15) << r.why;
    EXPECT_VEC_NEAR(f.axes[2], r.w2, 1e-15) << r.why;
  }

  // This overload replaces one axis by the product of the other two: (0, 2, 0) x (0, 0, 3) = (6,
  // 0, 0). The left-handed call negates it.
  Frame g = WithAxes(SMat(0, 0, 0), SMat(0, 2, 0), SMat(0, 0, 3));
  EXPECT_TRUE(g.Init(0, true));  // axis 1 x axis 2, not normalised
  EXPECT_VEC_NEAR(g.axes[0], SMat(6, 0, 0), 0);
  EXPECT_TRUE(g.Init(0, false));
  EXPECT_VEC_NEAR(g.axes[0], SMat(-6, 0, 0), 0);
  // Axes 1 and 2 are parallel, so their product is zero and gives no direction for axis 0.
  Frame h = WithAxes(SMat(), SMat(1, 0, 0), SMat(2, 0, 0));
  EXPECT_FALSE(h.Init(0, true));
}

TEST(FrameAxes, SetAxesFromVectors) {
  Frame f;
  f.SetOrigin(1, 1, 1);
  // k = -1 wraps to 2: axis 2 is rebuilt from v[0] and v[1].
  const SMat v[3] = {SMat(0, 2, 0), SMat(0, 1, 5), SMat(9, 9, 9)};
  // v[0] normalises to Y. v[1] = (0, 1, 5) loses its Y part and becomes Z, and Y x Z gives X for
  // axis 2. v[2] has no influence, and the origin stays as it was.
  EXPECT_TRUE(f.SetAxes(-1, v, true));
  EXPECT_VEC_NEAR(f.axes[0], SMat(0, 1, 0), 1e-15);
  EXPECT_VEC_NEAR(f.axes[1], SMat(0, 0, 1), 1e-15);
  EXPECT_VEC_NEAR(f.axes[2], SMat(1, 0, 0), 1e-15);
  EXPECT_VEC_NEAR(f.origin, SMat(1, 1, 1), 0);

  const Frame before = f;
  EXPECT_FALSE(f.SetAxes(0, SMat(1, 0, 0), 1, SMat(-2, 0, 0), true)) << "parallel";
  EXPECT_FALSE(f.SetAxes(0, SMat(), 1, SMat(0, 1, 0), true)) << "zero first";
  EXPECT_FALSE(f.SetAxes(1, SMat(1, 0, 0), 1, SMat(0, 1, 0), true)) << "same index";
  EXPECT_FALSE(f.SetAxes(0, SMat(1, 0, 0), 3, SMat(0, 1, 0), true)) << "index 3";
  // One comparison after all four refusals shows that each of them left both axes and origin
  // untouched.
  EXPECT_TRUE(f == before);

  EXPECT_TRUE(f.SetAxes(2, SMat(0, 0, 1), 0, SMat(1, 1, 0), false));
  EXPECT_LT(Det(f), 0);
  EXPECT_TRUE(Orthonormal(f));
}

TEST(FrameAxes, SetAxisRandIsAlwaysRightHanded) {
  RandomFrames rnd(7);
  for (int i = 0; i < 3; ++i) {
    // The value -1 names no preferred second axis. Passing i itself is also accepted and likewise
    // puts no demand on the other axes.
    for (int other : {-1, 0, 1, 2}) {
      Frame f = rnd.Next();
      SCOPED_TRACE("f " + f.ToString());
      // Has to be read before the call, which overwrites the axes. The guard avoids indexing with
      // -1.
      const SMat prior = other >= 0 ? f.axes[other] : SMat();
      // The factor 3 gives the vector a known length other than 1, so the check of axis i also
      // proves that it was normalised.
      const SMat v = 3 * rnd.Direction();
      ASSERT_TRUE(f.SetAxisRand(i, v, other));
      EXPECT_TRUE(Orthonormal(f)) << i << " " << other;
      EXPECT_NEAR(Det(f), 1, 1e-12) << i << " " << other;
      EXPECT_VEC_NEAR(f.axes[i], (1 / 3.0) * v, 1e-15);
      if (other >= 0 && other != i) {
        // The other axis is the old one with its component along v removed.
        SMat want = prior - prior.Prod(f.axes[i]) * f.axes[i];
        // Removing a component shortens the vector, so it must be brought back to unit length
        // before it is compared with an axis.
        want.Normalize(0);
        EXPECT_VEC_NEAR(f.axes[other], want, 1e-12) << i << " " << other;
      }
    }
  }
  // The other axis parallel to v: some orthogonal axis is chosen.
  Frame g;
  EXPECT_TRUE(g.SetAxisRand(2, SMat(1, 0, 0), 0));
  EXPECT_TRUE(Orthonormal(g));
  EXPECT_NEAR(Det(g), 1, 1e-12);
  Frame h;
  EXPECT_FALSE(h.SetAxisRand(0, SMat(1e-12, 0, 0), -1));
}

TEST(FrameAxes, SetOrientationLookAtAlign) {
  // The arguments are const: a skewed zDir is orthogonalised in a copy.
  const SMat x(2, 0, 0), z(1, 0, 1);
  Frame f;
  // The first vector sets the direction of axis 0. Its part is removed from the second: (1, 0, 1)
  // becomes (0, 0, 1), which serves as axis 2.
  EXPECT_TRUE(f.SetOrientation(x, z, 0, true));
  EXPECT_VEC_NEAR(z, SMat(1, 0, 1), 0);
  EXPECT_VEC_NEAR(x, SMat(2, 0, 0), 0);
  EXPECT_NEAR(f.axes[0].Prod(f.axes[2]), 0, 1e-15);
  EXPECT_GT(Det(f), 0);
  EXPECT_FALSE(Frame().SetOrientation(SMat(1, 0, 0), SMat(-3, 0, 0), 0, true));

  // The turn about axis 0 goes by -angle for a right-handed frame.
  Frame g;
  ASSERT_TRUE(g.SetOrientation(SMat(1, 0, 0), SMat(0, 0, 1), 0.3, true));
  // A turn by +0.3 about x would take z to (0, -sin 0.3, cos 0.3). The positive sine therefore
  // pins down the sign convention.
  EXPECT_VEC_NEAR(g.axes[2], SMat(0, std::sin(0.3), std::cos(0.3)), 1e-12);

  Frame eye;
  eye.SetOrigin(1, 1, 1);
  // The target lies 4 units along +z from the origin, so axis 2 points at it. The up vector
  // supplies axis 1, and axis 0 follows as Y x Z = X.
  ASSERT_TRUE(eye.LookAt(SMat(1, 1, 5), SMat(0, 1, 0), true));
  EXPECT_VEC_NEAR(eye.axes[2], SMat(0, 0, 1), 1e-15);
  EXPECT_VEC_NEAR(eye.axes[1], SMat(0, 1, 0), 1e-15);
  EXPECT_VEC_NEAR(eye.axes[0], SMat(1, 0, 0), 1e-15);
  // The last flag chooses whether axis 2 points towards the target or away from it. It does not
  // choose the handedness, as the determinant stays +1.
  ASSERT_TRUE(eye.LookAt(SMat(1, 1, 5), SMat(0, 1, 0), false));
  EXPECT_VEC_NEAR(eye.axes[2], SMat(0, 0, -1), 1e-15);
  EXPECT_NEAR(Det(eye), 1, 1e-12);
  // The target coincides with the origin, so there is no direction to look along.
  EXPECT_FALSE(eye.LookAt(SMat(1, 1, 1), SMat(0, 1, 0), true));

  Frame a;
  // Axis 0 turns towards the given vector within the plane perpendicular to axis 2: the 7 along z
  // is dropped and (1, 1, 0) is normalised. A vector along axis 2, as tried below, leaves nothing
  // to align with.
  ASSERT_TRUE(a.Align(SMat(1, 1, 7)));
  EXPECT_VEC_NEAR(a.axes[0], SMat(std::sqrt(0.5), std::sqrt(0.5), 0), 1e-15);
  EXPECT_VEC_NEAR(a.axes[2], SMat(0, 0, 1), 0);
  EXPECT_NEAR(Det(a), 1, 1e-12);
  const Frame before = a;
  EXPECT_FALSE(a.Align(SMat(0, 0, 4)));
  EXPECT_TRUE(a == before);
}

TEST(FrameAxes, MakeValidKeepsAxisAndHandedness) {
  RandomFrames rnd(3);
  for (int keep : {0, 1, 2}) {
    for (bool mirrored : {false, true}) {
      Frame f = rnd.Next();
      SCOPED_TRACE("f " + f.ToString());
      if (mirrored) f.SwapOrientation();
      // Skew and stretch the axes a little.
      f.axes[0] = 1.01 * f.axes[0] + 0.002 * f.axes[1];
      f.axes[1] = 0.98 * f.axes[1] - 0.003 * f.axes[2];
      f.axes[2] = 1.02 * f.axes[2] + 0.001 * f.axes[0];
      // The axes were changed directly, so the stamp must be advanced before MakeValid relies on
      // the handedness.
      f.SetModifiedNow();
      // The kept axis may change its length but not its direction, so its unit vector is recorded
      // before the repair.
      SMat dir = f.axes[keep];
      dir.Normalize(0);
      ASSERT_TRUE(f.MakeValid(keep));
      EXPECT_TRUE(f.IsValid());
      EXPECT_TRUE(Orthonormal(f, 1e-12)) << keep << mirrored;
      EXPECT_VEC_NEAR(f.axes[keep], dir, 1e-15) << keep;
      EXPECT_NEAR(Det(f), mirrored ? -1 : 1, 1e-12) << keep << mirrored;
    }
  }
  // Two parallel axes span no plane, so keeping axis 0 is not enough to rebuild the others.
  Frame parallel = WithAxes(SMat(1, 0, 0), SMat(1, 0, 0), SMat(0, 0, 1));
  EXPECT_FALSE(parallel.MakeValid(0));
  // Nothing to keep: an unset frame is no repair, whichever axis is kept.
  for (int keep : {0, 1, 2}) {
    Frame unset(static_cast<unsigned char>(0));
    EXPECT_FALSE(unset.MakeValid(keep)) << keep;
    EXPECT_FALSE(unset.IsValid());
  }
  Frame oneAxis = WithAxes(SMat(0, 0, 0), SMat(0, 2, 0), SMat(0, 0, 0));
  EXPECT_FALSE(oneAxis.MakeValid(0)) << "axis 0 has no direction";
  EXPECT_FALSE(Frame(static_cast<unsigned char>(0)).FromMatrix(Mat(3, 4)));
}

TEST(FrameAxes, PermutationsAndSigns) {
  Frame f;
  EXPECT_TRUE(f.GetOrientation());
  f.SwapOrientation();
  EXPECT_FALSE(f.GetOrientation());
  EXPECT_FALSE(f.IsPositive());
  f.SwapOrientation();
  // Exchanging two axes reverses the handedness, just as mirroring does. The Reflect(2) at the end
  // of the test reverses it once more, back to right-handed.
  f.SwapAxes(0, 1);
  EXPECT_VEC_NEAR(f.axes[0], SMat(0, 1, 0), 0);
  EXPECT_FALSE(f.GetOrientation());
  const Frame before = f;
  // Equal or out-of-range indices make these calls do nothing; they report no error.
  f.SwapAxes(1, 1);
  f.SwapAxes(0, 3);
  f.SwapDirection(3);
  f.Reflect(-1);
  EXPECT_TRUE(f == before);
  f.Reflect(2);
  EXPECT_TRUE(f.GetOrientation());
}

// --- handedness, standard orientations, validity, comparison ------------------------------

TEST(FrameStd, StandardOrientations) {
  Frame f;
  EXPECT_EQ(f.GetStdOrientation(), Frame::eStdPlusZ);
  f.SwapDirection(2);
  EXPECT_EQ(f.GetStdOrientation(), Frame::eStdMinusZ);
  Frame g;
  // The standard orientation is named after axis 2, which is X after this swap. The swapped frame
  // is left-handed and is still recognised, as is h below.
  g.SwapAxes(0, 2);
  EXPECT_EQ(g.GetStdOrientation(), Frame::eStdPlusX);
  g.SwapDirection(2);
  EXPECT_EQ(g.GetStdOrientation(), Frame::eStdMinusX);
  Frame h = WithAxes(SMat(1, 0, 0), SMat(0, 0, 1), SMat(0, 1, 0));
  EXPECT_EQ(h.GetStdOrientation(), Frame::eStdPlusY);
  Frame turned;
  // Axis 2 is still exactly Z after this turn, but axes 0 and 1 no longer lie along global axes,
  // and that is enough for eStdNone.
  turned.Rotate(0.3, 2);
  EXPECT_EQ(turned.GetStdOrientation(), Frame::eStdNone);

  bool positive = true;
  EXPECT_EQ(g.FindStdAxis(2, positive), 0);
  EXPECT_FALSE(positive);
  EXPECT_EQ(turned.FindStdAxis(0, positive), -1);
  EXPECT_FALSE(positive);  // untouched
}

TEST(FrameCompare, IdentityValidityAndSameness) {
  struct Row {
    const char* why;
    SMat origin;
    bool identity;
  };
  const Row rows[] = {
      {"origin squared 4e-8 is within 1e-7", SMat(0.0002, 0, 0), true},
      {"origin squared 1.6e-7 is not", SMat(0.0004, 0, 0), false},
  };
  for (const Row& r : rows) {
    Frame f;
    // The limit applies to the squared distance, so an offset of 0.0002 still counts as identity
    // although it is far larger than 1e-7.
    f.SetOrigin(r.origin);
    EXPECT_EQ(f.IsIdentity(), r.identity) << r.why;
    EXPECT_TRUE(f.IsIdentityOrientation(1e-7)) << r.why;
  }

  // IsIdentity and IsSame do not tell a mirrored frame from the plain one, while operator== does.
  // Code that depends on handedness cannot rely on the first two.
  Frame mirrored;
  mirrored.SwapOrientation();
  EXPECT_TRUE(mirrored.IsIdentity());
  EXPECT_TRUE(mirrored.IsSame(Frame(), 0));
  EXPECT_FALSE(mirrored == Frame());
  EXPECT_TRUE(mirrored != Frame());

  Frame far;
  far.SetOrigin(2e100, 0, 0);
  EXPECT_FALSE(far.IsValid());
  far.SetOrigin(0, 2e100, 0);
  EXPECT_TRUE(far.IsValid());
  // The dot product of axes 0 and 1 is 1e-5 here, too much for IsValid. At 1e-7, as in the next
  // frame, it is tolerated.
  Frame skew = WithAxes(SMat(1, 0, 0), SMat(1e-5, 1, 0), SMat(0, 0, 1));
  EXPECT_FALSE(skew.IsValid());
  Frame nearly = WithAxes(SMat(1, 0, 0), SMat(1e-7, 1, 0), SMat(0, 0, 1));
  EXPECT_TRUE(nearly.IsValid());

  Frame a, b;
  b.SetOrigin(1e-10, 0, 0);
  EXPECT_TRUE(a == b);  // inclusive
  b.SetOrigin(3e-10, 0, 0);
  EXPECT_FALSE(a == b);
  EXPECT_FALSE(a.IsSame(b, 0));  // tol raised only to 1e-10: 3e-10 is beyond
  EXPECT_TRUE(a.IsSame(b, 1e-9));
  // Tilts one axis by 1e-3, which lies between the two tolerances used below. The origins also
  // differ, but the orientation comparison ignores them.
  b.axes[1].Set(0, 1, 1e-3);
  EXPECT_FALSE(a.IsSameOrientation(b, 1e-4));
  EXPECT_TRUE(a.IsSameOrientation(b, 1e-2));
}

// --- motions ------------------------------------------------------------------------------

TEST(FrameMotion, TranslationsLocalAndGlobal) {
  RandomFrames rnd(11);
  Frame f = rnd.Next();
  const SMat o = f.origin;
  Frame g = f;
  g.Translate(1, 2, 3);
  // The three amounts are measured along the frame's own axes, so the origin moves by their
  // weighted sum. TranslateGlob below adds the vector directly.
  EXPECT_VEC_NEAR(g.origin, o + f.axes[0] + 2 * f.axes[1] + 3 * f.axes[2], 1e-13);
  Frame h = f;
  h.Translate(SMat(1, 2, 3));
  EXPECT_TRUE(h == g);
  h = f;
  h.Translate(2.5, 1);
  EXPECT_VEC_NEAR(h.origin, o + 2.5 * f.axes[1], 1e-13);
  h = f;
  h.TranslateGlob(SMat(1, 2, 3));
  EXPECT_VEC_NEAR(h.origin, o + SMat(1, 2, 3), 1e-13);
}

TEST(FrameMotion, RotationsMatchEigen) {
  RandomFrames rnd(5);
  for (int k = 0; k < 10; ++k) {
    const Frame f = rnd.Next();
    // The frames are random, so a failure has to print its input to be reproducible.
    SCOPED_TRACE("f " + f.ToString());
    const double angle = rnd.Uniform(-3, 3);
    const Eigen::Isometry3d t = Iso(f);

    // About its own axis i: the rotation applied on the right, in local coordinates.
    for (int i = 0; i < 3; ++i) {
      Frame g = f;
      g.Rotate(angle, i);
      Eigen::Isometry3d want = t * Eigen::AngleAxisd(angle, Eigen::Vector3d::Unit(i));
      EXPECT_FRAME_NEAR(g, FromIso(want), 1e-12);
    }

    // About a global direction through the origin (the axis need not be unit).
    const SMat axis = rnd.Direction();
    SCOPED_TRACE("axis " + QzTest::Full(axis));
    Frame g = f;
    g.Rotate(2.5 * axis, angle);
    // Just the linear part is replaced, with the turn multiplied on the left because the axis is
    // global. The frame's origin does not move.
    Eigen::Isometry3d want = t;
    want.linear() = Eigen::AngleAxisd(angle, ToEigen(axis)).toRotationMatrix() * t.linear();
    EXPECT_FRAME_NEAR(g, FromIso(want), 1e-12);

    // The same axis given in local coordinates.
    Frame h = f;
    h.RotateLoc(axis, angle);
    want = t * Eigen::AngleAxisd(angle, ToEigen(axis));
    EXPECT_FRAME_NEAR(h, FromIso(want), 1e-12);

    // About a global line: the whole frame turns rigidly about it.
    const Ray line(rnd.Point(), rnd.Point());
    Frame l = f;
    l.Rotate(line, angle);
    // Read from right to left: bring the line to the global origin, turn, and move back. Unlike
    // the turns above, this one moves the frame's origin as well.
    Eigen::Affine3d about = Eigen::Translation3d(ToEigen(line.origin)) *
                            Eigen::AngleAxisd(angle, ToEigen(line.direction)) *
                            Eigen::Translation3d(-ToEigen(line.origin)) * t;
    EXPECT_FRAME_NEAR(l, FromIso(about), 1e-11);
  }

  Frame f;
  const Frame before = f;
  // A zero axis gives no direction and an angle of 1e-11 is negligible, so both calls must leave
  // the frame as it is.
  f.Rotate(SMat(), 1.0);
  f.Rotate(1e-11, 2);
  EXPECT_TRUE(f == before);
}

TEST(FrameMotion, RotateByRotationNormalisesItsAxis) {
  Frame f;
  // The axis has length 2, yet the turn must be exactly 45 degrees about z: X goes to (h, h, 0)
  // and Y to (-h, h, 0).
  f.Rotate(Qz::Rotation(0, 0, 2, Qz::kQuarterPi));
  const double h = std::sqrt(0.5);
  EXPECT_VEC_NEAR(f.axes[0], SMat(h, h, 0), 1e-12);
  EXPECT_VEC_NEAR(f.axes[1], SMat(-h, h, 0), 1e-12);

  // The axis is local: on a frame turned about z, a local x axis is the global axes[0].
  Frame g;
  g.Rotate(Qz::kHalfPi, 2);
  Frame want = g;
  // Must come before g is rotated, since it reads the local x axis of g, here global Y, from the
  // unturned frame.
  want.Rotate(g.axes[0], 0.4);
  g.Rotate(Qz::Rotation(5, 0, 0, 0.4));
  EXPECT_FRAME_NEAR(g, want, 1e-12);

  Frame t;
  t.Rotate(Qz::Rotation(0, 0, 1e-6, 1.0));  // |axis|^2 below 1e-10: trivial
  t.Rotate(Qz::Rotation(0, 0, 1, 1e-11));
  EXPECT_TRUE(t == Frame());
}

// The line is read in the frame as it was before the motion: a point on the line stays put,
// and the motion is the global rotation about that line.
TEST(FrameMotion, RotateLocAboutLineUsesThePreMotionFrame) {
  RandomFrames rnd(13);
  for (int k = 0; k < 10; ++k) {
    const Frame f = rnd.Next();
    SCOPED_TRACE("f " + f.ToString());
    const Ray local(rnd.Point(), rnd.Point());
    const double angle = rnd.Uniform(-3, 3);
    // ToGlobal converts its argument in place, so the local line is copied first and stays
    // available for RotateLoc.
    Ray global = local;
    f.ToGlobal(global);

    Frame g = f;
    g.RotateLoc(local, angle);
    Frame want = f;
    want.Rotate(global, angle);
    EXPECT_FRAME_NEAR(g, want, 1e-11);

    SMat before = local.origin, after = local.origin;
    // The same local point is mapped through the old and the new frame. Being on the axis of
    // rotation, it has to land on the same global position.
    f.ToGlobal(before);
    g.ToGlobal(after);
    EXPECT_VEC_NEAR(after, before, 1e-11);
  }
}

// Origin and axes turn by one and the same rotation about the global axis: every point of
// the frame moves as a rigid body.
TEST(FrameMotion, RotateGlobalMovesTheFrameRigidly) {
  RandomFrames rnd(17);
  for (int i = 0; i < 3; ++i) {
    const Frame f = rnd.Next();
    SCOPED_TRACE("f " + f.ToString());
    const double angle = rnd.Uniform(-3, 3);
    Frame g = f;
    // Turns about a global axis through the global origin, so the frame's origin travels too.
    // Rotate(angle, i) would turn about the frame's own axis and leave the origin in place.
    g.RotateGlobal(i, angle);
    for (int k = 0; k < 5; ++k) {
      const SMat p = rnd.Point();
      SCOPED_TRACE("p " + QzTest::Full(p));
      // One path maps the point through the old frame and then turns it; the other maps it through
      // the moved frame. They agree only if origin and axes took the same rotation.
      SMat want = p, got = p;
      f.ToGlobal(want);
      want.Rotate(angle, i);  // the rotation the origin takes
      g.ToGlobal(got);
      EXPECT_VEC_NEAR(got, want, 1e-12) << "axis " << i;
    }
    EXPECT_TRUE(g.GetOrientation());
  }
}

// FromMatrix stamps before MakeValid reads the handedness: a mirroring matrix stays a
// mirror even when the previous axes' cache was fresh.
TEST(FrameMatrix, FromMatrixTakesHandednessOfTheMatrix) {
  Frame f;
  ASSERT_TRUE(f.GetOrientation());  // fresh cache: right-handed
  Mat m(3, 4);
  // The first three columns hold the axes and the fourth the origin. The -1 mirrors axis 2, giving
  // a determinant of -1.
  m.Set(0, 0, 1), m.Set(1, 1, 1), m.Set(2, 2, -1);
  m.Set(0, 3, 4), m.Set(1, 3, 5), m.Set(2, 3, 6);
  EXPECT_TRUE(f.FromMatrix(m));
  EXPECT_VEC_NEAR(f.axes[2], SMat(0, 0, -1), 0);
  EXPECT_VEC_NEAR(f.origin, SMat(4, 5, 6), 0);
  EXPECT_FALSE(f.GetOrientation());

  Frame g;
  ASSERT_TRUE(g.GetOrientation());
  Qz::MatSq mirror(4);
  mirror.SetUnitary();
  mirror.Set(2, 2, -1);
  g.SetTransform(mirror);
  EXPECT_VEC_NEAR(g.axes[2], SMat(0, 0, -1), 0);
  EXPECT_FALSE(g.GetOrientation());

  Mat a(3, 3);
  RandomFrames rnd;
  const Frame r = rnd.Next();
  r.GetMatrix(a);
  Frame back;
  back.FromMatrix(a);
  for (int i = 0; i < 3; ++i) EXPECT_VEC_NEAR(back.axes[i], r.axes[i], 1e-15);
  EXPECT_VEC_NEAR(back.origin, SMat(), 0);  // three columns: origin kept
}

TEST(FrameAccess, AxesRaysPlanesAndDefine) {
  RandomFrames rnd(19);
  Frame f = rnd.Next();
  Ray r;
  f.GetAxis(1, r);
  EXPECT_VEC_NEAR(r.origin, f.origin, 0);
  EXPECT_VEC_NEAR(r.direction, f.axes[1], 0);
  Ray p(9, 9, 9, 1, 0, 0);
  // Index 3 is out of range, so the ray passed in keeps its previous contents.
  f.GetPlane(3, p);
  EXPECT_VEC_NEAR(p.origin, SMat(9, 9, 9), 0);
  f.GetPlane(2, p);
  EXPECT_VEC_NEAR(p.direction, f.axes[2], 0);

  Frame d;
  // The axis runs from the first point to the second: (0, 2, 0), normalised to Y. The later calls,
  // with a bad index or two equal points, fail, and the first of them is shown to leave the origin
  // alone.
  EXPECT_TRUE(d.Define(SMat(1, 1, 1), 0, SMat(1, 3, 1)));
  EXPECT_VEC_NEAR(d.origin, SMat(1, 1, 1), 0);
  EXPECT_VEC_NEAR(d.axes[0], SMat(0, 1, 0), 0);
  EXPECT_NEAR(Det(d), 1, 1e-12);
  EXPECT_FALSE(d.Define(SMat(2, 2, 2), 3, SMat(0, 0, 0)));
  EXPECT_VEC_NEAR(d.origin, SMat(1, 1, 1), 0);
  EXPECT_FALSE(d.Define(SMat(2, 2, 2), 1, SMat(2, 2, 2)));

  Frame s;
  // Takes both origin and direction from the ray. With false the other axes are not adjusted, so
  // axis 0 now coincides with axis 1.
  s.SetAxisRay(0, Ray(1, 0, 0, 0, 3, 0), false);
  EXPECT_VEC_NEAR(s.origin, SMat(1, 0, 0), 0);
  EXPECT_VEC_NEAR(s.axes[0], SMat(0, 1, 0), 0);
  // Passing true makes the other axes fit the new one, which repairs the overlap left by the
  // previous call.
  s.SetAxisRay(2, Ray(0, 0, 0, 1, 0, 0), true);
  EXPECT_TRUE(Orthonormal(s));
  s.SetAxisRay(3, Ray(5, 5, 5, 1, 0, 0), true);
  // The origin is still the one from the second ray, so the call with index 3 changed nothing.
  EXPECT_VEC_NEAR(s.origin, SMat(), 0);

  Frame inv = rnd.Next();
  inv.MakeInvalid();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(inv.axes[i].IsZero(0));
  // Restores the axes alone. The random origin remains until Reset, after which the frame equals a
  // default one.
  inv.ResetOrientation();
  EXPECT_TRUE(inv.IsIdentityOrientation(0));
  inv.Reset();
  EXPECT_TRUE(inv == Frame());
}
