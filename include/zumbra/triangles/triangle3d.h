#pragma once
// Triangle3D: three vertices in space and an optional stored normal. Sides are numbered by
// their start vertex: side i runs from vertex i to vertex (i + 1) mod 3. The triangle's
// normal is (P1 - P0) x (P2 - P0) normalised unless a normal is stored or given. Where the
// location, intersection and distance members compute it, they take the product of the two
// sides at the vertex opposite the longest side, made orthogonal to the longest side: that
// keeps the heights of the points of a thin triangle exact to its width. For them, vertices
// whose largest angle has a sine of at most 1e-10 are collinear (no normal), as are those for
// which GetNormal(..., 1e-10) fails.
//
// Normals. A stored normal (m_normal, zero when not set) is used by the location members
// instead of a computed one. Members that change the vertices clear it; ToGlobal and ToLocal
// turn it with the vertices. Members that take an optional `double* normal` use it only when
// one of its components exceeds 1e-10 in magnitude, and normalise it (1e-10) before use. A
// caller that writes m_pt directly calls ClearNormal() afterwards.
//
// Threads. The members that classify in 2D against the shared work triangle m_tri2D
// (GetPointLocation2, CalcIntersection, CalcIntersectionSegment, Update, GetRayLocation)
// use the calling thread's own copy of it: queries on distinct triangles may run on several
// threads at once, and a caller that reads m_tri2D after such a call on the same thread sees
// the triangle that call projected. The distance members neither write the triangle nor read
// its stored normal (they measure with the normal of its vertices, or the one given), so one
// triangle may be measured from several threads at once.
#include <zumbra/export.h>
#include <zumbra/lines/plane.h>
#include <zumbra/linalg/smat.h>
#include <zumbra/module/constants.h>
#include <zumbra/platform/cstring.h>
#include <zumbra/suite/planix/planix.h>
#include <zumbra/triangles/simplpoint.h>

namespace Qz {

class Bar;
class DistContext;
class Frame;
class Range;
class Ray;
class Segment;
class SimplIntersInfo;

class ZUMBRA_API Triangle3D {
 public:
  using ELocn = SimplPointBase::ELocn;

  // --- construction and vertices ----------------------------------------------------------
  // Vertices and stored normal (0,0,0).
  Triangle3D() = default;
  // Each vertex from three doubles when its pointer is not null (else (0,0,0)).
  Triangle3D(double* p0, double* p1, double* p2);
  // From an array of three points.
  explicit Triangle3D(SMat* const p);
  Triangle3D(SMat const& p0, SMat const& p1, SMat const& p2) : m_pt{p0, p1, p2} {}
  // The vertices; the copy has no stored normal.
  Triangle3D(Triangle3D const& t) : m_pt{t.m_pt[0], t.m_pt[1], t.m_pt[2]} {}
  // Vertices and stored normal.
  Triangle3D& operator=(Triangle3D const& t);
  virtual ~Triangle3D();

  // The vertices only; the stored normal is cleared (it belonged to the old vertices).
  void Copy(Triangle3D const& t);
  // Vertex i := (x, y, z) and the stored normal cleared; nothing for i outside 0..2.
  void SetVertex(int i, double x, double y, double z);
  // Vertex (i + 1) mod 3 and (i - 1) mod 3 (any i).
  SMat& GetNextPoint(int i);
  SMat& GetPrevPoint(int i);
  // Area() > tol^2.
  bool IsValid(double tol) const;
  // Every coordinate of every vertex, in the same order, within 1e-8 (`tol` is not used).
  bool IsSame(Triangle3D& t, double tol) const;
  // Renumbers the vertices: new vertex i = old vertex (k + i) mod 3 (any k). The stored
  // normal stays: the plane and the orientation do not change.
  void Rotate(int k);
  // Splits at p on side s: `second` becomes a copy of this triangle with vertex s := p, and
  // this triangle's vertex (s + 1) mod 3 := p. Both stored normals are cleared. False, with
  // both triangles unchanged, for s outside 0..2.
  bool Divide(unsigned char s, SMat& p, Triangle3D& second);
  // Divide at the point of side s's carrier line whose coordinate k equals x. False, with
  // both triangles unchanged, when the side has no component along axis k (below 1e-10),
  // or when s or k is outside 0..2.
  bool Divide(unsigned char s, double x, unsigned char k, Triangle3D& second);

