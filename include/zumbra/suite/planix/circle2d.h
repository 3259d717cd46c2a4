#pragma once
// Circle2D: a circle of the plane, its centre and radius, as a plain value. Distances are
// measured to the rim (the curve), not to the disk.
#include <zumbra/export.h>
#include <zumbra/suite/constants.h>
#include <zumbra/suite/planix/point2d.h>

namespace Qz {

class ZUMBRA_API Circle2D {
 public:
  Point2D centre;
  double radius = 1;

  // Unit circle about (0, 0).
  Circle2D() = default;
  // About (0, 0) with radius r.
  explicit Circle2D(double r) : radius(r) {}
  Circle2D(Point2D const& c, double r) : centre(c), radius(r) {}

  void Set(Point2D const& c, double r) { centre = c, radius = r; }
  Point2D const& GetCentre() const { return centre; }
  double GetRadius() const { return radius; }

  // The circle through a, b and c. False, with the circle unchanged, when the points are
  // collinear or two of them coincide: twice the triangle's area is not above
  // 1e-10 times the square of its longest side (scale-free, so tiny and huge triangles are
  // treated alike).
  bool DefineFromThreePoints(Point2D const& a, Point2D const& b, Point2D const& c);

  // Distance from p to the rim; nearest (when given) receives the rim point nearest to p.
  // At the centre every rim point is nearest: centre + (radius, 0) is given.
  double Dist(Point2D const& p, Point2D* nearest = nullptr) const;

  // Distance between the two rims, with their nearest points (each written when given):
  //  - apart (neither disk holds the other, rims not crossing): centre distance - r1 - r2;
  //  - one inside the other: the gap along the centre line, r_big - r_small - e;
  //  - crossing rims: a negative value, minus the smaller of the two ways out of crossing
  //    (r1 + r2 - e and e - |r1 - r2|); both points receive the crossing point on the left of
  //    the line from this centre to the other;
  //  - concentric (centres within 1e-10): |r1 - r2|, unique false, and the points are
  //    centre + (r, 0) on each circle.
  // unique (when given) is false only in the concentric case. Radii are taken by magnitude.
  double Dist(Circle2D const& other, bool* unique = nullptr, Point2D* onThis = nullptr,
              Point2D* onOther = nullptr) const;
};

}  // namespace Qz
