#pragma once
// Segment: a finite piece of a line. It is a Ray whose origin is the start point P and whose
// unit direction points to the end point Q, plus the length |Q - P| (Q = P + length
// direction). A segment shorter than 1e-10 is degenerate: its direction is left as the
// unnormalised difference that built it, and every distance measures it as its start point.
//
// Tolerances are absolute and 1e-10 (kTol) unless a member takes one. The virtual
// Dist(SMat const&, SMat*) and Contains of Ray measure against the infinite carrier line
// when called through a Ray; on a Segment, Dist names the segment distances below.
#include <zumbra/export.h>
#include <zumbra/lines/plane.h>
#include <zumbra/lines/ray.h>
#include <zumbra/linalg/smat.h>
#include <zumbra/module/constants.h>
#include <zumbra/module/etri.h>
#include <zumbra/suite/planix/planix.h>

namespace Qz {

class Frame;
class Range;
class SegmentPoint;

class ZUMBRA_API Segment : public Ray {
 public:
  // Where a point or a parameter lies. A point on the segment is a value from 1 to 4 (below
  // 5); 4 is only carried through by the converters of the 2D line codes, 5 is not used.
  enum ELocn {
    eSegNone = 0,     // not set
    eSegInner = 1,    // on the segment, strictly between the end points
    eSegStart = 2,    // at the start point P
    eSegEnd = 3,      // at the end point Q
    eSegBefore = 6,   // on the line, before P
    eSegAfter = 7,    // on the line, beyond Q
    eSegOffLine = 8,  // not on the line
  };

  double length;  // |Q - P|

  // --- construction and assignment --------------------------------------------------------
  // P (0,0,0), direction (1,0,0), length 1.
  Segment() : length(1) {}
  // From P to Q (SetQ: a degenerate pair gives length below 1e-10 and an unnormalised
  // direction).
  Segment(SMat const& p, SMat const& q);
  // P (0,0,0), direction (1,0,0), the given length.
  explicit Segment(double len) : length(len) {}
  // P, direction and length; the copy's kind tag is -1.
  Segment(Segment const& s) : Ray(s), length(s.length) {}
  // Copy P, direction, kind tag and length.
  Segment& operator=(Segment const& s);
  void Copy(Segment const& s) { *this = s; }
  // Copies the Ray part (P, direction, kind tag); the length stays.
  void CopyBase(Ray const& r) { Ray::operator=(r); }
  ~Segment() override;

  // Sets the length to 1 and the direction's x to 1; nothing else.
  void Construct();
  // P := p, then SetQ(q).
  void Set(SMat const& p, SMat const& q);
  // direction := q - P, length := |q - P|; the direction is divided by the length unless
  // that is below 1e-10, when the result is false. The flag is not used.
  bool SetQ(SMat const& q, bool unused = false);
  void SetQ(double x, double y, double z) { SetQ(SMat(x, y, z)); }
  // The end point P + length direction.
  void GetQ(SMat& q) const { q = origin + length * direction; }
  SMat GetQ() const { return origin + length * direction; }
  // P + (r length) direction.
  void GetPointAtRatio(double r, SMat& out) const { out = origin + (r * length) * direction; }
  // t >= -1e-10 and t < length + 1e-10.
  bool IsInRangeParam(double t) const { return t >= -kTol && t < length + kTol; }
  // For axis 0, 1 or 2 the range's ends become P[axis] and Q[axis] in that order (not
  // sorted); any other axis leaves the range alone.
  void GetProjection(unsigned char axis, Range& r) const;

  // --- location ---------------------------------------------------------------------------
  using Ray::GetPointLocation;
  // Where p lies. Off the line when the projection's length along the direction and
  // |p - P| differ by more than tol; on the line before P, beyond Q, at an end (within tol)
  // or inside.
  ELocn GetLocation(SMat const& p, double tol = kTol) const;
  // The code of a parameter: before (t < -tol), start (|t| < tol), end (|t - length| <
  // tol), inner (t < length) or after.
  ELocn GetPointLocation(double t, double tol = kTol) const;
  // 2D line codes 1-4 are the same numbers, 5 is eSegBefore, 6 eSegAfter, anything else 0.
  static ELocn LocnMLineToSegm(Line::ELocn loc);
  // Segment codes 1-4 are the same numbers, 6 is the 2D line's 5, 7 its 6, 8 its 8 and
  // anything else 0.
  static Line::ELocn LocSegmToMLine(ELocn loc);
  // Whether the other segment's start is on this segment (location 1-4 at 1e-10) and its
  // end too (location below 5).
  bool ContainsSegm(Segment const& other) const;
  // True when p1 is the point of this segment nearest to p2 (within 1e-10), and when
  // either pointer is null.
  bool IsNormal(SMat* p1, SMat* p2) const;

