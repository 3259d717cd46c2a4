// The archive records of lines and plane equations: MatWriter lies below the lines, so its
// members that take them live here.
#include <zumbra/discrete/matwriter.h>
#include <zumbra/lines/plane.h>
#include <zumbra/lines/ray.h>

namespace Qz {

void MatWriter::Serialize(Ray& r) {
  double v[6] = {r.origin.x, r.origin.y, r.origin.z, r.direction.x, r.direction.y, r.direction.z};
  if (!Exchange(v, 6)) return;
  // As stored, not normalised: the record must come back bit for bit.
  r.origin.Set(v[0], v[1], v[2]);
  r.direction.Set(v[3], v[4], v[5]);
}

void MatWriter::Serialize(PlaneEqn& e) {
  double v[4] = {e.a, e.b, e.c, e.d};
  if (!Exchange(v, 4)) return;
  e.a = v[0], e.b = v[1], e.c = v[2], e.d = v[3];
}

}  // namespace Qz
