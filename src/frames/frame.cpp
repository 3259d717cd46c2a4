// Frame: data model, state stack, construction, access, comparison and motions.
#include <zumbra/frames/frame.h>

#include <algorithm>
#include <cmath>

#include <zumbra/frames/rotation.h>
#include <zumbra/linalg/mat.h>
#include <zumbra/lines/ray.h>

#include "frame_internal.h"

namespace Qz {

using namespace internal;

// --- construction and assignment ------------------------------------------------------------

// The base's construction has stamped the frame, and no frame class renews a stamp in any
// other way: a second stamp would only move the process-wide clock once more.
Frame::Frame() : axes{SMat(1, 0, 0), SMat(0, 1, 0), SMat(0, 0, 1)} {}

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
  // Stamped by the base's construction, as the identity frame is.
  CopyGeometry(f);
  m_bPositive = true;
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
  if (!m_stack.TopDiffers([this](Frame const& saved) { return saved == *this; })) return false;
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
  bool const changed = !axes[i].Is(v.x, v.y, v.z, kTol);
  axes[i] = v;
  bool const ok = axes[i].Normalize(kTol);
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
