#pragma once
// Circle: a circle in space, its centre, the unit normal of its plane and its radius; the disk
// flag lets the same object stand for the filled disk where a member says so. It is a Ray:
// origin is the centre and direction the normal, so the line through the centre along the
// normal is the circle's axis, and through the Ray interface (GetAxis) a circle answers as
// that line. Only the destructor of Ray's virtual slots is overridden.
//
// Tolerances are absolute and 1e-10 (kTol) unless a member takes one. A radius below 1e-10
// is a point (the centre). A negative radius stands for the ring of radius |r|: every member
// measures with |r|, and the point of angle t sits at angle t + pi. A zero normal has no
// plane: the members below answer as their comments say, and only Dist(p, q) and
// GetAnyPoint let the MatrExeption* of SMat::Angle and SMat::GetAnyOrthoVect through.
//
// The distances to lines, planes, segments and other circles are in circle_dist.cpp.
#include <cmath>

#include <zumbra/export.h>
#include <zumbra/lines/plane.h>
#include <zumbra/lines/ray.h>
#include <zumbra/linalg/smat.h>
#include <zumbra/module/constants.h>
#include <zumbra/platform/carray.h>

namespace Qz {

class DistContext;
class Frame;
class Segment;
struct ISection;

class ZUMBRA_API Circle : public Ray {
 public:
  // Where this circle meets another's plane, against the other circle (GetCircleLocation).
  enum ECircleLocn {
    eCircleTwoInside = 1,   // two meeting points, both inside or on the other circle
    eCircleOneInside = 2,   // exactly one of the meeting points inside or on it
    eCircleNoneInside = 3,  // no meeting point, or none inside or on it
  };

  double m_dRadius = 1.0;  // the radius; a negative value is the ring of radius |r|
  bool m_bDisk = false;    // the object stands for the filled disk

  // --- construction, copying, comparison --------------------------------------------------
  // Centre (0,0,0), normal (0,0,1), radius 1, a ring, kind tag -1.
  Circle() : Ray(0, 0, 1) {}
  // The default circle with the given radius.
  explicit Circle(double radius) : Ray(0, 0, 1), m_dRadius(radius) {}
  // The default circle with the given disk flag.
  explicit Circle(bool disk) : Ray(0, 0, 1), m_bDisk(disk) {}
  // The copy constructor, operator= and Copy(Circle) take every field, the kind tag included.
  Circle(Circle const& c) : Ray(c), m_dRadius(c.m_dRadius), m_bDisk(c.m_bDisk) { kind = c.kind; }
  Circle& operator=(Circle const& c);
  using Ray::Copy;
  void Copy(Circle const& c) { *this = c; }
  ~Circle() override;

  // Radius 1, normal (0,0,1), a ring; the centre and the kind tag stay.
  void Construct();
  // Centre, normal, kind tag and radius; the disk flag stays.
  void CopyMin(Circle const& c);
  // Centre, normal and kind tag from a line; radius and disk flag stay.
  void CopyBase(Ray const& line);
  // The circle seen as its axis line.
  Ray const& GetAxis() const { return *this; }
  // |r1 - r2| < tol, the same disk flag, and centres and normals within 1e-10 coordinate by
  // coordinate (Ray::IsSame).
  bool IsSame(Circle const& c, double tol) const;