  // --- sides and measures -----------------------------------------------------------------
  // P1 - P0 and P2 - P0.
  void GetSides(SMat& e1, SMat& e2) const;
  // P(i+1) - P(i) and P(i-1) - P(i); nothing for i outside 0..2.
  void GetSides(int i, SMat& next, SMat& prev) const;
  // P(i+1) - P(i); nothing for i > 2.
  void GetSide(unsigned char i, SMat& v) const;
  // The segment of side i (Segment::SetQ); nothing for i > 2.
  void GetEdge(unsigned char i, Segment& s) const;
  void GetEdgeSegment(unsigned char i, Segment& s) const { GetEdge(i, s); }
  // Side i as a segment, from P(i+1) to P(i) when `reverse`; the result is SetQ's (false for
  // a side shorter than 1e-10, and for i > 2 with the segment untouched).
  bool GetSide(unsigned char i, Segment& s, bool reverse) const;
  // The side joining vertices a and b: it starts at the one of the two that the other
  // follows, reversed when `reverse`. False, with the segment untouched, when a and b are
  // equal or not both in 0..2.
  bool GetSide(unsigned char a, unsigned char b, Segment& s, bool reverse) const;
  // Length of side i; 0 for i > 2.
  double GetSideLength(unsigned char i) const;
  // The longest and the shortest side's length.
  double GetSize() const;
  double GetShortestSide() const;
  // The longest side (the first on ties).
  unsigned char FindLongestSide() const;
  // |(P1 - P0) x (P2 - P0)|: twice the triangle's area.
  double Area() const;
  // The angle at vertex i between P(i+1) - P(i) and P(i-1) - P(i). -3 pi (-9.42477796076937)
  // for i outside 0..2 and when a side at the vertex is shorter than 1e-10 (no angle there).
  double GetCornerAngle(int i) const;
  // The angle at vertex 0 seen towards p: theta = the angle between P2 - P0 and P1 - P0,
  // or 2 pi - theta when p lies outside the corner's wedge. For a flat corner: 0 when the
  // two sides point the same way (dot product above -1e-10), else pi.
  double GetAngle(SMat const& p) const;
  // Coordinate `axis` of the three vertices into out[0..2]; nothing for axis > 2.
  void GetAxisProjections(unsigned char axis, double* const out) const;
  // The smallest and the largest coordinate `axis` of the vertices; nothing for axis > 2.
  void GetAxisProjection(unsigned char axis, Range& r) const;