  // --- distances (every output is written only when its pointer is given) ---------------
  // On a Segment, Dist names the segment distances: the line distances of Ray are hidden on
  // purpose (a caller who wants the carrier line goes through Ray).
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
  // Distance from p to the segment. `nearest` receives the nearest point, `rec` where it
  // lies (parameter, code and this segment's length).
  double Dist(SMat const& p, SMat* nearest = nullptr, SegmentPoint* rec = nullptr) const;
  // The parameter of the point nearest to p, clamped to [0, length]; `nearest` receives
  // that point and `dist` its distance from p.
  double FindNearestPoint(SMat const& p, SMat* nearest = nullptr, double* dist = nullptr) const;
  // Squared distance from the segment to the infinite `line`. onThis and onLine receive the
  // nearest points; rec (two records) the point on this segment (parameter, code, length)
  // and on the line (parameter, code 0, length 1e307, the carrier lines' position). When
  // rec[1]'s parallel shortcut flag is set and the lines are parallel, only rec[1]'s
  // position is written and the carrier lines' squared distance comes back. Lines parallel
  // within 1e-10 are measured from the nearer end (P unless Q is nearer beyond rounding). A
  // square beyond the range of double comes back as +inf or 0; Dist below does not overflow.
  double SquareDist(Ray const& line, SMat* onThis = nullptr, SMat* onLine = nullptr,
                    SegmentPoint* rec = nullptr) const;
  // The square root of SquareDist(line, ...), with the same outputs.
  double Dist(Ray const& line, SMat* onThis = nullptr, SMat* onLine = nullptr,
              SegmentPoint* rec = nullptr) const;
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
  // Distance between this segment and `other`, between their closest points. onThis and
  // onOther receive those points, rec (two records) where they lie on each segment, with
  // the carrier lines' position in rec[1] (ePosnNotSet when either segment is shorter than
  // 1e-10). Parallel overlapping segments give the pair nearest this segment's start; a
  // segment shorter than 1e-10 is measured as its start point. A parallel shortcut flag in
  // rec[1] is not honoured here: the points always lie on both segments.
  double DistSegm(Segment const& other, SMat* onThis = nullptr, SMat* onOther = nullptr,
                  SegmentPoint* rec = nullptr) const;
  // Squared distance between this segment and `other`, with the closest points. A segment
  // lying on this one (both ends within 1e-10 of the carrier line and of the segment) gives
  // 0 with both points at its start. For segments more than about 1e154 apart the square
  // is +inf (DistSegm still measures them).
  double SquareDistSegment(Segment const& other, SMat* onThis = nullptr,
                           SMat* onOther = nullptr) const;

  // --- intersections ----------------------------------------------------------------------
  // This segment against an infinite line. eTriUndefined for parallel or coincident lines,
  // eTriNo for skew lines or a meeting point off the segment (parameter outside
  // [-1e-10, length + 1e-10]), eTriYes otherwise with the point. t receives the parameters
  // on this line and on the other (for coincident lines those of P and Q on the other line,
  // and the point is P; zero for parallel lines); posn the lines' position.
  ETri GetIntesection(Ray const& line, SMat& point, double* t = nullptr,
                      Ray::ELinePosn* posn = nullptr) const;
  // This segment against another: eTriYes when the carrier lines meet at a point that lies
  // on both segments (1e-10), with the records filled; eTriNo, or eTriUndefined for
  // parallel and collinear segments (see GetCollinearIntersSet for those).
  ETri GetIntesection(Segment const& other, SMat& point, SegmentPoint* rec = nullptr) const;
  // For collinear segments: `r` receives the other segment's parameters on this line
  // intersected with [0, length], reversed when the other runs against this one. False
  // unless the segments are collinear and the other is not degenerate; the overlap may be
  // empty.
  bool GetCollinearIntersSet(Segment const& other, Range* r = nullptr) const;
  // Cuts this segment down to its overlap with the collinear `other`, which `r` receives in
  // increasing order. False, with the segment unchanged, when they do not overlap.
  bool IntersectCollinear(Segment const& other, Range* r = nullptr);

