// Frames read from and written to the suite's frame interfaces.
#include <zumbra/frames/frame.h>
#include <zumbra/suite/planix/frameinterfaces.h>

namespace Qz {

namespace {
// Reads the origin and axes 0 and 1 through the two readers, each of which fills its part and
// says whether the interface gave it; a part whose read fails keeps its value rather than
// what the interface left in the out-parameters. Axis 2 is rebuilt from the other two.
template <class GetOrigin, class GetAxis>
void ReadParts(Frame& f, GetOrigin getOrigin, GetAxis getAxis) {
  SMat o = f.origin;
  if (getOrigin(o)) f.origin = o;
  for (int i = 0; i < 2; ++i) {
    SMat a = f.axes[i];
    if (getAxis(i, a)) f.axes[i] = a;
  }
  f.Init(2, true);
}
}  // namespace

Frame::Frame(IFrame* f) : Frame(static_cast<unsigned char>(0)) {
  Copy(f);
}

Frame::Frame(IFrame_Qz* f) : Frame(static_cast<unsigned char>(0)) {
  Copy(f);
}

void Frame::Copy(IFrame* f) {
  if (!f) return;
  ReadParts(
      *this, [f](SMat& o) { return SUCCEEDED(f->GetOrigin(&o.x, &o.y, &o.z)); },
      [f](int i, SMat& a) { return SUCCEEDED(f->GetAxis(i, &a.x, &a.y, &a.z)); });
}

void Frame::Copy(IFrame_Qz* f) {
  if (!f) return;
  ReadParts(
      *this, [f](SMat& o) { return SUCCEEDED(f->GetOrigin(&o.x, &o.y, &o.z)); },
      [f](int i, SMat& a) {
        HvVect v{a.x, a.y, a.z};
        if (FAILED(f->GetAxis(i, &v))) return false;
        a.Set(v.x, v.y, v.z);
        return true;
      });
}

void Frame::CopyTo(IFrame* f) const {
  if (!f) return;
  f->SetOrigin(origin.x, origin.y, origin.z);
  const HvVect a0{axes[0].x, axes[0].y, axes[0].z}, a1{axes[1].x, axes[1].y, axes[1].z};
  f->SetAxes(0, &a0, 1, &a1);
}

}  // namespace Qz
