#pragma once
// Triangle2D: a triangle of the plane and its point classifier; Tri2DPoint: a point to be
// classified, the parameters of the classification and everything it reports.
//
// Classification of a point p against the triangle v0 v1 v2 (side i runs from vertex i to
// vertex (i+1) mod 3; either orientation), with the band t = the point's tolerance:
//   1. A point or vertex that is not finite: eT2Undefined.
//   2. Corner band: p within t of a vertex (Euclidean) -> eT2Corner, index = the nearest
//      vertex (the lower number on ties).
//   3. Side band: otherwise p within t of a side (Euclidean distance to the closed side)
//      -> eT2Side, index = the nearest side (the lower number on ties); with the
//      side-position flag, the side position is the distance of p's foot from vertex index.
//   4. Otherwise inside or outside is decided by exact orientation signs (no rounding can
//      move a point across a side): p strictly on the triangle's side of all three side
//      lines -> eT2Inside, else eT2Outside. A degenerate triangle (collinear vertices, exact
//      test) has no inside: every point outside the bands is eT2Outside.
// The bands alone decide: no point farther than t from the triangle is ever drawn onto it,
// whatever the capture distance. With t = 0 the bands hold only the exact boundary.
// With the inside-test flag, eT2Side and eT2Corner are reported as eT2Boundary (index -1).
// With the option flag, an outside point within the capture distance of the triangle is
// reported as eT2Near instead of eT2Outside (its index names the nearest side).
//
// Every classification that gets past step 1 also fills, for i = 0, 1, 2: the side distance
// (to the closed side i), the corner distance (to vertex i), the side estimate (signed
// distance from side i's carrier line, positive towards the triangle; 1e307 for a side
// shorter than 1e-300 or a degenerate triangle) and the corner angle (interior angle at
// vertex i in [0, pi]; 3 pi when a side at the vertex has zero length).
#include <zumbra/export.h>
#include <zumbra/suite/constants.h>
#include <zumbra/suite/planix/point2d.h>
#include <zumbra/suite/planix/ray2d.h>

namespace Qz {

class ZUMBRA_API Tri2DPoint {
 public:
  // The location codes. Codes 0 to 3 lie on the closed triangle; callers map 0..5 onto
  // their own codes and everything else onto "undefined".
  enum ELocn {
    eT2Inside = 0,     // strictly inside, farther than the band from every side
    eT2Side = 1,       // in the band of side m_nIndex
    eT2Corner = 2,     // in the band of vertex m_nIndex
    eT2Boundary = 3,   // in a band, side and corner not told apart (inside-test flag)
    eT2Near = 4,       // outside, but within the capture distance (option flag only)
    eT2Outside = 5,    // outside the bands
    eT2Undefined = 7,  // not classified, or a point or vertex not finite
  };

  // --- what goes in ---
  Point2D m_pt;                // the point
  double m_dTol = kTol;        // band half-width at the sides and radius at the corners
  double m_dCapture = 0.0002;  // reach of eT2Near (option flag); never widens the bands
  bool m_bSidePosn = false;    // report the position along the side
  bool m_bInsideTest = false;  // report eT2Boundary instead of eT2Side / eT2Corner
  bool m_bOption = false;      // report eT2Near for outside points within m_dCapture

  // --- what comes back ---
  ELocn m_nLocn = eT2Undefined;
  int m_nIndex = -1;                       // side (eT2Side, eT2Near) or vertex (eT2Corner), else -1
  double m_dSidePosn = 0;                  // distance of the foot from the side's start vertex
  double m_dSideDist[3] = {-1, -1, -1};    // distance to side i; -1 = not computed
  double m_dCornerDist[3] = {-1, -1, -1};  // distance to vertex i; -1 = not computed
  double m_dSideEstim[3] = {kNoValue, kNoValue, kNoValue};
  double m_dCornerAngle[3] = {kNoAngle, kNoAngle, kNoAngle};

  Tri2DPoint() = default;
  // The point with the band tol; the capture distance keeps its default.
  Tri2DPoint(Point2D const& p, double tol) : m_pt(p), m_dTol(tol) {}
  // The point with the band tol and the capture distance capture.
  Tri2DPoint(Point2D const& p, double tol, double capture)
      : m_pt(p), m_dTol(tol), m_dCapture(capture) {}