  // --- points and arcs (c centre, n normal, r radius) -------------------------------------
  using Ray::Dist;
  using Ray::GetPoint;
  using Ray::Translate;
  // (r cos angle, r sin angle, 0): a point in the circle's own plane coordinates, not placed
  // in space (GetFrame gives the frame that places it).
  void GetPoint(double angle, SMat& out) const;
  // c + r o, o = SMat::GetAnyOrthoVect of n. A zero normal lets its MatrExeption* through.
  void GetAnyPoint(SMat& out) const;
  // c + r dir, dir taken as it is (neither normalised nor projected).
  void GetPointInDirection(SMat const& dir, SMat& out) const;
  // The point reflected in the centre: c - (p - c).
  void GetOppositePoint(SMat const& p, SMat& out) const;
  // n x (p - c) normalised with tolerance 0 (the zero vector for p on the axis).
  void GetTangent(SMat const& p, SMat& t) const;
  // The length of the shorter arc between the rays from c through p and through q: their
  // angle (SMat::Angle, 1e-10) times |r|. p or q at the centre, or a zero normal's circle
  // measured that way, lets the MatrExeption* of SMat::Angle through.
  double Dist(SMat const& p, SMat const& q) const;
  // Whether x lies on the shorter arc from p to q (the arcs p-x and x-q add up to p-q within
  // 1e-10). False when any of the points is at the centre.
  bool InsideArc(SMat const& p, SMat const& q, SMat const& x) const;
  // False when p and q agree within 1e-10 in every coordinate; otherwise whether p - c and
  // q - c are collinear (SMat::IsCollinear, 1e-10), either way round.
  bool IsOpposite(SMat const& p, SMat const& q) const;
  // Whether q does not come before p turning about n: n . ((p - c) x (q - c)) is not negative
  // (SMat::GetOrient; an undefined orientation counts as after).
  bool IsAfter(SMat const& p, SMat const& q) const;
  // The arc length from p to q turning positively about n, in [0, 2 pi |r|): 0 when the
  // shorter arc is below 1e-10, pi |r| for opposite points, 2 pi |r| - arc when q comes before
  // p, else the shorter arc. 0 when p or q is at the centre (no arc is defined).
  double GetTranslation(SMat const& p, SMat const& q) const;
  // Moves p along the circle by the arc length s (a turn by s / |r| about the axis), so that
  // Translate(GetTranslation(p, q), p) gives q for points of the circle. Nothing for a radius
  // below 1e-10.
  void Translate(double s, SMat& p) const;

  // --- point location and nearest points --------------------------------------------------
  // Where p lies: 1 off the circle's plane (|(p - c) . n| > 1e-10, fixed), else -1 inside, 0
  // on, 1 outside the circle. With d^2 = |p - c|^2, for r > 100 on the relative difference
  // (d^2 - r^2) / r^2 against tol, else on squares: d^2 against r^2 -+ tol.
  int GetPointLocation(SMat const& p, double tol = kTol) const {
    const SMat w = p - origin;
    if (std::fabs(w.Prod(direction)) > kTol) return 1;
    double const d2 = w.SquareNorm();
    double const r = AbsRadius(), r2 = r * r;
    if (r > 100) {
      // Large circles are told apart on the relative difference, as their squares carry
      // rounding far above an absolute 1e-10.
      double const e = (d2 - r2) / r2;
      return e < -tol ? -1 : (e > tol ? 1 : 0);
    }
    return d2 < r2 - tol ? -1 : (d2 > r2 + tol ? 1 : 0);
  }
  // -1, 0 or 1 as d^2 is below r^2 - 1e-10, within 1e-10 of it, or above; p is taken to lie
  // in the plane (no plane test).
  int GetPointLocationPlanar(SMat const& p) const;
  // The point of the ring nearest to p, into `out`, and its distance. A radius below 1e-10 is
  // the centre; a point on the axis is nearest to every ring point and gets c + |r| o, o =
  // GetAnyOrthoVect of n (any unit vector for a zero normal).
  double FindNearestPoint(SMat const& p, SMat& out) const { return Nearest(p, out, false); }
  // The point of the disk nearest to p and its distance: p's projection onto the plane when
  // that lies within |r| of c, else the ring's nearest point.
  double FindNearestDiscPoint(SMat const& p, SMat& out) const { return Nearest(p, out, true); }
  // FindNearestDiscPoint for a disk, FindNearestPoint for a ring; `out` is optional.
  double DistPoint(SMat const& p, SMat* out = nullptr) const;
  // Whether the direction from p to q is normal to the circle at p. True for a null point
  // and for a radius below 1e-10; false for p off the circle and its disk (location 1). For p
  // inside, whether q - p is collinear with n within tol; for p on the ring, whether q - p
  // (when not shorter than 1e-10) is orthogonal to the tangent at p within tol.
  bool IsNormal(SMat* p, SMat* q, double tol = kTol) const;

  // --- frame and sampling -----------------------------------------------------------------
  // f's origin := c, axis 2 := n, axis 0 made orthogonal to n from its current value
  // (Frame::SetAxisRand(2, n, 0)); the frame is stamped. False, with axis 2 holding the
  // normal as it is, only for a zero normal. The second argument is not used.
  bool GetFrame(Frame& f, SMat* unused = nullptr) const;
  // `count` rays at the angles 0, 2 pi / count, ... in a frame about the circle: origin the
  // point of the circle, direction the outward radial unit vector (along the angle itself for
  // a radius below 1e-10); the rays' kind tags are not touched. axis0 (optional) receives the
  // frame's axis 0, the direction of the first sample. True at once for count <= 0; false,
  // nothing written, for a zero normal. `rays` holds count elements (null: only axis0).
  bool GetSampling(int count, SMat* axis0, Ray* rays) const;
  // The same for points: one per element of pts, the array's size being the count.
  bool GetSampling(CArray<SMat, SMat>& pts, SMat* axis0) const;

