#pragma once
// Ray: the library's line object, an origin point and a unit direction. The same object is
// an infinite line, a half-line from its origin (the location codes tell "behind" from
// "ahead") and a plane given by a point and its unit normal (the plane members read the
// direction as the normal). Segment, Plane and Circle derive from it and keep its storage.
//
// Tolerances are absolute and 1e-10 (kTol) unless a member takes one. Normalisation is
// SMat::Normalize; when it fails the direction keeps the unnormalised value that was stored,
// so a ray built from two equal points has the direction (0, 0, 0) and is not IsValid(). A
// vector whose squared length overflows (components beyond about 1e154) is first divided by
// its largest component, so far-apart points still give a unit direction, never NaN.
#include <zumbra/export.h>
#include <zumbra/linalg/smat.h>
#include <zumbra/module/constants.h>
#include <zumbra/suite/types.h>

namespace Qz {

class Frame;
class PCExBase;
class PlaneEqn;
class Point2D;
class Ray2D;
struct ILine_Qz;
struct ISection;

class ZUMBRA_API Ray {
 public:
  // Mutual position of two lines. As an input (GetSegmentAtAngle) ePosnNotSet asks for it to
  // be computed first.
  enum ELinePosn {
    ePosnNotSet = 0,
    ePosnSkew = 1,        // directions not parallel, lines do not meet
    ePosnIntersect = 2,   // directions not parallel, lines meet
    ePosnParallel = 3,    // parallel, distinct lines
    ePosnCoincident = 4,  // the same line
    ePosnSameOrigin = 5,  // the same line and the origins coincide
  };

  // Where a point lies against the line. Callers test "on the line" as a value below 4 and
  // "off the line" as a value above 3; 3 and 4 are never produced.
  enum ELocation {
    eLocOrigin = 0,     // at the origin
    eLocLineBack = 1,   // on the line, behind the origin
    eLocLineFront = 2,  // on the line, ahead of the origin
    eLocAbeam = 5,      // off the line, in the plane through the origin normal to the line
    eLocBehind = 6,     // off the line, behind that plane
    eLocAhead = 7,      // off the line, ahead of that plane
  };

  SMat origin;     // a point of the line (a point of the plane)
  SMat direction;  // unit direction (unit normal of the plane)
  int kind = -1;   // kind tag of the object-interface layer; -1 when unset, read by no member

  // --- construction and assignment --------------------------------------------------------
  // Origin (0,0,0), direction (1,0,0).
  Ray() : direction(1, 0, 0) {}
  // Origin (0,0,0), direction `dir` normalised.
  explicit Ray(SMat const& dir);
  // The line from p1 through p2: origin p1, direction p2 - p1 normalised.
  Ray(SMat const& p1, SMat const& p2);
  // Origin (0,0,0), direction (dx, dy, dz) normalised.
  Ray(double dx, double dy, double dz);
  // Origin (x, y, z), direction (dx, dy, dz) normalised.
  Ray(double x, double y, double z, double dx, double dy, double dz);
  // Copies origin and direction; the copy's kind tag is -1.
  Ray(Ray const& r) : origin(r.origin), direction(r.direction) {}
  // Copy and Copy(Ray) copy origin, direction and the kind tag.
  Ray& operator=(Ray const& r);
  void Copy(Ray const& r) { *this = r; }

  // Back to the state of Ray().
  void Reset();
  void SetOrigin(double x, double y, double z) { origin.Set(x, y, z); }
  // Sets and normalises the direction; a too short vector stays as given.
  void SetDirection(double dx, double dy, double dz);
  void GetDirection(SMat& out) const { out = direction; }
  // Normalises the direction (1e-10); false, with the direction kept, when it is shorter.
  bool Normalize();
  // Marks the line invalid: direction (0,0,0).
  void Invalidate() { direction.SetAll(0); }
  // | |direction| - 1 | <= 1e-10.
  bool IsValid() const { return direction.IsUnitary(kTol); }

