// Frame: data model, state stack, construction, axes, handedness, comparison and motions.
#include <zumbra/frames/frame.h>

#include <algorithm>
#include <cmath>

#include <zumbra/frames/rotation.h>
#include <zumbra/linalg/mat.h>
#include <zumbra/lines/ray.h>

#include "frame_internal.h"

namespace Qz {

using namespace frame_detail;

namespace {

bool IsAxisIndex(int i) {
  return i >= 0 && i <= 2;
}

// (first, second, third) is (0,1,2), (1,2,0) or (2,0,1).
bool IsCyclic(int first, int second) {
  return second == (first + 1) % 3;
}

}  // namespace

// --- construction and assignment ------------------------------------------------------------

Frame::Frame() : axes{SMat(1, 0, 0), SMat(0, 1, 0), SMat(0, 0, 1)} {
  SetModifiedNow();
}

Frame::Frame(unsigned char /*unset*/) {}

Frame::Frame(SMat const& z) : axes{SMat(1, 0, 0), SMat(0, 1, 0), SMat(0, 0, 1)} {
  SetAxisRand(2, z, -1);
}

Frame::Frame(Ray const& r) : axes{SMat(1, 0, 0), SMat(0, 1, 0), SMat(0, 0, 1)} {
  SetAxisRand(2, r.direction, -1);
  origin = r.origin;
  SetModifiedNow();
}

Frame::Frame(Frame const& f) : UpdatableVal() {
  CopyGeometry(f);
  m_bPositive = true;
  SetModifiedNow();
}

Frame& Frame::operator=(Frame const& f) {
  if (this != &f) CopyGeometry(f);
  SetModifiedNow();
  return *this;
}

void Frame::CopyOrientation(Frame const& f) {
  if (this != &f)
    for (int i = 0; i < 3; ++i) axes[i] = f.axes[i];
  SetModifiedNow();
}

void Frame::CopyGeometry(Frame const& f) {
  origin = f.origin;
  for (int i = 0; i < 3; ++i) axes[i] = f.axes[i];
}

Frame::~Frame() = default;

// --- state stack ----------------------------------------------------------------------------

// A saved state is the geometry with its modification stamp. The states a growth moves are
// assigned, and so stamped at that moment: an older state popped after a growth brings back a
// stamp later than its own, so that whoever watches the frame takes it as changed. The saved
// and restored frame is always this one, never the attached pointer, so that a frame that
// was relocated bytewise does not save through a stale address.
void Frame::Push() {
  m_stack.Push(this, [this](Frame& slot) {
    slot = *this;
    slot.SetModifiedTime(GetTimeModified());
  });
}

void Frame::Pop() {
  m_stack.Pop([this](Frame const& saved) {
    *this = saved;
    SetModifiedTime(saved.GetTimeModified());
    // The restored stamp may be older than the last handedness update, which would make a
    // cache computed for the discarded axes look fresh: recompute it for the restored ones.
    RefreshOrientation();
  });
}

bool Frame::Discard() {
  return m_stack.Discard([this](Frame const& saved) { return saved == *this; });
}

int Frame::GetStackCount() const {
  return m_stack.Count();
}

int Frame::GetStackSize() const {
  return m_stack.Size();
}

void Frame::AttachStack(int size) {
  m_stack.Attach(this, size);
}

bool Frame::PopDifferent() {
  if (GetStackCount() <= 0) return false;
  if (*m_stack.Get(0) == *this) return false;
  Pop();
  return true;
}

void Frame::SetInitialStackSize(short size) {
  m_stack.SetInitialSize(size);
}

void Frame::ResetStack() {
  m_stack.Reset();
}

Frame* Frame::GetState(int i) const {
  return m_stack.Get(i);
}

// --- access ---------------------------------------------------------------------------------

void Frame::SetOrigin(SMat const& p) {
  origin = p;
  SetModifiedNow();
}

void Frame::SetOrigin(double x, double y, double z) {
  origin.Set(x, y, z);
  SetModifiedNow();
}

void Frame::GetAxis(int i, Ray& out) const {
  out.origin = origin;
  out.direction = axes[i];
}

void Frame::GetPlane(int i, Ray& out) const {
  if (!IsAxisIndex(i)) return;
  out.origin = origin;
  out.direction = axes[i];
}

bool Frame::SetAxis(unsigned char i, SMat const& v) {
  if (i > 2) return false;
  const bool changed = !axes[i].Is(v.x, v.y, v.z, kTol);
  axes[i] = v;
  const bool ok = axes[i].Normalize(kTol);
  if (changed) SetModifiedNow();
  return ok;
}

bool Frame::SetAxis(unsigned char i, double x, double y, double z) {
  if (i > 2) return false;
  axes[i].Set(x, y, z);
  SetModifiedNow();
  return axes[i].Normalize(kTol);
}

void Frame::SetAxisRay(int i, Ray const& r, bool complete) {
  if (!IsAxisIndex(i)) return;
  origin = r.origin;
  SetModifiedNow();
  if (complete) {
    SetAxisRand(i, r.direction, -1);
  } else {
    axes[i] = r.direction;
    SetModifiedNow();
  }
}

void Frame::GetMatrix(Mat& m) const {
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 3; ++i) m.Set(r, i, axes[i][r]);
}