  // --- intersections and relations --------------------------------------------------------
  // This circle against a plane (a ray read as point and unit normal), into pts[0..1]:
  // 0 no meeting point (nothing meaningful written); 1 a tangent plane, the point in pts[0];
  // 2 two points, F + s L and F - s L along the planes' common line L (direction n x m) from
  // the foot F of the centre; 3 the circle lies in the plane (nothing written). Parallel
  // planes apart give 0.
  unsigned char IntersectPlane(Ray const& plane, SMat* const pts) const;
  // The same into a and b: false (nothing written) for no meeting point; a tangent gives
  // a = b = the point, and a circle in the plane two opposite points of it.
  bool IntersectPlane(Ray const& plane, SMat& a, SMat& b) const;
  // The common points of this circle and `other`: 0 none (a and b not written), 1 one point
  // in a (and b), 2 two points in a and b, 3 the same circle (nothing written). Circles in one
  // plane are intersected in it; otherwise the points where this circle meets the other's
  // plane are located on the other circle (GetPointLocation, 1e-10).
  int Intersect(Circle const& other, SMat& a, SMat& b) const;
  // The common points of two circles whose centres are taken as equal (not compared), with
  // tol: 0 radii apart by tol or more; 1 both smaller than tol, the centre into pts[0]; 3 the
  // same circle (normals equal or opposite within 1000 tol); 2 the two points c -+ r k on the
  // line k = n x n_other of the planes.
  unsigned char IntersectCocentric(Circle const& other, SMat* const pts, double tol) const;
  // This ring against the other circle's disk: where it meets the other's plane, how many of
  // the meeting points lie inside or on the other circle (two: TwoInside, one: OneInside,
  // none or no meeting point: NoneInside). A ring in the other's plane counts as all, some or
  // none of it inside or on the other disk.
  ECircleLocn GetCircleLocation(Circle const& other) const;
  // This circle against a plane: eLnCrossing when it reaches both sides, eLnInPlane when it
  // lies in the plane within tolerance, else eLnBelow or eLnAbove by the side of its centre.
  Plane::ELineLocn GetLocationWRT(Plane const& plane) const;
  // Where `line` passes through the disk: its parameter on the line, the point into pt (when
  // given). 1e307, pt not written, when the line is parallel to the plane (1e-10) or meets it
  // more than |r| + 1e-10 from the centre.
  double GetDiskIntersection(Ray const& line, SMat* pt = nullptr) const;

  // --- definition -------------------------------------------------------------------------
  // The circle through pts[0..2]: its normal the normal of their triangle's frame. False, the
  // circle unchanged, for collinear or coincident points (or null). The radius is positive.
  bool DefineFromThreePoints(SMat* const pts);
  // The circle of the given radius through pts[0] and pts[1] in the plane holding the chord
  // with the given unit normal made orthogonal to it; of the two such circles, the one whose
  // centre lies on the side normal x (pts[1] - pts[0]). A radius within 1e-8 below the half
  // chord is raised to it. False, the circle unchanged, for a normal not unit within 1e-10,
  // points within 2e-9 of each other, a radius below the half chord, and a normal along the
  // chord (or null points).
  bool DefineTwoPointsNormal(SMat* const pts, SMat const& normal, double radius);

  // --- distances to lines, planes, segments and circles ----------------------------------
  // Results are distances >= 0, -1 for penetration (a line or circle through a disk, a
  // circle crossing a plane, disks interpenetrating) and 1e307 when no distance was found.
  // Output points are optional; the members that say "two pairs" write elements 0 and 1 of
  // arrays of two points: the nearest pair first, then the pair of the other local
  // extremum when there is one. Members that solve take the circle into the circle solver.

