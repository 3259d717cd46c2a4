// Frame: building and repairing the axes, handedness and the standard orientations.
#include <zumbra/frames/frame.h>

#include <algorithm>
#include <cmath>

#include <zumbra/frames/rotation.h>
#include <zumbra/linalg/mat.h>
#include <zumbra/lines/ray.h>

#include "frame_internal.h"

namespace Qz {

using namespace internal;

namespace {

// (first, second, third) is (0,1,2), (1,2,0) or (2,0,1).
bool IsCyclic(int first, int second) {
  // Taken modulo 3, the successor of 2 is 0, so (2, 0) counts as cyclic while (0, 2) does not.
  return second == (first + 1) % 3;
}

}  // namespace

// --- building and repairing the axes --------------------------------------------------------

bool Frame::Init(int i, bool rightHanded) {
  // The other two axes are taken in cyclic order, so i = 1 gives axis 2 x axis 0. The result is
  // not normalised: it is a unit vector only if those two are already unit and perpendicular.
  if (!IsAxisIndex(i)) return false;
  SMat c;
  c.CrossProd(axes[(i + 1) % 3], axes[(i + 2) % 3]);
  if (!rightHanded) c.SwapDirection();
  axes[i] = c;
  SetModifiedNow();
  return HasComponent(c);
}

bool Frame::Init(int first, int second, bool rightHanded) {
  if (first == second || !IsAxisIndex(first) || !IsAxisIndex(second)) return false;
  // Worked on a copy, so that a failure leaves the frame and its stamp as they were.
  SMat s = axes[second];
  if (!OrthoTo(s, axes[first]) || !s.Normalize(kTol)) return false;
  axes[second] = s;
  // The three indices sum to 3, so the remaining one is found by subtraction. For first = 0 and
  // second = 2, t is 1 and axis 0 x axis 2 points along minus axis 1; the pair is not cyclic, so a
  // right-handed frame needs the swap below.
  const int t = 3 - first - second;
  const bool ok = axes[t].CrossProdNormalized(axes[first], axes[second]);
  if (rightHanded != IsCyclic(first, second)) axes[t].SwapDirection();
  SetModifiedNow();
  return ok;
}

void Frame::InitInOrder(unsigned char first, unsigned char second, unsigned char third) {
  if (first == second || first == third || first > 2 || second > 2 || third > 2) return;
  axes[first].Normalize(kTol);
  if (OrthoTo(axes[second], axes[first])) axes[second].Normalize(kTol);
  Init(first, second, true);
}

// The direction of va is kept exactly, while vb gives up its part along va. Both are the
// function's own copies and are checked before any axis is written, so degenerate input changes
// nothing.
bool Frame::SetAxes(int a, SMat va, int b, SMat vb, bool rightHanded) {
  if (!IsAxisIndex(a) || !IsAxisIndex(b) || a == b) return false;
  if (!va.Normalize(kTol)) return false;
  if (!OrthoTo(vb, va) || !vb.Normalize(kTol)) return false;
  axes[a] = va;
  axes[b] = vb;
  return Init(a, b, rightHanded);
}

bool Frame::SetAxes(int k, SMat const* v, bool rightHanded) {
  if (!v) return false;
  // The remainder of a negative k is negative in C++: k = -1 stays -1 and is raised to 2, which
  // selects v[0] and v[1]. The entry v[k] is not read, since that axis is computed.
  k %= 3;
  if (k < 0) k += 3;
  const int a = (k + 1) % 3, b = (a + 1) % 3;
  return SetAxes(a, v[a], b, v[b], rightHanded);
}

bool Frame::SetAxisRand(int i, SMat const& v, int other) {
  if (!IsAxisIndex(i)) return false;
  axes[i] = v;
  // The axis has already been overwritten here, so even the failing path must stamp the frame.
  if (!axes[i].Normalize(kTol)) {
    SetModifiedNow();
    return false;
  }
  // An `other` that equals i or is out of range means the caller has no preference for the second
  // axis.
  if (other == i || !IsAxisIndex(other)) other = -1;
  int t;
  if (other < 0) {
    other = (i + 1) % 3;
    AnyOrthoOr(axes[i], axes[other], SMat(1, 0, 0));
    t = (i + 2) % 3;
  } else {
    if (!OrthoTo(axes[other], v)) AnyOrthoOr(v, axes[other], SMat(1, 0, 0));
    axes[other].Normalize(kTol);
    t = 3 - i - other;
  }
  // The order of the factors keeps the frame right-handed whichever axis came second.
  if (IsCyclic(i, other))
    axes[t].CrossProd(axes[i], axes[other]);
  else
    axes[t].CrossProd(axes[other], axes[i]);
  SetModifiedNow();
  return true;
}

bool Frame::SetOrientation(SMat const& xDir, SMat const& zDir, double angle, bool rightHanded) {
  // The caller's vectors are const: orthogonalise a copy.
  SMat z = zDir;
  if (std::fabs(xDir.Prod(z)) > kTol) OrthoTo(z, xDir);
  axes[0] = xDir;
  axes[2] = z;
  // Axis 1 becomes axis 2 x axis 0, reversed for a left-handed frame. A failure here leaves axes 0
  // and 2 already replaced.
  if (!Init(1, rightHanded)) return false;
  if (std::fabs(angle) > kTol) Rotate(rightHanded ? -angle : angle, 0);
  return true;
}

bool Frame::LookAt(SMat const& target, SMat const& up, bool toward) {
  SMat d = target - origin;
  if (!d.Normalize(kTol)) return false;
  if (!toward) d.SwapDirection();
  return SetAxes(2, d, 1, up, true);
}

// Axis 2 stays and the frame turns about it until v lies in the plane of axes 0 and 2, on the
// positive side of axis 0. With axis 2 = (0, 0, 1) and v = (1, 0, 5), axis 1 becomes (0, 1, 0) and
// axis 0 (1, 0, 0). A v parallel to axis 2 gives no direction and is refused.
bool Frame::Align(SMat const& v) {
  SMat y;
  y.CrossProd(axes[2], v);
  if (!y.Normalize(0)) return false;
  axes[1] = y;
  Init(0, true);
  return true;
}

bool Frame::MakeValid(int keep) {
  // Read before any axis changes, because axis r is rebuilt from the other two and its old side
  // would be lost.
  const bool positive = GetOrientation();
  for (int i = 0; i < 3; ++i) axes[i].Normalize(kTol);
  // Axis k keeps its direction, o is made perpendicular to it and r is rebuilt from both; a keep
  // other than 0 or 1 keeps axis 2.
  int o = 0, r = 1, k = 2;
  if (keep == 0) {
    o = 1, r = 2, k = 0;
  } else if (keep == 1) {
    o = 0, r = 2, k = 1;
  }
  if (std::fabs(axes[o].Prod(axes[k])) > kIdentityTol) {
    if (!OrthoTo(axes[o], axes[k])) {
      SetModifiedNow();
      return false;
    }
    axes[o].Normalize(kTol);
  }
  if (r == 2)
    axes[2].CrossProd(axes[0], axes[1]);
  else
    axes[1].CrossProd(axes[2], axes[0]);
  if (!positive) axes[r].SwapDirection();
  SetModifiedNow();
  // Axes that had no direction to keep (an unset frame) leave nothing to rebuild from:
  // that is no repair.
  return HasComponent(axes[r]);
}

bool Frame::IsValid() const {
  // Written as a negated <= so that a NaN fails the test as well.
  if (!(std::fabs(origin.x) <= kMaxOriginX)) return false;
  for (int i = 0; i < 3; ++i)
    if (!(std::fabs(axes[i].Norm() - 1) <= kValidTol)) return false;
  return std::fabs(axes[0].Prod(axes[1])) <= kValidTol &&
         std::fabs(axes[2].Prod(axes[0])) <= kValidTol &&
         std::fabs(axes[2].Prod(axes[1])) <= kValidTol;
}

void Frame::Normalize() {
  for (int i = 0; i < 3; ++i) axes[i].Normalize(kTol);
  SetModifiedNow();
}

bool Frame::makeAxisOrtho(unsigned char a, unsigned char b) {
  if (a > 2 || b > 2) return false;
  const SMat before = axes[a];
  if (!OrthoTo(axes[a], axes[b])) return false;
  // A change within kTol is not stamped, so a cached handedness stays valid through mere rounding.
  if (!axes[a].IsSame(before, kTol)) SetModifiedNow();
  return true;
}

bool Frame::normalizeAxis(unsigned char a) {
  if (a > 2) return false;
  const SMat before = axes[a];
  if (!axes[a].Normalize(kTol)) return false;
  if (!axes[a].IsSame(before, kTol)) SetModifiedNow();
  return true;
}

void Frame::SwapAxes(int a, int b) {
  if (a == b || !IsAxisIndex(a) || !IsAxisIndex(b)) return;
  // Exchanging two axes reverses the handedness; the stamp makes GetOrientation compute it again.
  std::swap(axes[a], axes[b]);
  SetModifiedNow();
}

void Frame::SwapDirection(unsigned char i) {
  if (i >= 3) return;
  axes[i].SwapDirection();
  SetModifiedNow();
}

void Frame::Reflect(int i) {
  if (!IsAxisIndex(i)) return;
  axes[i].SwapDirection();
  SetModifiedNow();
}

void Frame::SwapOrientation() {
  axes[2].SwapDirection();
  SetModifiedNow();
}

// --- handedness and standard orientations ---------------------------------------------------

void Frame::RefreshOrientation() {
  // det A with the axes as columns: axis0 . (axis1 x axis2).
  m_bPositive = axes[0].MixProd(axes[1], axes[2]) > kTol;
  // Marks the cached sign as current, so GetOrientation reuses it until the next modification
  // stamp.
  SetUpdatedNow();
}

bool Frame::GetOrientation() {
  if (IsOutOfDate()) RefreshOrientation();
  return m_bPositive;
}

int Frame::FindStdAxis(unsigned char i, bool& positive) const {
  if (i > 2) return -1;
  for (int c = 0; c < 3; ++c) {
    const double v = axes[i][c];
    // For an axis (0, -1, 0) this returns 1 with positive = false; without a match, positive is
    // left untouched.
    if (std::fabs(std::fabs(v) - 1) < kIdentityTol) {
      positive = v > 0;
      return c;
    }
  }
  return -1;
}

Frame::EStdOrientation Frame::GetStdOrientation() const {
  // Each diagonal entry must be near 0 or 1 in magnitude. A turn of 45 degrees about z gives 0.707
  // and is rejected, while one of 90 degrees gives 0, 0, 1 and passes as eStdPlusZ.
  for (int i = 0; i < 3; ++i) {
    const double a = std::fabs(axes[i][i]);
    if (a > kIdentityTol && std::fabs(a - 1) > kIdentityTol) return eStdNone;
  }
  static const EStdOrientation kPositive[3] = {eStdPlusX, eStdPlusY, eStdPlusZ};
  static const EStdOrientation kNegative[3] = {eStdMinusX, eStdMinusY, eStdMinusZ};
  for (int c = 0; c < 3; ++c) {
    const double v = axes[2][c];
    if (std::fabs(std::fabs(v) - 1) <= kIdentityTol) return v > 0 ? kPositive[c] : kNegative[c];
  }
  return eStdNone;
}

}  // namespace Qz
