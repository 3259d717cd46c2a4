#pragma once
// Line: the plane's line piece given by two points, the form in which 3D segments are
// projected into a frame's plane. Its location code tells where a point lies against the
// piece from the first point to the second.
#include <zumbra/export.h>
#include <zumbra/suite/constants.h>
#include <zumbra/suite/planix/point2d.h>

namespace Qz {

class ZUMBRA_API Line {
 public:
  // Where a point lies. A point on the closed piece is a value from 1 to 4 (below 5).
  enum ELocn {
    eLnNone = 0,     // not located
    eLnInner = 1,    // on the piece, strictly between its two points
    eLnStart = 2,    // at the first point
    eLnEnd = 3,      // at the second point
    eLnBoth = 4,     // the two points coincide (within the tolerance) and the point is there
    eLnBefore = 5,   // on the line, before the first point
    eLnAfter = 6,    // on the line, beyond the second point
    eLnOffLine = 8,  // farther than the tolerance from the line
  };

  Point2D m_pt[2];  // first and second point

  Line() = default;
  Line(Point2D const& a, Point2D const& b) : m_pt{a, b} {}

  void Set(Point2D const& a, Point2D const& b) { m_pt[0] = a, m_pt[1] = b; }
  // i = 0 is the first point; every other index names the second.
  void SetPoint(int i, Point2D const& p) { m_pt[i == 0 ? 0 : 1] = p; }
  Point2D& GetPoint(int i) { return m_pt[i == 0 ? 0 : 1]; }
  Point2D const& GetPoint(int i) const { return m_pt[i == 0 ? 0 : 1]; }

  double GetLength() const { return m_pt[0].Dist(m_pt[1]); }
  // unit(second - first); false (d unchanged) when the points are within 1e-10.
  bool GetDirection(Point2D& d) const;

  // Location of p with the absolute tolerance tol: eLnOffLine farther than tol from the
  // carrier line; otherwise by the foot's distance s from the first point along the line:
  // eLnStart within tol of the first point, eLnEnd within tol of the second, eLnBefore /
  // eLnAfter outside the piece, else eLnInner. Points within tol of each other make a
  // degenerate piece: eLnBoth within tol of it, else eLnOffLine.
  ELocn GetLocation(Point2D const& p, double tol = kTol) const;

  // Distance from p to the closed piece; nearest (when given) receives the nearest point.
  double Dist(Point2D const& p, Point2D* nearest = nullptr) const;
};

}  // namespace Qz
