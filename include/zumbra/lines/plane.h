#pragma once
// Plane: an infinite plane kept as a Ray whose origin is a point of the plane and whose unit
// direction is the normal; the normal points to the positive side. Also the plane equation
// PlaneEqn and the array PlaneArray.
//
// Every side test widens the tolerance to a band of 1.5 tol around the plane; where a
// member names the fixed band, tol is 1e-10 (band 1.5e-10).
#include <zumbra/export.h>
#include <zumbra/lines/ray.h>
#include <zumbra/linalg/smat.h>
#include <zumbra/module/constants.h>
#include <zumbra/platform/carray.h>
#include <zumbra/suite/base/range.h>
#include <zumbra/suite/planix/planix.h>
#include <zumbra/suite/types.h>

namespace Qz {

class DistContext;
class Frame;
class Segment;

class ZUMBRA_API Plane : public Ray {
 public:
  // Side of a point (also of a segment in Segment::GetLocation(Plane const&)).
  enum ELocn {
    ePlNone = 0,   // not on one side (a segment whose ends lie on opposite sides)
    ePlBelow = 1,  // negative side of the normal
    ePlOn = 2,     // on the plane
    ePlAbove = 3,  // positive side
  };
  // An infinite line against the plane.
  enum ELineLocn {
    eLnNone = 0,
    eLnBelow = 1,     // parallel, on the negative side
    eLnInPlane = 2,   // lies in the plane
    eLnAbove = 3,     // parallel, on the positive side
    eLnCrossing = 4,  // not parallel
  };
  // A segment against the plane. 2 and 4 are only produced by the converters (a single
  // point below, respectively above) and are each other's opposite.
  enum ESegmLocn {
    eSgNone = 0,       // not determined
    eSgBelow = 1,      // both ends on the negative side
    eSgHalfBelow = 2,  // converted from a point below
    eSgInPlane = 3,    // both ends on the plane
    eSgHalfAbove = 4,  // the opposite of eSgHalfBelow
    eSgAbove = 5,      // both ends on the positive side
    eSgTouching = 6,   // one end on the plane, the other off it
    eSgCrossing = 7,   // the ends on opposite sides
  };

  // --- construction and conversion --------------------------------------------------------
  // Origin (0,0,0), normal (1,0,0).
  Plane() = default;
  // Origin (0,0,0), normal (a, b, c) normalised (a too short normal stays as given).
  Plane(double a, double b, double c);
  // Origin (x, y, z), normal (a, b, c) normalised.
  Plane(double x, double y, double z, double a, double b, double c);
  // Point and normal as they are in the record; kind tag -1.
  explicit Plane(Plane_Qz const& rec);
  void CopyPlane_Qz(Plane_Qz const& rec);
  // Origin, direction and kind tag of the ray.
  explicit Plane(Ray const& r);
  // Origin and normal; the copy's kind tag is -1.
  Plane(Plane const& p) : Ray(p) {}
  // Origin, normal and kind tag.
  Plane& operator=(Plane const& p);
  ~Plane() override;

  // Reads the point and then the normal from the interface as they come; nothing for null.
  void Init(IPlane_Qz* plane);
  // The plane through three points: origin p1, normal along (p2 - p1) x (p3 - p1). False,
  // with the normal unchanged, when p2 is within 1e-10 of p1 or p3 within 1e-10 of the line
  // through p1 and p2 (the origin is p1 in every case).
  bool Define(SMat& p1, SMat& p2, SMat& p3);
  // The plane holding the line and p: origin the line's origin, normal line.direction x
  // (p - line.origin) normalised with tolerance 0; false only for an exactly zero product,
  // which is then the normal.
  bool PassPlane(Ray& line, SMat& p);
  // `line` becomes the line where this plane meets `other` (Ray::IntersectPlanes).
  bool GetPlaneIntersection(Plane& other, Ray& line);
  // A frame at the plane's origin whose axis 2 is the normal (Frame::SetAxisRand(2, n, 0)).
  void GetFrame(Frame& f) const;
  // Whether four points lie in one plane: the plane of the first three (any four points
  // when those three do not define one) holds the fourth within the fixed band.
  static bool IsCoplanar(SMat& p1, SMat& p2, SMat& p3, SMat& p4);
  // Shows the plane in the debug viewer as a circle of the given radius about its origin, with
  // its normal as the axis arrow, named "Plane %08x" (the low 32 bits of the address), for
  // this plane as owner. It replaces the ray's arrow dump that planes inherit: Dp() draws the
  // unit circle. Defined with the circles.
  void Dp(double radius = 1);

