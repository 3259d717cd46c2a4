/*
 * Interpolates between two directions along the great circle through them and offers this as a
 * module service. A static object registers the service at load, and Execute passes a matching
 * request's two vectors, parameter and output buffer to SphereCombine. Attaching with false
 * registers null instead.
 */
#include <zumbra/suite/base/dynamodule.h>
#include <zumbra/suite/base/sphere.h>

#include <cmath>

namespace Qz {

bool SphereCombine(double const* a, double const* b, double t, double* out) {
  if (a == nullptr || b == nullptr || out == nullptr || !std::isfinite(t)) return false;
  double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
  if (!(la > 0) || !(lb > 0) || !std::isfinite(la) || !std::isfinite(lb)) return false;
  double u[3] = {a[0] / la, a[1] / la, a[2] / la};
  double v[3] = {b[0] / lb, b[1] / lb, b[2] / lb};
  double c = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
  double cr[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  double s = std::sqrt(cr[0] * cr[0] + cr[1] * cr[1] + cr[2] * cr[2]);
  // atan2 on sine and cosine stays accurate near 0 and π, where acos of c alone loses digits.
  double theta = std::atan2(s, c);
  if (c < 0 && s < 1e-12) return false;  // opposite: no unique arc
  double r[3];
  // For nearly equal directions sin(theta) is too small to divide by, so a straight blend is used
  // and normalised below.
  if (s < 1e-12) {
    for (int i = 0; i < 3; ++i) r[i] = u[i] + t * (v[i] - u[i]);
  } else {
    // For perpendicular u and v and t = 0.5 both weights are sin 45° / sin 90°, about 0.707.
    double wa = std::sin((1 - t) * theta) / std::sin(theta);
    double wb = std::sin(t * theta) / std::sin(theta);
    for (int i = 0; i < 3; ++i) r[i] = wa * u[i] + wb * v[i];
  }
  double lr = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
  if (!(lr > 0)) return false;
  // Written last, so out may be the same array as a or b and is untouched on failure.
  for (int i = 0; i < 3; ++i) out[i] = r[i] / lr;
  return true;
}

namespace {

class SphereServices final : public IModuleService {
 public:
  int GetInterface(QC&, void**) override { return -1; }
  bool Execute(QC& q) override {
    if (q.m_nGroup != kGlobeGroupVectors || q.m_nCommand != kGlobeCommandCombine || q.m_nCount != 1)
      return false;
    return SphereCombine(q.m_pVect[0], q.m_pVect[1], q.m_dArg[0],
                         static_cast<double*>(q.m_pSubject));
  }
};

// Built on first use, so it exists even when the load-time object asks for it.
SphereServices& Service() {
  static SphereServices service;
  return service;
}

// Attached when the library loads, before any caller can make a request.
struct AttachAtLoad {
  AttachAtLoad() { AttachSphereServices(true); }
} g_attach;

}  // namespace

void AttachSphereServices(bool attach) {
  ModuleRegistry::Instance().Attach(DMID_GLOBE, attach ? &Service() : nullptr);
}

}  // namespace Qz