  // Back to "not classified": location, index, side position and every reported distance,
  // estimate and angle; the point and the parameters stay.
  void ResetResults();
  // Locations 0 to 3: on the closed triangle.
  bool IsOnTriangle() const { return m_nLocn >= eT2Inside && m_nLocn <= eT2Boundary; }
};

class ZUMBRA_API Triangle2D {
 public:
  Point2D m_pt[3];  // vertex 0, 1, 2

  // With unit true the unit triangle (0,0), (1,0), (0,1); otherwise three zero points.
  explicit Triangle2D(bool unit = false);
  Triangle2D(Point2D const& a, Point2D const& b, Point2D const& c) : m_pt{a, b, c} {}
  // From an array of three points; a null pointer gives three zero points.
  explicit Triangle2D(Point2D const* pts);

  // i outside 0..2 is taken modulo 3 (never outside the array).
  void SetPoint(int i, Point2D const& p) { m_pt[Wrap(i)] = p; }
  Point2D& GetPoint(int i) { return m_pt[Wrap(i)]; }
  Point2D const& GetPoint(int i) const { return m_pt[Wrap(i)]; }
  Point2D& operator[](int i) { return m_pt[Wrap(i)]; }
  Point2D const& operator[](int i) const { return m_pt[Wrap(i)]; }

  // Twice the signed area: (v1 - v0) x (v2 - v0), positive counter-clockwise.
  double GetSignedArea2() const { return (m_pt[1] - m_pt[0]).Cross(m_pt[2] - m_pt[0]); }
  // Exact orientation of the vertices: 1 counter-clockwise, -1 clockwise, 0 collinear.
  int GetOrientation() const;
  double GetSideLength(int i) const { return m_pt[Wrap(i)].Dist(m_pt[Wrap(i + 1)]); }

  // Classifies p (see the file comment) and writes every result into it; returns the
  // location.
  Tri2DPoint::ELocn GetPointLocation(Tri2DPoint& p) const;
  // The same for a bare point with the band tol.
  Tri2DPoint::ELocn GetPointLocation(Point2D const& p, double tol = kTol) const;

  // Rewrites the side distances of a point classified eT2Inside: sides within horizon get
  // their distance, the others -1 (not computed). False, with nothing written, when the
  // point is not eT2Inside or horizon is not positive.
  bool UpdateSideDistances(Tri2DPoint& p, double horizon) const;

  // Location of an infinite line against the triangle, with the band tol on the vertices'
  // signed distances from the line: eT2Inside when the line passes through the interior
  // (vertices strictly on both sides), eT2Side when two vertices lie in the band and the
  // third off it (the line runs along a side), eT2Corner when one vertex lies in the band
  // and the other two strictly on one side, eT2Boundary when all three lie in the band,
  // eT2Outside when all three lie strictly on one side. eT2Undefined for a zero direction, a
  // degenerate triangle (exact test) or values that are not finite. originInside (when
  // given) receives whether the line's origin lies on the closed triangle (band tol).
  Tri2DPoint::ELocn GetRayLocation(Ray2D const& line, bool* originInside = nullptr,
                                   double tol = kTol) const;

  // Divides three weights by their sum so that they add up to 1. False, with the weights
  // unchanged, when the magnitude of the sum is below 1e-10 or not finite.
  static bool Normalize(double& w0, double& w1, double& w2);
  static bool Normalize(double* const w) { return w && Normalize(w[0], w[1], w[2]); }

  // The triangle with the angle (radians) at vertex 1 between the sides to vertex 0
  // (length a) and to vertex 2 (length b): v1 = (0, 0), v0 = (a, 0),
  // v2 = (b cos angle, b sin angle). False, with the triangle unchanged, for a negative or
  // non-finite length or a non-finite angle.
  bool SolveAngleAndSides(double a, double b, double angle);

  // Height number i: the distance from vertex i to the carrier line of the opposite side
  // (from vertex i+1 to vertex i+2); to that side's point when it is shorter than 1e-300.
  // -1 for i outside 0..2.
  double GetHeight(int i) const;

 private:
  static int Wrap(int i) { return ((i % 3) + 3) % 3; }
};

// Exact sign of the orientation (b - a) x (c - a): 1 counter-clockwise, -1 clockwise,
// 0 collinear. A fast floating-point filter answers almost every call; the rest are decided
// by exact expansion arithmetic. Values must be finite.
ZUMBRA_API int Orient2D(Point2D const& a, Point2D const& b, Point2D const& c);

}  // namespace Qz