  // The suite's records. Copy takes origin and direction as they are (no normalisation) and
  // sets the kind tag to -1; CopyTo writes origin and direction (normal).
  void Copy(Line_Qz const& rec);
  void CopyTo(Line_Qz& rec) const;
  void CopyTo(Plane_Qz& rec) const;
  // Reads the point and the direction of a line interface as they come, kind tag -1.
  // Nothing happens for a null interface; a part whose read fails is left as it was.
  void Copy(ILine_Qz* line);

  // --- point queries ----------------------------------------------------------------------
  // origin + t direction.
  void GetPoint(double t, SMat& out) const;
  // The parameter t = direction . (p - origin) of the foot of p; the foot itself is written
  // to `foot` when given.
  double FindPtToLineProjection(SMat const& p, SMat* foot = nullptr) const;
  // Distance from p to the line; `foot` receives the foot of the perpendicular.
  virtual double Dist(SMat const& p, SMat* foot = nullptr) const;
  // As Dist, with the foot's parameter written to `t` when given.
  double DistEx(SMat const& p, SMat* foot, double* t) const;
  // Squared distance from p to the line, with the foot.
  double SquareDist(SMat const& p, SMat* foot = nullptr) const;
  // Whether p - origin is collinear with the direction within tol (SMat::IsCollinear).
  virtual bool Contains(SMat const& p, double tol = kTol) const;
  // Where p lies against the line, with tol for both the origin and the line tests.
  ELocation GetPointLocation(SMat const& p, double tol = kTol) const;
  // Angle between the direction and p - origin, in [0, pi]; 1e307 when p is at the origin
  // (every coordinate within 1e-10). A direction shorter than 1e-10 lets the MatrExeption*
  // of SMat::Angle through.
  double GetAngle(SMat const& p) const;
  // Plane reading: |(p - origin) . normal| <= 1e-10.
  bool PlaneIncident(SMat const& p) const;
  // Plane reading: moves p onto the plane along the normal and returns how far it moved.
  double ProjectToPlane(SMat& p) const;
  // Scales p about its foot F on the line: p := F + k (p - F).
  void Homothety(double k, SMat& p) const;
  // Whether the segment p1 p2 starts on the line and is normal to it: p1 on the line
  // (1e-10) and |(p2 - p1) . direction| < 1e-10. True when either pointer is null. The
  // tolerance argument is not used.
  bool IsNormal(SMat* p1, SMat* p2, double tol = kTol) const;
  // The point of the line whose coordinate `axis` (0, 1, 2) equals `value`. False, with
  // `out` untouched, when the direction's component on that axis is below 1e-10 in absolute
  // value, when axis is not 0..2, or when the point is too far to represent.
  bool GetPoint(double value, int axis, SMat& out) const;
  // As GetPoint(value, axis, out), giving only the two other coordinates, in the order
  // (axis+1) mod 3, (axis+2) mod 3.
  bool Get2DPoint(double value, int axis, Point2D& out) const;

  // --- line to line -----------------------------------------------------------------------
  // Squared distance between this line and `other`. Every output is optional:
  // onThis/onOther receive the nearest points, t[0] and t[1] their parameters on this line
  // and on the other, posn the mutual position. Lines whose directions' cross product is
  // shorter than 1e-10 are parallel: onThis is this origin, onOther its foot on the other
  // line, t is not written and posn is ePosnCoincident when the squared distance is at most
  // 1e-10, else ePosnParallel. Otherwise posn is ePosnIntersect when the squared distance is
  // at most 1e-10, else ePosnSkew. Directions so ill-scaled that the common perpendicular
  // cannot be intersected are answered as parallel.
  double SquareDist(Ray const& other, SMat* onThis = nullptr, SMat* onOther = nullptr,
                    double* t = nullptr, ELinePosn* posn = nullptr) const;
  // The square root of SquareDist(other, ...), with the same outputs.
  double Dist(Ray const& other, SMat* onThis = nullptr, SMat* onOther = nullptr,
              double* t = nullptr, ELinePosn* posn = nullptr) const;
  // Parallel lines (collinear directions) give ePosnCoincident when the other origin is on
  // this line, else ePosnParallel, and nothing is written. Otherwise `onThis` receives the
  // nearest point on this line, t the two parameters and dist the distance (each optional but
  // onThis), and the result is ePosnSkew for a distance above 1e-10, else ePosnIntersect.
  ELinePosn Intesect(Ray const& other, SMat& onThis, double* t = nullptr,
                     double* dist = nullptr) const;
  // Mutual position; for the same line, ePosnSameOrigin when no coordinate of the origins
  // differs by `tol` or more, else ePosnCoincident.
  ELinePosn GetLineOrientation(Ray const& other, double tol = kTol) const;
  // Directions collinear (SMat::IsCollinear, 1e-10).
  bool IsCollinear(Ray const& other) const;
  // The same line: collinear directions and the other origin on this line.
  bool IsCoinside(Ray const& other) const;
  // |(d x e) . (other.origin - origin)| <= 1e-10.
  bool IsComplanar(Ray const& other) const;
  // False unless the directions are orthogonal (|d . e| <= 1e-10); then true when the
  // origins' difference is orthogonal (1e-10) to either direction.
  bool IsIncident(Ray const& other) const;
  // Every coordinate of the origins and of the directions within 1e-10.
  bool IsSame(Ray const& other) const;
  bool operator==(Ray const& other) const { return IsSame(other); }