  // --- normals, planes and frames ---------------------------------------------------------
  // origin := P0, direction := (P1 - P0) x (P2 - P0) normalised with tolerance 0 (false, the
  // zero product kept, for collinear vertices).
  bool GetNormal(Ray& r) const;
  // n := (P1 - P0) x (P2 - P0) normalised at tol; when that is too short, the cross product
  // of the two edges each normalised at tol (false when either edge is too short or they
  // are parallel).
  bool GetNormal(SMat& n, double tol) const;
  // The cross product normalised at tol, without the fallback.
  bool GetNormalMin(SMat& n, double tol) const;
  // origin := P0; a given normal (a component above 1e-10) becomes the plane's normal,
  // normalised, and the result is true; otherwise GetNormal(..., 1e-10), whose result is
  // returned.
  bool GetPlane(Plane& p, double const* normal = nullptr) const;
  // Moves p onto the triangle's plane and returns how far it moved; -1 (p unchanged) when
  // the triangle has no normal.
  double Project(SMat& p) const;
  // The triangle's frame: origin P0, axis 0 along P1 - P0. With `useCallerNormal` false:
  // without a stored normal, axis 1 towards P2 and a right-handed completion; with one, axis
  // 2 := the stored normal and axes 0, 1 completed from it. With `useCallerNormal`, the
  // normal the caller has put in axis 2 is completed. False when P1 is within 1e-10 of P0,
  // when axis 1 is to be built from P2 and the vertices are collinear, or when the
  // completion fails.
  bool GetFrame(Frame& f, bool useCallerNormal) const;
  // Each vertex projected into the frame's plane as the 2D triangle's point i.
  void To2D(Frame& f, Triangle2D& t) const;
  // The triangle in its own plane coordinates: (0,0), (|P1 - P0|, 0) and (h, d) with d >= 0.
  // False, with points 1 and 2 untouched, when |P1 - P0| < 1e-10.
  bool To2D(Triangle2D& t) const;
  // The vertices from the frame's coordinates to global ones (ToGlobal) or back (ToLocal);
  // the stored normal turns with them.
  void ToGlobal(Frame& f);
  void ToLocal(Frame& f);
  // The stored normal: SetNormal stores n normalised (1e-10; false and nothing stored when
  // n is too short); ClearNormal forgets it; HasNormal tells whether one is stored.
  bool SetNormal(SMat const& n);
  void ClearNormal() { m_normal.SetAll(0); }
  bool HasNormal() const { return !m_normal.IsZero(kTol); }

  // --- barycentric coordinates ------------------------------------------------------------
  // b[i] := twice the signed area of the triangle with vertex i replaced by p, negative when
  // that triangle turns against the normal; divided by their sum when it is at least 1e-10
  // (otherwise left unnormalised).
  void GetBaricentrCoords(SMat const& p, double* const b) const;
  // The same into the record's weights, marked current.
  void GetBaricentrCoords(SMat const& p, SimplPoint& rec) const;
  // The weighted sum of the vertices, the weights first normalised to sum 1 (weights that
  // sum to almost 0 are used as they are).
  void GetPointBaricentr(double b0, double b1, double b2, SMat& out) const;
  void GetPointBaricentr(Bar& b, SMat& out) const;
  // The side on which p lies: the vertex number i when p is vertex i (which starts side i),
  // the side opposite a zero weight otherwise; -1 when p is off the plane (1e-10), outside
  // the triangle, inside it, or the triangle has no normal. The flag is not written.
  int GetSide(SMat& p, bool& unused) const;

  // --- point location ---------------------------------------------------------------------
  // GetPointLocation3 with the 2D tolerance 1e-8.
  ELocn GetPointLocation(SMat const& p, double* normal, double tol) const;
  // Where p lies in the triangle's plane: eSpOffPlane farther than 1e-10 from the plane,
  // eSpUndefined for a triangle without a normal; otherwise the 2D classifier's answer in the
  // triangle's frame (tol2D and tol are its two tolerances; 0...5 kept, others eSpUndefined).
  ELocn GetPointLocation3(SMat const& p, double* normal, double tol2D, double tol) const;
  // The record's point classified in the triangle's plane through the shared work triangle,
  // with the record's flags, tolerance and capture distance. The record receives the
  // location, index, side position and the side and corner distances; the location comes
  // back. Unless the record's in-plane flag is set, a point farther than 1e-10 from the plane
  // is eSpOffPlane. eSpUndefined, with the record untouched, for a triangle without a normal.
  ELocn GetPointLocation2(SimplPoint& rec, double* normal = nullptr) const;
  // The record's point against the infinite prism over the triangle, the side planes taken
  // with a band of 1.5 tol: eSpOutside, eSpInside, eSpSide (with the side position when the
  // record asks for it) or eSpCorner; with the inside-test flag only eSpInside or
  // eSpBoundary (or eSpOutside). The prism is oriented by (P1 - P0) x (P2 - P0) whatever
  // the sign of the stored normal. False, with the location unchanged, when the triangle has
  // no normal or is so thin that the point touches all three side planes; a triangle without
  // a stored normal stores the one it computes.
  bool GetPrizmPointLocation(SimplPoint& rec, double tol) const;
  // The side plane of side i as a plane read from `r`: origin P(i), normal unit(P(i+1) -
  // P(i)) x n, n the given normal (normalised) or the triangle's. For vertices turning
  // counter-clockwise about n it points away from the triangle. False for i outside 0..2, a
  // side shorter than 1e-10 or no normal.
  bool GetPrizmSide(int i, Ray& r, SMat* normal = nullptr) const;
  // The side of the plane on which p lies: w = p - P0, e = w . n; within tol of the plane
  // the test is angular (e = unit(w) . n; ePlOn when w is too short to normalise);
  // ePlAbove for e > tol, ePlBelow for e < -tol, else ePlOn. ePlNone without a normal.
  Plane::ELocn GetPtLocation3D(SMat const& p, double* normal, double tol) const;
  // eSpSide, eSpCorner and eSpBoundary.
  static bool IsOnEdge(ELocn loc);
  // eSgNone -> ePlNone, eSgBelow -> ePlBelow, eSgAbove -> ePlAbove, any other -> ePlOn.
  static Plane::ELocn ToLocn3D(Plane::ESegmLocn loc);
  // 1 -> ePlAbove, 2...5 -> ePlOn, 6 -> ePlBelow, any other -> ePlNone.
  static Plane::ELocn To3DLocn(Corner2D::ELocn loc);