  // --- points and vectors -----------------------------------------------------------------
  // |normal . (p - origin)|; `proj` receives p projected onto the plane.
  double Dist(SMat const& p, SMat* proj = nullptr) const override;
  // |normal . (p - origin)| <= tol.
  bool Contains(SMat const& p, double tol = kTol) const override;
  // The side of p with the band 1.5 tol.
  ELocn GetPointLocation(SMat const& p, double tol = kTol) const;
  // Removes from v its component along the normal; false (v unchanged) when v is collinear
  // with the normal (1e-10).
  bool ProjectVector(SMat& v);
  // Reflects a point in the plane.
  void Mirror(SMat& p) const;
  // Reflects a vector: v - 2 (v . n) n.
  void MirrorVector(SMat& v) const;
  // Reflects a ray: its origin as a point, its direction as a vector.
  void MirrorRay(Ray& r) const;
  // The coordinate k (the one of 0..2 that is neither i nor j) of the plane point whose
  // coordinates i and j are a and b; 0 when the normal has no component along k (1e-10).
  double GetVal(unsigned char i, unsigned char j, double a, double b);
  // The range of coordinate k over the box `box` of coordinates i and j: first the value
  // at the corner that maximises n[i] x_i + n[j] x_j, then at the one that minimises it
  // (not sorted); each 0 when the normal has no component along k (1e-10).
  void GetValueRange(unsigned char i, unsigned char j, Range2D& box, Range& out);

  // --- lines and segments -----------------------------------------------------------------
  // eLnCrossing unless the line is parallel (|n . direction| <= 1e-10); then the side of
  // its origin with the fixed band.
  ELineLocn GetLocation(Ray& line);
  // Ray::IntersectPlane of the line with this plane.
  bool GetInfLineIntersection(Ray& line, SMat& point, double* t = nullptr, double tol = kTol);
  // The same for the segment's carrier line; false when parallel, otherwise whether the
  // parameter lies in [-1e-10, length + 1e-10).
  bool GetSegmentIntersection(Segment& s, SMat& point, double* t = nullptr, double tol = kTol);
  // The sides of both ends with the fixed band, combined by GetSegmLocn.
  ESegmLocn GetSegmentLocation(Segment& s);
  // Distance between the plane and the segment. When the ends lie strictly on opposite
  // sides the segment crosses the plane: 0, with the crossing point as both points.
  // Otherwise the nearer end's distance, with its projection as the first point
  // (ctx.Pt(true)) and the end as the second (ctx.Pt(false)). ctx.m_dMinDist is lowered to
  // the result when it was larger.
  double Dist(Segment& s, DistContext& ctx);

  // --- converters -------------------------------------------------------------------------
  static ELineLocn ToLineLocation(ELocn loc);
  static ESegmLocn ToSegmLocn(ELocn loc);
  static EObjectLocn ToObjectLocn(ELocn loc);
  static ESegmLocn ToPlaneLocation(Corner2D::ECornerLocn loc);
  // The segment code of two end sides: 0 when either is 0; both below, above or on; one on
  // and the other off: touching; one below and the other above: crossing.
  static ESegmLocn GetSegmLocn(ELocn a, ELocn b);
  // Below and above exchanged (1 and 5, 2 and 4); every other code unchanged.
  ESegmLocn GetOppositeLocation(ESegmLocn loc);

 private:
  // The side of p with the band 1.5 tol.
  ELocn Side(SMat const& p, double tol) const;
};

// The plane a x + b y + c z + d = 0. A plain value.
class ZUMBRA_API PlaneEqn {
 public:
  PlaneEqn() : a(1), b(0), c(0), d(0) {}
  PlaneEqn(double aa, double bb, double cc, double dd) : a(aa), b(bb), c(cc), d(dd) {}
  void Copy(PlaneEqn const& e) { *this = e; }
  double Evaluate(SMat const& p) const { return a * p.x + b * p.y + c * p.z + d; }
  // |Evaluate(p)| < 1e-10.
  bool Satisfies(SMat const& p) const;
  PlaneEqn& operator*=(double k) {
    a *= k, b *= k, c *= k, d *= k;
    return *this;
  }
  // The equation of the plane taken from the frame's coordinates to global (ToGlobal) or
  // from global to the frame's (ToLocal); the result's normal has unit length. An equation
  // without a normal becomes the transform of the plane x = 0. A null frame does nothing.
  void ToGlobal(Frame const* f);
  void ToLocal(Frame const* f);

  double a, b, c, d;
};

// A growable array of planes; copies are deep.
class ZUMBRA_API PlaneArray : public CArray<Plane, Plane> {
 public:
  PlaneArray() = default;
  PlaneArray(PlaneArray& src);
  // The size of the source, and every plane's origin, normal and kind tag.
  void Copy(PlaneArray const& src);
  PlaneArray& operator=(PlaneArray& src);
  ~PlaneArray() override;
};

}  // namespace Qz