  // The segment from this line to `other` that is perpendicular to the other line and makes
  // `angle` with this line's direction; returns its length. onThis and onOther receive its
  // ends, t[0] and t[1] their parameters (each optional). 1e307 when the lines are parallel,
  // antiparallel or perpendicular (folded angle below 1e-10, or within 1e-10 of pi/2) and
  // when the answer is too long to represent; -1 when no segment makes that angle (|cos
  // angle| at least the sine of the lines' angle). Nothing is written for either marker.
  double DistConical(Ray const& other, double angle, SMat* onThis = nullptr,
                     SMat* onOther = nullptr, double* t = nullptr) const;
  // DistConical for skew lines. A `posn` of ePosnNotSet is first computed with
  // GetLineOrientation(other, 1e-10). True only when the lines are skew and DistConical
  // returned a length (neither 1e307 nor -1); the points are written then.
  bool GetSegmentAtAngle(Ray const& other, double angle, SMat* onThis, SMat* onOther,
                         ELinePosn& posn) const;
  // Length of the segment from a point of this line (the apex, written when given) to p that
  // makes `angle` with the direction. An angle below 1e-10 or above pi - 1e-10 gives 0 with
  // the apex at p; an angle within 1e-10 of pi/2 gives the distance with the apex at the foot.
  double DistConical(SMat const& p, double angle, SMat* apex = nullptr) const;

  // --- the ray read as a plane ------------------------------------------------------------
  // Where this line meets the plane through P with normal N: false (nothing written) when
  // |N . direction| < tol or when the meeting point is too far to represent; otherwise the
  // point goes to `out` and its parameter on this line to `t` (when given).
  bool IntersectPlane(SMat const& P, SMat const& N, SMat& out, double* t = nullptr,
                      double tol = kTol) const;
  // As above with the plane `plane` (its origin and its direction as the normal).
  bool IntersectPlane(Ray const& plane, SMat& out, double* t = nullptr, double tol = kTol) const;
  // Makes this the line where the planes a and b meet: origin the point of the line nearest
  // to the coordinate origin, direction the unit cross product of the normals. False, with
  // this ray unchanged, for normals parallel or antiparallel within 1e-10 (1 - |u . v| <
  // 1e-10), for a zero cross product and for a line too far to represent.
  bool IntersectPlanes(Ray const& a, Ray const& b);
  // The plane through p1, p2, p3: origin p1, normal (p2 - p1) x (p3 - p1) normalised with
  // tolerance 0. False only for an exactly zero cross product, which is then the normal.
  bool PassPlane(SMat const& p1, SMat const& p2, SMat const& p3);
  // The plane through a line and a point.
  bool PassPlane(Ray const& line, SMat const& p);
  // The plane n . x = d: origin on the first axis (x, y, z) where |n[i]| > 1e-10, normal n
  // normalised. False, with this ray unchanged, when n has no such component or the origin
  // would be too far to represent.
  bool PlaneFromEquation(SMat const& n, double d);
  // The plane a x + b y + c z + d = 0.
  bool PlaneFromEquation(PlaneEqn const& e);
  // (a, b, c) := direction, d := -(origin . direction). Defined with PlaneEqn.
  void GetPlaneEquation(PlaneEqn& e) const;

