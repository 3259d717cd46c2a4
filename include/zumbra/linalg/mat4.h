#pragma once
// Mat4: a 4 x 4 homogeneous transform. A point p is transformed as the column (p, 1); the
// linear part is the top-left 3 x 3 block and the translation the first three elements of
// column 3.
#include <zumbra/export.h>
#include <zumbra/linalg/matsq.h>

namespace Qz {

class Frame;

class ZUMBRA_API Mat4 : public MatSq {
 public:
  // 4 x 4 zeros (not the identity).
  Mat4() : MatSq(4) {}
  // 4 x 4 zeros with a, b, c at (0, 0), (1, 1), (2, 2); (3, 3) stays 0.
  Mat4(double a, double b, double c);
  Mat4(Mat4 const& m) = default;
  Mat4(Mat4&& m) noexcept = default;
  Mat4& operator=(Mat4 const& m) = default;
  using MatSq::operator=;
  ~Mat4() override;

  using Mat::Copy;

  // The first three components of M (p, 1); no division by the fourth.
  SMat Transf(SMat const& p) const;
  // p = Transf(p).
  void Transform(SMat& p) const { p = Transf(p); }
  // v = the linear part applied to v (the translation left out).
  void TransformVector(SMat& v) const;

  // --- over frames (frame_convert.cpp) ---
  // The identity, then rows 0..2 of the top-left 3 x 3 block = f's axes as rows (row i =
  // axis i) and column 3, rows 0..2 = f's origin.
  void Copy(Frame const& f);
  // F := f2 expressed in f1 (f1.ToLocal(F, false)), F4 := Copy(F); this := F4 this F4^-1,
  // with the rigid inverse of F4.
  void ChangeFrame(Frame const& f1, Frame const& f2);
};

}  // namespace Qz