  // --- intersections ----------------------------------------------------------------------
  // Where an infinite line meets the triangle; the count of points (0, 1 or 2) comes back
  // and goes into the record. A line crossing the plane gives one point, classified in 2D
  // (count 1 for eSpInside, eSpSide, eSpCorner or eSpBoundary). A line parallel to the plane
  // gives status 4 off it, and status 5 in it (its crossings with the sides, or none with
  // the record's skip-coplanar flag). Status 3, count 0, for a triangle without a normal.
  int CalcIntersection(Ray& line, SimplIntersInfo& info, double* normal = nullptr) const;
  // The same on a local record (tolerance 1e-10, no normal): `pts` receives the points found,
  // `coplanar` 1 when the line lies in the plane (status 5) and 0 otherwise, and `params`
  // (when given) the two line parameters.
  int CalcIntersection(Ray& line, SMat* const pts, int& coplanar, double* params) const;
  // A line lying in the triangle's plane against the sides, in the order 0, 1, 2: up to two
  // points on the boundary, at a corner or on a side with its side position; a line running
  // along side i gives that side's ends, ordered along the line, with the along-side flag.
  // Points are in the order of the sides, not along the line. The line is taken into the
  // plane first, so that a line within the tolerances of it meets the sides it should.
  int CalcIntersectionCoplanar(Ray& line, SimplIntersInfo& info, double* normal = nullptr) const;
  // The same, restricted to the segment: points off the segment (2 tol for the first line
  // point, tol for the second) are dropped, a point that coincides with the other (both at
  // the same end, or both inner and closer than tol) counted once.
  int CalcIntersectionCoplanarSegm(Segment& s, SimplIntersInfo& info,
                                   double* normal = nullptr) const;
  // A segment: with the record's plane pre-check flag a segment wholly on one side of the
  // plane gives 0 at once; then the carrier line's CalcIntersection, restricted to the
  // segment when the record's segment flag is set (an in-plane segment whose ends lie in the
  // triangle has those ends as its points).
  int CalcIntersectionSegment(Segment& s, SimplIntersInfo& info, double* normal = nullptr) const;
  // With a record: CalcIntersectionSegment; without: the same on a local record with the
  // segment flag set.
  int CalcIntersectionSeg(Segment& s, SimplIntersInfo* info, double* normal = nullptr) const;
  // Classifies the record's first point again in 2D.
  void Update(SimplIntersInfo& info, double* normal = nullptr) const;
  // Where the plane meets the triangle: the number of points (0, 1 or 2, written to pts) of
  // the line of the two planes on the triangle; 3 when the plane is the triangle's own plane
  // (normals parallel within 1e-10 and P0 on it) and 0 for a parallel plane off it. Throws
  // MatrExeption* with code 4 for a plane whose normal is not of unit length (1e-10) and for
  // a triangle without a normal.
  int IntersectPlane(Plane& plane, SMat* const pts) const;
  // Where a line in the triangle's plane leaves the triangle ahead of its origin: the first
  // side (0, 1, 2) crossing the plane through the line and the normal strictly ahead of the
  // origin, with the crossing point in `out`; -1 when none, or without a normal. A triangle
  // without a stored normal stores the one it computes.
  int GetEdgePointIndirection(Ray& line, SMat& out, double* normal = nullptr);
  // The line's location against the triangle in the triangle's frame, from the 2D
  // classifier (0...5 kept, others eSpUndefined); eSpUndefined without a frame.
  ELocn GetRayLocation(Ray& line, bool* flag) const;