  // The nearest (or, with nearest false, the farthest) points of this circle and `line`, and
  // their distance, two pairs. `one` (optional) is true when only one pair was found. A
  // radius below 1e-10 is the centre; a line on the axis is r away from every ring point
  // (any of them, foot c). For a disk, -1 when the line passes through it, with the crossing
  // point as both points; a line parallel to the axis is measured to the disk.
  double FindNearestPoints(Ray& line, bool* one, SMat* onCircle, SMat* onLine, bool nearest = true);
  // This circle against a plane (point and unit normal): the distance of the circle point
  // nearest to the plane, that point into onCircle and its foot into onPlane; -1, nothing
  // written, when the circle crosses the plane. A circle parallel to the plane is measured
  // from GetAnyPoint.
  double DistPlane(Ray& plane, SMat* onCircle, SMat* onPlane);
  // This circle (a disk when its flag is set) against the other ring, two pairs; -1 when the
  // other ring passes through this disk strictly inside it, with that point as both points.
  double DistCircle(Circle& other, SMat* onThis, SMat* onOther);
  // The two rings, two pairs, whatever their disk flags (except that a point-sized other
  // circle is measured to this disk when this is one); 1e307 when the solver finds no
  // minimum. The larger circle is the one the solver runs around.
  double DistCircles(Circle& other, SMat* onThis, SMat* onOther);
  // This circle (a disk when its flag is set) against the other as a disk, two pairs:
  // DistCircle when the other is no disk. -1 when a ring crosses a disk strictly inside it
  // (or the disks interpenetrate); otherwise the least of the ring distance and, for each
  // disk, the height over it of the other's rim point nearest its plane, when that point
  // lies over the disk.
  double DistDisk(Circle& other, SMat* onThis, SMat* onOther);
  // This circle (a disk when its flag is set) against a segment: the distance and one pair
  // of nearest points; -1 when the segment passes through the disk (its crossing point as
  // both points).
  double DistDisk(Segment& s, SMat* onCircle, SMat* onSegment);
  // DistDisk(s, ...) < t.
  bool IsCloserThan(Segment& s, double t);
  // False when the bounding spheres are more than t apart; otherwise t > DistDisk(other).
  bool IsCloserThan(Circle& other, double t);
  // The conical distance to `line` under the cone angle `angle`: the solver's conical
  // distance (1e307 when none, or without an apex). The context, when given, says which
  // points are wanted (circle point through m_pPt1, line point through m_pPt2), whether to
  // search one range or two halves, and receives the points and the winning half.
  double DistConical(Ray& line, double angle, DistContext* ctx = nullptr);

  // --- debug output -----------------------------------------------------------------------
  // A viewer section of kind 9: a closed polyline of 97 points of the circle in its own plane
  // coordinates, placed at c with axis 2 along n, material entries 0 to 2 zero; with
  // `withAxis`, the axis arrow over the length r from the centre as a child. The caller
  // releases it. Null without a viewer or when the section lacks an interface.
  ISection* CreateDump(bool withAxis = false);
  // Shows CreateDump(false), named "Circle %08x" (the low 32 bits of the address), for this
  // circle as owner.
  void Dp();

 private:
  double AbsRadius() const { return m_dRadius < 0 ? -m_dRadius : m_dRadius; }
  // A normal whose squared length is this close to 1 is used as it is: normalising it again
  // would move the projections by less than their rounding.
  static constexpr double kUnitSquareSlack = 1e-15;

  // The nearest point of the ring, or of the disk when `disk`, and its distance. Inline: it is
  // the inner step of the distance oracles and solvers that call it by the thousand.
  double Nearest(SMat const& p, SMat& out, bool disk) const {
    double const r = AbsRadius();
    SMat u = direction;
    if (std::fabs(u.SquareNorm() - 1) > kUnitSquareSlack) u.Normalize(kTol);
    const SMat d = p - origin;
    double const h = d.Prod(u);
    const SMat w = d - h * u;  // the offset of p within the plane
    double const rho = w.Norm();
    if (disk && rho <= r) {
      out = p - h * u;
      return std::fabs(h);
    }
    if (r < kTol || rho <= kTol) return NearestOnAxis(p, out);
    // With a negative radius c + r w would be the farthest point: the ring is the one of |r|.
    out = origin + (r / rho) * w;
    // Measured from the height and the radial gap, free of the cancellation in |out - p|.
    double const g = rho - r;
    return std::sqrt(h * h + g * g);
  }
  // The centre for a point-sized circle, else c + |r| o for a point on the axis.
  double NearestOnAxis(SMat const& p, SMat& out) const;
};

}  // namespace Qz