  // --- editing ----------------------------------------------------------------------------
  // Splits at the point nearest to p: `second` runs from there to Q and this segment ends
  // there. Returns the split parameter. The second segment's kind tag is not touched.
  double BreakAtPoint(SMat const& p, Segment& second);
  using Ray::Translate;
  // Slides the whole segment by s along its direction.
  void Translate(double s) {
    origin += s * direction;
  }
  // Moves the start by s along the direction, keeping the end.
  void TranslateP(double s) {
    origin += s * direction;
    length -= s;
  }
  // P := Q, direction := -direction.
  void SwapDirection();
  // Projects both ends along n onto the plane through the coordinate origin normal to n,
  // then recomputes direction and length (the direction is normalised only when the length
  // is at least 1e-10).
  void ProjectToPlane(SMat const& n);

  // --- frames and 2D ----------------------------------------------------------------------
  // The 2D line in the frame's plane: P projected by Frame::Project as its first point, Q's
  // coordinates along the frame's first two axes as its second.
  void To2D(Frame& f, Line& out) const;
  void ProjectToPlane(Frame& f, Line& out) const {
    To2D(f, out);
  }
  // The same into a 2D segment (its start, then Segment2D::SetQ).
  void ProjectToPlane(Frame& f, Segment2D& out) const;
  // From the 2D line's two points (z = 0) in the frame's coordinates to this segment in
  // global coordinates.
  void ToGlobal(Frame& f, Line const& in);
  // Both ends from the frame's coordinates to global (ToGlobal) or back (ToLocal); direction
  // and length are recomputed, the direction normalised only when the length is at least
  // 1e-10.
  void ToGlobal(Frame& f);
  void ToLocal(Frame& f);
  // The same members for a frame that they only read (defined with the frames), so that a
  // const frame or a temporary can be passed; each answers exactly as its twin above.
  void To2D(Frame const& f, Line& out) const;
  void ProjectToPlane(Frame const& f, Line& out) const;
  void ProjectToPlane(Frame const& f, Segment2D& out) const;
  void ToGlobal(Frame const& f, Line const& in);
  void ToGlobal(Frame const& f);
  void ToLocal(Frame const& f);
  // The debug dump of the carrier ray over the segment's length.
  void Dp() {
    Ray::Dp(length, 0);
  }

  // --- planes -----------------------------------------------------------------------------
  // Where the carrier line meets the plane (Ray::IntersectPlane with tol): the code of that
  // point on the segment (GetLocation with tol) and the point; eSegOffLine when they do not
  // meet.
  ELocn GetIntersectionPlane(Plane const& plane, SMat& point, double tol = kTol) const;
  // The side of the plane the segment is on: that of both ends, of the end off the plane
  // when the other is on it, ePlNone when the ends lie on opposite sides (band 1.5e-10).
  Plane::ELocn GetLocation(Plane const& plane) const;

 private:
  // Recomputes direction and length from P and q, normalising only at length >= 1e-10.
  void Rebuild(SMat const& q);
};

// Where a nearest or intersection point falls on a segment or a line. Members that report
// on two objects take a pointer to two consecutive records: the first for the point on this
// segment, the second for the point on the other segment or line.
class ZUMBRA_API SegmentPoint {
 public:
  SegmentPoint() { Reset(); }
  // The initial values: no location, parameter 1e307, length 0, position not set, no
  // shortcut.
  void Reset();
  void Copy(SegmentPoint const& o) { *this = o; }
  // False for an inner point whose parameter lies within 1e-10 of an end (or beyond).
  bool IsValid() const;
  // Always false.
  bool SamePoint(SegmentPoint& other) const;
  // Always 0.
  double StickGeometry(double tol);

  Segment::ELocn m_eLocn;  // code of the point
  double m_dParam;         // distance from the start along the direction (1e307: not set)
  double m_dLength;        // length of the segment it refers to (1e307: an infinite line)
  Ray::ELinePosn m_ePosn;  // position of the carrier lines, from a line-to-line computation
  bool m_bParallel;        // SquareDist(Ray, ...): answer parallel lines by the shortcut
};

}  // namespace Qz