  // --- distances --------------------------------------------------------------------------
  // Distance from p to the triangle. `nearest` receives the nearest point, `rec` where it
  // lies: a point over the triangle (inside its prism) is measured to the plane, with
  // location eSpInside; any other point to the nearest side (GetDistSides). With the
  // record's inside-test flag a point over the prism's boundary (within the band of a side
  // plane) is recorded eSpSide; it is measured to the plane when its foot lies inside the
  // triangle and to the nearest side otherwise, so that the distance stays the true one. A
  // triangle without a normal (collinear or equal vertices) is measured to its sides, which
  // then cover it.
  double Dist(SMat const& p, SMat* nearest = nullptr, SimplPoint* rec = nullptr,
              double* normal = nullptr) const;
  // Distance from p to the nearest side (the first on ties). The record receives the side,
  // the nearest point, its position along the side, and eSpCorner when that position is
  // below the record's tolerance (only a side's start is reported as a corner), else eSpSide.
  double GetDistSides(SMat const& p, SimplPoint* rec) const;
  // The distance to the nearest side; below tol the point is moved onto that side.
  double SnapToSides(SMat& p, double tol, SimplPoint* rec = nullptr) const;
  // Distance to the nearest vertex (the first on ties), its index in `index` when given.
  double GetDistVertex(SMat& p, int* index = nullptr) const;
  // Distance from p to side i; 1e307 for i outside 0..2.
  double GetDistTo(unsigned char i, SMat& p) const;
  // The three side distances into d[0..2]; the nearest side (the first on ties) comes back.
  unsigned char GetDistSides(SMat& p, double* const d) const;
  // Distance between the triangle and a segment under `ctx`.
  //
  // The smallest distance found so far is ctx.m_dMinDist: a pair of points whose distance
  // is strictly below it replaces it and is written, the point on the triangle through
  // ctx.Pt(true) and the point on the segment through ctx.Pt(false) (the context's own
  // storage when the caller wants none). Nothing is written for a pair that does not improve
  // it, so a context handed to several triangles in turn ends with the true minimum over all
  // of them. A segment that pierces the triangle gives 0 with the meeting point as both
  // points. One parallel to the plane and within ctx.m_dTol of it that meets the triangle's
  // boundary there gives that meeting point and its nearest point on the segment (the same
  // point for a segment in the plane); the touching tolerance only chooses that branch, it
  // never rounds a distance down. Otherwise the candidates are the segment's ends that lie
  // over the triangle, measured to the plane (both ends of a parallel segment, in the plane
  // or off it), and the three sides, measured to the segment; a segment shorter than 1e-10
  // is measured as its start point, and a triangle without a normal by its sides alone. The
  // distance is the true one to the rounding of the coordinates.
  //
  // A plain query returns the final ctx.m_dMinDist. A closer-than query (ctx.IsOperCloser())
  // fills the context in exactly the same way and returns 1e307 (kNoValue) when the final
  // ctx.m_dMinDist is strictly below ctx.m_dCloserThan, and ctx.m_dMinDist otherwise.
  double Dist(Segment& s, DistContext& ctx) const;

