// The archive record of a frame: MatWriter lies below the frames, so its member that takes
// one lives here.
#include <cmath>

#include <zumbra/discrete/matwriter.h>
#include <zumbra/frames/frame.h>
#include <zumbra/module/constants.h>

namespace Qz {

void MatWriter::Serialize(Frame& f) {
  double v[9];
  SMat const* parts[3] = {&f.origin, &f.axes[0], &f.axes[1]};
  for (int k = 0; k < 3; ++k) parts[k]->GetCoord(v[3 * k], v[3 * k + 1], v[3 * k + 2]);
  if (!Exchange(v, 9)) return;

  const SMat origin(v[0], v[1], v[2]), axis0(v[3], v[4], v[5]), axis1(v[6], v[7], v[8]);
  f.origin = origin;
  f.SetModifiedNow();
  f.SetAxisRand(0, axis0, -1);
  // Stamped again only for a real change of axis 1 (NaN counts as one).
  bool changed = false;
  for (int c = 0; c < 3; ++c) changed |= !(std::fabs(axis1[c] - f.axes[1][c]) <= kTol);
  if (changed) f.SetModifiedNow();
  f.axes[1] = axis1;
  f.axes[1].Normalize(kTol);
  // Right-handed: the record has no handedness, and axis 0 x axis 1 gives back the frame
  // that a right-handed store wrote (and the z axis of the identity).
  f.Init(2, true);
}

}  // namespace Qz