bool Frame::FromMatrix(Mat const& m) {
  for (int i = 0; i < 3; ++i)
    for (int r = 0; r < 3; ++r) axes[i][r] = m.GetElem(r, i);
  if (m.NCols() > 3)
    for (int r = 0; r < 3; ++r) origin[r] = m.GetElem(r, 3);
  // Stamp before MakeValid reads the handedness, so that it is taken from these axes and
  // not from a cache of the previous ones.
  SetModifiedNow();
  return MakeValid(0);
}

void Frame::Reset() {
  origin.SetAll(0);
  axes[0].Set(1, 0, 0);
  axes[1].Set(0, 1, 0);
  axes[2].Set(0, 0, 1);
  SetModifiedNow();
}

void Frame::ResetOrientation() {
  axes[0].Set(1, 0, 0);
  axes[1].Set(0, 1, 0);
  axes[2].Set(0, 0, 1);
  SetModifiedNow();
}

void Frame::MakeInvalid() {
  for (int i = 0; i < 3; ++i) axes[i].SetAll(0);
  SetModifiedNow();
}

bool Frame::Define(SMat const& p0, unsigned char i, SMat const& p1) {
  if (i >= 3) return false;
  origin = p0;
  SetModifiedNow();
  SMat d = p1 - p0;
  if (!d.Normalize(kTol)) return false;
  SetAxisRand(i, d, -1);
  return true;
}

// --- building and repairing the axes --------------------------------------------------------

bool Frame::Init(int i, bool rightHanded) {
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
  SMat s = axes[second];
  if (!OrthoTo(s, axes[first]) || !s.Normalize(kTol)) return false;
  axes[second] = s;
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
  k %= 3;
  if (k < 0) k += 3;
  const int a = (k + 1) % 3, b = (a + 1) % 3;
  return SetAxes(a, v[a], b, v[b], rightHanded);
}

bool Frame::SetAxisRand(int i, SMat const& v, int other) {
  if (!IsAxisIndex(i)) return false;
  axes[i] = v;
  if (!axes[i].Normalize(kTol)) {
    SetModifiedNow();
    return false;
  }
  if (other == i || !IsAxisIndex(other)) other = -1;
  int t;
  if (other < 0) {
    other = (i + 1) % 3;
    AnyOrtho(axes[i], axes[other]);
    t = (i + 2) % 3;
  } else {
    if (!OrthoTo(axes[other], v)) AnyOrtho(v, axes[other]);
    axes[other].Normalize(kTol);
    t = 3 - i - other;
  }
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

bool Frame::Align(SMat const& v) {
  SMat y;
  y.CrossProd(axes[2], v);
  if (!y.Normalize(0)) return false;
  axes[1] = y;
  Init(0, true);
  return true;
}

bool Frame::MakeValid(int keep) {
  const bool positive = GetOrientation();
  for (int i = 0; i < 3; ++i) axes[i].Normalize(kTol);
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
    if (std::fabs(std::fabs(v) - 1) < kIdentityTol) {
      positive = v > 0;
      return c;
    }
  }
  return -1;
}

