#pragma once
// Rotation: an axis-angle record, the direction being the SMat part and the angle (radians)
// the one further member. Frames produce and consume it. A rotation is trivial when
// |angle| < 1e-10 or |axis|^2 < 1e-10.
#include <zumbra/export.h>
#include <zumbra/linalg/smat.h>

namespace Qz {

class ZUMBRA_API Rotation : public SMat {
 public:
  double angle;

  // Axis (1, 0, 0), angle 0.
  Rotation() : SMat(1, 0, 0), angle(0) {}
  Rotation(double ax, double ay, double az, double a) : SMat(ax, ay, az), angle(a) {}
  // Axis (0, 0, 0) and angle 0; then, when p is not null, the axis from p[0..2] and the
  // angle from p[3].
  explicit Rotation(double const* p);
  Rotation(Rotation const&) = default;
  Rotation& operator=(Rotation const&) = default;
  virtual ~Rotation();

  // Axis (1, 0, 0), angle 0.
  void Reset() { SMat::Set(1, 0, 0), angle = 0; }
  using SMat::Set;
  void Set(double ax, double ay, double az, double a) { SMat::Set(ax, ay, az), angle = a; }

  // The rotation taking the direction `from` to `to`: the axis is the normalised from x to,
  // the angle the one between them (in [0, pi]). False with angle 0 for parallel or zero
  // vectors (the axis then holds their cross product), and false for an angle of at most
  // 1e-10.
  bool FindRotation(SMat const& from, SMat const& to);

  bool IsTrivial() const { return std::fabs(angle) < kTol || SquareNorm() < kTol; }
  // The three axis components and the angle each within 1e-10 (inclusive).
  bool IsSame(Rotation const& r) const;
  bool operator==(Rotation const& r) const { return IsSame(r); }
  bool operator!=(Rotation const& r) const { return !IsSame(r); }
};

}  // namespace Qz
