// The members that join planes and frames: a plane's frame, a plane equation carried between
// a frame's coordinates and the global ones, and a frame mirrored in a plane. They live with
// the frames, the upper of the two families.
#include <zumbra/frames/frame.h>
#include <zumbra/lines/plane.h>
#include <zumbra/lines/ray.h>

namespace Qz {

void Plane::GetFrame(Frame& f) const {
  f.SetAxisRand(2, direction, 0);
  f.SetOrigin(origin);
  f.SetModifiedNow();
}

void PlaneEqn::ToGlobal(Frame const* f) {
  if (!f) return;
  Ray pl;
  pl.PlaneFromEquation(*this);
  f->ToGlobalVector(pl.origin);
  pl.origin += f->GetOrigin();
  f->ToGlobalVector(pl.direction);
  pl.GetPlaneEquation(*this);
}

void PlaneEqn::ToLocal(Frame const* f) {
  if (!f) return;
  Ray pl;
  pl.PlaneFromEquation(*this);
  f->ToLocal(pl);
  pl.GetPlaneEquation(*this);
}

void Frame::Mirror(Plane const& plane, bool keepHandedness) {
  plane.Mirror(origin);
  for (SMat& a : axes) plane.MirrorVector(a);
  if (keepHandedness) axes[2].SwapDirection();
  SetModifiedNow();
}

}  // namespace Qz
