#pragma once
// Point2D: a point or a direction of the plane, two doubles with no virtual table.
// Index 0 is x, index 1 is y. The arithmetic is inline: callers build and combine these in
// inner loops of the triangle and line code.
#include <cmath>
#include <zumbra/export.h>
#include <zumbra/suite/constants.h>

namespace Qz {

class ZUMBRA_API Point2D {
 public:
  double x = 0;
  double y = 0;

  // (0, 0).
  Point2D() = default;
  Point2D(double px, double py) : x(px), y(py) {}
  // x and y from the first two doubles of xy; a null pointer gives (0, 0).
  explicit Point2D(double const* xy) {
    if (xy) x = xy[0], y = xy[1];
  }

  void Set(double px, double py) { x = px, y = py; }

  // Index 0 is x; every other index reads y (never outside the two coordinates).
  double& operator[](int i) { return i == 0 ? x : y; }
  double operator[](int i) const { return i == 0 ? x : y; }

  Point2D& operator+=(Point2D const& p) {
    x += p.x, y += p.y;
    return *this;
  }
  Point2D& operator-=(Point2D const& p) {
    x -= p.x, y -= p.y;
    return *this;
  }
  Point2D& operator*=(double s) {
    x *= s, y *= s;
    return *this;
  }
  friend Point2D operator+(Point2D a, Point2D const& b) { return a += b; }
  friend Point2D operator-(Point2D a, Point2D const& b) { return a -= b; }
  friend Point2D operator*(Point2D a, double s) { return a *= s; }
  friend Point2D operator*(double s, Point2D a) { return a *= s; }
  Point2D operator-() const { return {-x, -y}; }
  // Exact comparison of both coordinates.
  bool operator==(Point2D const& p) const { return x == p.x && y == p.y; }
  // Every coordinate within tol.
  bool IsSame(Point2D const& p, double tol = kTol) const {
    return std::fabs(x - p.x) <= tol && std::fabs(y - p.y) <= tol;
  }

  double Dot(Point2D const& p) const { return x * p.x + y * p.y; }
  // The z component of the cross product (this, 0) x (p, 0): positive when p lies
  // counter-clockwise of this.
  double Cross(Point2D const& p) const { return x * p.y - y * p.x; }
  double SquareLength() const { return x * x + y * y; }
  double Length() const { return std::hypot(x, y); }
  double Dist(Point2D const& p) const { return std::hypot(x - p.x, y - p.y); }

  // Scales to unit length. A vector not longer than tol (a zero vector at the default) is
  // left as it is and the result is false.
  bool Normalize(double tol = kTol) {
    double n = Length();
    if (!(n > tol)) return false;
    x /= n, y /= n;
    return true;
  }

  // Turns counter-clockwise by angle (radians) about the origin.
  void Rotate(double angle) {
    double c = std::cos(angle), s = std::sin(angle);
    double px = x;
    x = c * px - s * y;
    y = s * px + c * y;
  }

  // The vector turned a quarter turn counter-clockwise: (-y, x).
  Point2D Ortho() const { return {-y, x}; }
};

}  // namespace Qz