Frame::EStdOrientation Frame::GetStdOrientation() const {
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

// --- comparison -----------------------------------------------------------------------------

bool Frame::operator==(Frame const& f) const {
  return origin == f.origin && axes[0] == f.axes[0] && axes[1] == f.axes[1] && axes[2] == f.axes[2];
}

bool Frame::IsSame(Frame const& f, double tol) const {
  tol = std::max(tol, kTol);
  return origin.IsSame(f.origin, tol) && axes[0].IsSame(f.axes[0], tol) &&
         axes[1].IsSame(f.axes[1], tol);
}

bool Frame::IsSameOrientation(Frame const& f, double tol) const {
  return axes[0].IsSame(f.axes[0], tol) && axes[1].IsSame(f.axes[1], tol);
}

bool Frame::IsIdentity(double tol) const {
  return origin.SquareNorm() <= tol && IsIdentityOrientation(tol);
}

bool Frame::IsIdentityOrientation(double tol) const {
  return std::fabs(axes[0].x - 1) <= tol && std::fabs(axes[1].y - 1) <= tol;
}

// --- motions --------------------------------------------------------------------------------

void Frame::Translate(SMat const& d) {
  Translate(d.x, d.y, d.z);
}

void Frame::Translate(double dx, double dy, double dz) {
  origin.x += dx * axes[0].x + dy * axes[1].x + dz * axes[2].x;
  origin.y += dx * axes[0].y + dy * axes[1].y + dz * axes[2].y;
  origin.z += dx * axes[0].z + dy * axes[1].z + dz * axes[2].z;
  SetModifiedNow();
}

void Frame::Translate(double d, int i) {
  if (!IsAxisIndex(i)) return;
  origin += d * axes[i];
  SetModifiedNow();
}

void Frame::TranslateGlob(SMat const& d) {
  origin += d;
  SetModifiedNow();
}

void Frame::Rotate(double angle, int i) {
  if (std::fabs(angle) < kTol || !IsAxisIndex(i)) return;
  const SMat axis = axes[i];
  for (int k = 0; k < 3; ++k)
    if (k != i) axes[k].Rotate(axis, angle);
  SetModifiedNow();
}

void Frame::Rotate(SMat const& axis, double angle) {
  // The rotation matrix formula takes a unit axis; a longer one would scale the axes and
  // turn them by a different angle once repaired.
  SMat a = axis;
  if (!a.Normalize(kTol)) return;
  Mat am;
  a.ToMat(am, true);
  Mat r(3, 3);
  r.FindRotation(angle, am);
  Mat m(3, 3);
  GetMatrix(m);
  FromMatrix(r * m);
}

void Frame::Rotate(Ray const& line, double angle) {
  SMat p = origin - line.origin;
  if (p.Rotate(line.direction, angle)) {
    origin = p + line.origin;
    SetModifiedNow();
  }
  Rotate(line.direction, angle);
}

void Frame::Rotate(Rotation const& r) {
  if (r.IsTrivial()) return;
  RotateLoc(r, r.angle);
}

void Frame::RotateLoc(SMat const& axis, double angle) {
  Rotate(AxesTimes(axes, axis), angle);
}

void Frame::RotateLoc(Ray const& line, double angle) {
  // The line is read in the frame as it is before it moves.
  Ray global = line;
  ToGlobal(global);
  RotateLoc(line.direction, angle);
  global.RotatePoint(origin, angle);
  SetModifiedNow();
}

void Frame::RotateGlobal(int i, double angle) {
  if (!IsAxisIndex(i)) return;
  // One rotation for the origin and the axes, so that the frame moves rigidly.
  origin.Rotate(angle, i);
  for (int k = 0; k < 3; ++k) axes[k].Rotate(angle, i);
  SetModifiedNow();
}

}  // namespace Qz
