#pragma once
// Ray2D: an infinite line of the plane through a point with a direction; Segment2D: the
// piece of such a line from its point over a length. Both are plain values.
//
// The direction is kept at unit length by the setters; a setter given a zero vector (or two
// coinciding points) answers false and leaves the raw difference, and every distance then
// measures against the origin alone.
#include <zumbra/export.h>
#include <zumbra/suite/constants.h>
#include <zumbra/suite/planix/point2d.h>

namespace Qz {

class Circle2D;

class ZUMBRA_API Ray2D {
 public:
  Point2D origin;               // a point of the line
  Point2D direction{1.0, 0.0};  // unit direction (raw when a setter failed)

  // Through (0, 0) along (1, 0).
  Ray2D() = default;
  // Through p along d (normalised; a zero d is kept raw).
  Ray2D(Point2D const& p, Point2D const& d) : origin(p), direction(d) { direction.Normalize(); }

  void SetOrigin(Point2D const& p) { origin = p; }
  // The direction, normalised. False for a zero vector (it is stored unnormalised).
  bool SetDirection(Point2D const& d) {
    direction = d;
    return direction.Normalize();
  }
  bool SetDirection(double dx, double dy) { return SetDirection(Point2D(dx, dy)); }
  // The direction from the origin towards q, normalised. False when q is within 1e-10 of the
  // origin; the direction then holds the raw difference q - origin.
  bool SetQ(Point2D const& q) { return SetDirection(q - origin); }

  // The point at parameter t: origin + t direction.
  Point2D GetPoint(double t) const { return origin + t * direction; }
  // The parameter of p's foot on the line ((p - origin) . direction).
  double GetParam(Point2D const& p) const { return (p - origin).Dot(direction); }
  // Signed distance of p from the line, positive on the left of the direction
  // (counter-clockwise side).
  double GetSignedDist(Point2D const& p) const;

  // Distance from p to the infinite line; nearest (when given) receives p's foot on the line.
  // With a zero direction: the distance to the origin, which is the nearest point.
  double Dist(Point2D const& p, Point2D* nearest = nullptr) const;

  // The circle of the given radius tangent to this line at its origin. side false (code 0):
  // the centre lies on the right of the direction (origin + radius (d.y, -d.x)); side true:
  // on the left. False, with the circle unchanged, for a negative radius or a zero direction.
  bool GetTangentialCircle(double radius, bool side, Circle2D& out) const;
  static bool GetTangentialCircle(Ray2D const& ray, double radius, bool side, Circle2D& out) {
    return ray.GetTangentialCircle(radius, side, out);
  }
};

class ZUMBRA_API Segment2D : public Ray2D {
 public:
  double length = 1;  // the end point Q is origin + length direction

  // From (0, 0) along (1, 0), length 1.
  Segment2D() = default;
  // From p to q (SetQ).
  Segment2D(Point2D const& p, Point2D const& q) {
    origin = p;
    SetQ(q);
  }

  // Direction := unit(q - origin), length := |q - origin|. False when the length is below
  // 1e-10; the direction then holds the raw difference.
  bool SetQ(Point2D const& q);
  // origin + length direction.
  Point2D GetQ() const { return GetPoint(length); }

  // Distance from p to the closed segment; nearest (when given) receives the segment point
  // nearest to p, param (when given) its parameter in [0, length]. A degenerate segment is
  // measured as its start point.
  double Dist(Point2D const& p, Point2D* nearest = nullptr, double* param = nullptr) const;
};

}  // namespace Qz
