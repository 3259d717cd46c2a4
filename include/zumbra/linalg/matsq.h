#pragma once
// MatSq: a square matrix. It adds no data to Mat: identity, the affine block layout, minors and
// cofactors, trace, and the characteristic polynomial of a 3 x 3 matrix.
//
// Affine layout of an n x n matrix: the linear part is the top-left (n - 1) x (n - 1) block,
// the translation the first n - 1 elements of the last column, the last row (0, ..., 0, 1).
#include <zumbra/export.h>
#include <zumbra/linalg/mat.h>

namespace Qz {

class Polinom;
class Rotation;

class ZUMBRA_API MatSq : public Mat {
 public:
  // Empty (0 x 0).
  MatSq() = default;
  // n x n zeros.
  explicit MatSq(int n) : Mat(n, n) {}
  // 3 x 3 zeros with a, b, c on the diagonal.
  MatSq(double a, double b, double c);
  MatSq(MatSq const& m) = default;
  MatSq(MatSq&& m) noexcept = default;
  // From its own type: Mat::operator= (an empty target takes the source's size).
  MatSq& operator=(MatSq const& m) = default;
  // From any matrix: the overlapping top-left block (CopyOld); the size is kept.
  MatSq& operator=(Mat const& m) {
    CopyOld(m);
    return *this;
  }
  using Mat::operator=;
  ~MatSq() override;

  // n x n (SetDimensions).
  void SetSize(int n) { SetDimensions(n, n); }
  // The identity.
  void SetUnitary() { SetToIdentity(); }
  // a, b, c at (0, 0), (1, 1), (2, 2) (as many as the matrix holds); the rest unchanged.
  void SetDiag(double a, double b, double c);
  // The plane rotation by phi in the top-left 2 x 2 block: (0, 0) = cos, (0, 1) = -sin,
  // (1, 0) = sin, (1, 1) = cos; the rest unchanged.
  void CreateRotationMatr(double phi);
  // Rows 0, 1, 2 become a, b, c (their three components in the first three columns; further
  // columns are left as they are): with orthonormal a, b, c this takes global coordinates to
  // coordinates along those axes.
  void FindTransformToCoordSystem(SMat const& a, SMat const& b, SMat const& c);

  // Sum of the diagonal (0 for an empty matrix).
  double Trace() const;
  // out = this matrix without row i and column j (0-based); out is made (n - 1) x (n - 1)
  // when it is not, and may be this matrix. Nothing happens for a non-square matrix or for
  // i or j outside 0 .. n - 1.
  void Minor(int i, int j, MatSq& out) const;
  // Cofactor: (-1)^(i + j) times the determinant of Minor(i, j) (0-based); 0 where Minor
  // does nothing.
  double A(int i, int j) const;
  // For a 3 x 3 matrix: p becomes det(lambda I - A) = -det A + m lambda - tr A lambda^2 +
  // lambda^3, 1 x 4, with m the sum of the principal 2 x 2 minors. Other sizes leave p alone.
  void GetCharPolinom(Polinom& p) const;

  // out (already sized) gets the top-left block of its own size (as much of it as this
  // matrix holds).
  void GetLinPart(MatSq& out) const;
  // The top-left (n - 1) x (n - 1) block = the same block of m (as much as m holds).
  void SetLinPart(Mat const& m);
  // Last column, rows 0 .. n - 2 = t's first column, same rows (as many as t has).
  void SetTranslation(Mat const& t);
  // out's first column, rows 0 .. n - 2 = the translation (last column, rows 0 .. n - 2).
  // An out without a buffer is first made (n - 1) x 1; an out with fewer rows gets only
  // those; its other elements are left as they are.
  void GetTranslation(Mat& out) const;
  // Zeros, then SetLinPart(m), SetTranslation(t) and 1 at (n - 1, n - 1).
  void SetAffinne(Mat const& m, Mat const& t);

  // Axis and angle of a 3 x 3 rotation matrix, written into r. The axis is a unit vector
  // along the fixed line; the angle phi in [-pi, pi] is given so that this matrix is the
  // rotation by -phi about that axis: the rotation by theta in (0, pi) about +z gives the axis
  // (0, 0, 1) and the angle -theta, its inverse (the transpose) the same axis and +theta.
  // False for a matrix without a well-defined axis (the identity, r's axis then holds the
  // last, near-zero candidate) or without a usable root of its characteristic polynomial.
  bool GetRotation(Rotation& r) const;
};

}  // namespace Qz
