#pragma once
// LinealAlg: the path that runs from a point A to a line (or a segment) and on to a point B.
// Where the shortest such path touches the line, the angles at which a path meets it, how
// much it turns there, and the dihedral angle between the half-planes through the line that
// hold A and B. The line is not owned; X(t) = origin + t direction is the point at parameter
// t, a distance from the origin when the direction is unit.
//
// The segment members need the pointed line to be a Segment: for a plain line (its dynamic
// type is checked) and for no line at all they answer the code Line::eLnNone and 1e307.
// Codes are the plane-geometry library's Line::ELocn, mapped from Segment::ELocn by
// Segment::LocSegmToMLine. Angles that do not exist (a point at X(t), no line) are 3 pi
// (kNoAngle); nothing here raises.
#include <zumbra/export.h>
#include <zumbra/linalg/smat.h>
#include <zumbra/suite/planix/line.h>

namespace Qz {

class Ray;
class Segment;

class ZUMBRA_API LinealAlg {
 public:
  LinealAlg() = default;
  explicit LinealAlg(Ray* line) : m_pLine(line) {}
  LinealAlg(LinealAlg const& l) = default;
  LinealAlg& operator=(LinealAlg const& l) = default;
  ~LinealAlg() = default;

  Ray* GetLine() const { return m_pLine; }
  void SetLine(Ray* line) { m_pLine = line; }

  // The parameter where the shortest path from A to the line and on to B touches it: the
  // point dividing the feet of A and B in the ratio of their distances from the line (the
  // straight path once B is turned about the line into A's plane, opposite A). A point on
  // the line (within 1e-10) is its own foot's parameter; with both on the line any point
  // between them is shortest and the answer is 1e307. No line: 0.
  double GetShortestPath(SMat const& A, SMat const& B) const;
  // The same on the segment [0, length]: the parameter clamped into it (the path length is
  // convex in t, so the clamp is the segment's minimum). With `code` the parameter within
  // 1e-10 of the start is 0 with eLnStart, within 1e-10 of the end the length with eLnEnd,
  // else eLnInner. With both points on the line: the parameter in [0, length] nearest to
  // the interval between their feet (the one nearest A's foot when they overlap), which
  // gives the path length |A - B| where that is possible.
  double GetShortestPathSegment(SMat const& A, SMat const& B, Line::ELocn* code = nullptr) const;
  // The same, choosing the method by the dihedral angle k of GetBiPlaneAngle (flag := 3):
  // - the dihedral angle failed at A (or B): flag := 0 (1), the result the distance from the
  //   segment's start to A (B), the code that point's location (1e-8) on the segment;
  // - an angle above pi/2: GetShortestPathSegment;
  // - otherwise (A and B within a right angle of each other about the line): the parameter
  //   of B's nearest point on the segment and its code. This is where B is nearest to the
  //   segment, not the touch point of the shortest path: kept as the suite expects it.
  double GetShortestPathSegment2(SMat const& A, SMat const& B, Line::ELocn* code = nullptr,
                                 unsigned char* flag = nullptr) const;
  // The angle in [0, pi] between the perpendiculars from the line to A and to B (each
  // A - origin made orthogonal to the direction, SMat::MakeOrtho with 1e-9); flag 3. A point
  // on the line has no perpendicular of its own: the one MakeOrtho substitutes
  // (SMat::GetAnyOrthoVect of the direction) is used, with flag 3 still. A line without a
  // direction (or no line) gives 3 pi with flag 0, a failure at B 3 pi with flag 1.
  double GetBiPlaneAngle(SMat const& A, SMat const& B, unsigned char* flag = nullptr) const;
  // The angle between the direction and X(t) - p, folded into [0, pi/2 + 1e-10] (a larger
  // one becomes pi minus it). 3 pi for p within 1e-10 of X(t), a zero direction, no line.
  double GetAngle(double t, SMat const& p) const;
  // The angle between the direction and X(t) - A minus the angle between the direction and
  // B - X(t): 0 when the path leaves the line at the angle at which it arrived. 3 pi when A
  // or B is within 1e-10 of X(t), for a zero direction and for no line.
  double GetTurnAngle(double t, SMat const& A, SMat const& B) const;
  // |GetTurnAngle| (3 pi where that is 3 pi).
  double GetTurnAngleAbs(double t, SMat const& A, SMat const& B) const;
  // How far the path A, X(t), B deviates from the straight one: the height at X(t) of the
  // plane triangle with sides a = |A - X(t)|, b = |B - X(t)| and the included angle pi minus
  // the turn angle, i.e. X(t)'s distance from A B once B is turned about the line into A's
  // plane, opposite A. 0 when A or B is within 1e-10 of X(t); 1e307 for a zero direction and
  // for no line.
  double GetDeviation(double t, SMat const& A, SMat const& B) const;
  // out := p - origin made orthogonal to the direction (SMat::MakeOrtho with tol); its
  // result. A point on the line gets the perpendicular MakeOrtho substitutes. False, out
  // unchanged, for no line and a zero direction.
  bool GetNormalTowards(SMat const& p, SMat& out, double tol) const;

 private:
  // The pointed line as a segment; null when there is no line or it is not one.
  Segment const* AsSegment() const;

  Ray* m_pLine = nullptr;  // not owned
};

}  // namespace Qz
