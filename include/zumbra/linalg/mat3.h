#pragma once
// Mat3: a 3 x 3 matrix, with the affine map of the plane into space: a 2D point p is taken to
// M (p.x, p.y, 1).
#include <zumbra/export.h>
#include <zumbra/linalg/matsq.h>

namespace Qz {

class Point2D;
class Triangle2D;
class Triangle3D;

class ZUMBRA_API Mat3 : public MatSq {
 public:
  // 3 x 3 zeros.
  Mat3() : MatSq(3) {}
  Mat3(Mat3 const& m) = default;
  Mat3(Mat3&& m) noexcept = default;
  Mat3& operator=(Mat3 const& m) = default;
  using MatSq::operator=;
  ~Mat3() override;

  // Element (i, j), 0-based.
  double& E(int i, int j) { return m_pData[i * m_nCols + j]; }
  double E(int i, int j) const { return m_pData[i * m_nCols + j]; }
  // Row i or column j (0-based) as a vector.
  SMat GetRowVector(int i) const {
    double const* r = m_pData + i * m_nCols;
    return SMat(r[0], r[1], r[2]);
  }
  using Mat::GetColumn;
  SMat GetColumn(int j) const {
    return SMat(m_pData[j], m_pData[m_nCols + j], m_pData[2 * m_nCols + j]);
  }
  // M (p.x, p.y, 1).
  SMat Transform(Point2D const& p) const;
  // The triangle whose vertices are Transform of t's three vertices, in order.
  Triangle3D Transform(Triangle2D const& t) const;
  // Makes this the map that takes each vertex of t, as (x, y, 1), to the matching vertex of
  // T: V P^-1, V with the vertices of T as columns and P with the columns (x_k, y_k, 1). For
  // collinear 2D vertices, where P has no inverse, P itself stands in for it.
  void ComputeTransform2Dto3dTriangle(Triangle3D const& T, Triangle2D const& t);
};

}  // namespace Qz