  // --- the same members for inputs that they only read ------------------------------------
  // Each answers exactly as the member of the same name above that takes the input by
  // non-const reference, so that const objects and temporaries can be passed. (GetDistSides
  // with an array has none: beside the one with a record, a const point and a null pointer
  // would name both.)
  double Dist(Segment const& s, DistContext& ctx) const;
  bool IsSame(Triangle3D const& t, double tol) const;
  void To2D(Frame const& f, Triangle2D& t) const;
  void ToGlobal(Frame const& f);
  void ToLocal(Frame const& f);
  int CalcIntersection(Ray const& line, SimplIntersInfo& info, double* normal = nullptr) const;
  int CalcIntersectionCoplanar(Ray const& line, SimplIntersInfo& info,
                               double* normal = nullptr) const;
  int CalcIntersectionCoplanarSegm(Segment const& s, SimplIntersInfo& info,
                                   double* normal = nullptr) const;
  int CalcIntersectionSegment(Segment const& s, SimplIntersInfo& info,
                              double* normal = nullptr) const;
  int IntersectPlane(Plane const& plane, SMat* const pts) const;
  ELocn GetRayLocation(Ray const& line, bool* flag) const;
  double GetDistVertex(SMat const& p, int* index = nullptr) const;
  double GetDistTo(unsigned char i, SMat const& p) const;

  // --- output -----------------------------------------------------------------------------
  // "(%.6f, %.6f, %.6f) " for each vertex in turn.
  CString ToString() const;
  // Shows the outline in the debug viewer (a kind 9 section named "Triangle3D" with the
  // vertices coloured red, green and blue); nothing without a viewer.
  void Dp();

  SMat m_pt[3];  // vertices 0, 1, 2
  // The stored normal; (0,0,0) when none. Mutable: GetPrizmPointLocation stores the normal
  // it computes.
  mutable SMat m_normal;

  // The work triangle of the 2D classifications, one per thread (see above).
  static thread_local Triangle2D m_tri2D;

 private:
  // The normal of a query: the caller's (when a component exceeds 1e-10, normalised), else
  // the stored one when `useStored` and set, else AreaNormal normalised.
  bool QueryNormal(double const* given, bool useStored, SMat& n) const;
  // A normal along (P1 - P0) x (P2 - P0), of about twice the area in length, from the two
  // sides at the vertex opposite the longest side and made orthogonal to that side. False
  // when the sine of that largest angle is not above 1e-10, or GetNormal(..., 1e-10) finds
  // no normal.
  bool AreaNormal(SMat& n) const;
  // The in-plane basis of the triangle's frame with normal n: a0 along P1 - P0 made
  // orthogonal to n, a1 = n x a0. False when P1 is within 1e-10 of P0.
  bool PlaneAxes(SMat const& n, SMat& a0, SMat& a1) const;
  // Whether p's foot on the plane lies strictly inside the triangle, for a normal n (of any
  // length) along (P1 - P0) x (P2 - P0): a test without a band, for choosing what to
  // measure.
  bool OverInside(SMat const& p, SMat const& n) const;
  // The 2D classification of p (taken to lie in the plane) against the triangle.
  ELocn LocateInPlane(SMat const& p, SMat const& n, double tol2D, double tol) const;
  // Dist of a point by the general steps: every record, normal, size and shape.
  double DistGeneral(SMat const& p, SMat* nearest, SimplPoint* rec, double* normal) const;
  // Dist of a segment by the general steps: every size, shape and direction.
  double DistGeneral(Segment const& s, DistContext& ctx) const;
  // The distance to the nearest side and its point, without a record.
  double DistSidesOnly(SMat const& p, SMat* nearest) const;
  // The prism test with an oriented unit normal n.
  bool PrizmLocate(SimplPoint& rec, double tol, SMat const& n) const;
  // The first point of the record classified in 2D against m_tri2D (status 3 without a frame).
  void Classify2D(SimplIntersInfo& info, SMat const& n) const;
};

}  // namespace Qz