  // --- motion and arithmetic --------------------------------------------------------------
  void Translate(double dx, double dy, double dz) { origin += SMat(dx, dy, dz); }
  // origin += s direction.
  void Slide(double s) { origin += s * direction; }
  // Turns the direction about the axis vector by angle (origin kept); a too short axis
  // changes nothing.
  void Rotate(SMat const& axis, double angle);
  // Turns origin and direction about the axis line.
  void Rotate(Ray const& axis, double angle);
  // Turns origin and direction about coordinate axis 0, 1 or 2 (SMat::Rotate: any other
  // axis number makes both (0,0,0)).
  void Rotate(double angle, int axis);
  // Turns p about this line by angle (right-hand rule about the direction); p is unchanged
  // when the direction is shorter than 1e-10.
  void RotatePoint(SMat& p, double angle) const;
  // Origins added (subtracted), directions added (subtracted) and normalised; the result's
  // kind tag is -1. Equal directions subtracted leave the direction (0,0,0).
  Ray operator+(Ray const& r) const;
  Ray operator-(Ray const& r) const;
  Ray& operator+=(Ray const& r);
  Ray& operator-=(Ray const& r);
  // Origin and direction multiplied by k, without normalising.
  Ray& operator*=(double k);

  // --- conversions ------------------------------------------------------------------------
  // direction := p - origin, divided by its length; false when that length is below 1e-10,
  // the unnormalised difference staying.
  bool DirectTowards(SMat const& p);
  bool DirectTowards(double x, double y, double z) { return DirectTowards(SMat(x, y, z)); }
  // The 2D line of coordinates i and j: origin (origin[i], origin[j]) and direction
  // (direction[i], direction[j]) normalised; the result is that normalisation's. False with
  // `out` untouched for i or j outside 0..2.
  bool Project(unsigned char i, unsigned char j, Ray2D& out) const;
  // The 2D line in f's plane (frame_convert.cpp): the origin projected by Frame::Project,
  // the direction (direction . axis 0, direction . axis 1) normalised; false when that 2D
  // direction is too short to normalise (it is then stored as it is).
  bool ProjectToPlane(Frame const& f, Ray2D& out) const;
  // 1...5 map to the same numbers, any other value to 0.
  static LineVsLineLocation_Qz ELinePosnToLineVsLineLocation_Qz(ELinePosn posn);
  // 0...6 map to the same numbers, any other value to 7.
  static PointVsLineLocation_Qz ELocationToPointVsLineLocation_Qz(ELocation loc);

  // --- persistence and debugging ----------------------------------------------------------
  // Element "Ll" holding "Lc" (the origin as one "D3" item) and "Dr" (the direction as one
  // "D3" item). Loading takes each vector only when its element is there with three finite
  // numbers; a missing or malformed part leaves that vector as it was.
  void PersistXML(PCExBase& ctx);
  // A viewer section of kind 9 drawing the ray from parameter start to start + length as an
  // arrow: points P0 (start), P1 (tip) and two barbs 0.01 length across the shaft at 0.9 of
  // the length from the start, polyline indices 0 1 2 1 3 (when the section takes an index
  // list), named "Ray %08x" with the address. The caller releases the section. Null without
  // a viewer or when the section lacks its point-set interface; a zero direction draws the
  // arrow collapsed onto the origin.
  ISection* CreateDump(double length = 1, double start = 0);
  // Shows CreateDump(length, start) in the debug viewer with this ray as its owner.
  void Dp(double length = 1, double start = 0);
  // Does nothing.
  virtual void Pr(bool detail = false) const;
  // Virtual slots in this order: Dist, Contains, Pr, the destructor.
  virtual ~Ray();
  void AssertValid() const {}
};

}  // namespace Qz
