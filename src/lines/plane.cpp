/*
 * Answers where points, lines and segments lie relative to a plane stored as a Ray, whose origin
 * is a point of the plane and whose direction is its normal. Most answers rest on the signed
 * height over the plane, so the normal has to be of unit length; the measuring methods do not
 * normalise it. Side sorts a height into below, on or above, and the line and segment queries
 * combine such results through the static converters. The remaining code builds planes, mirrors
 * across them and derives plane equations.
 */
#include <zumbra/lines/plane.h>

#include <cmath>

#include <zumbra/lines/distcontext.h>
#include <zumbra/lines/segment.h>

namespace Qz {

namespace {

// Offsets below this many bands are measured again through the virtual point distance.
constexpr double kBandRecheck = 10.0;

// The signed height of p over the plane through o with unit normal n. A difference p - o
// that overflows (coordinates of opposite signs near the largest double) is taken at half
// scale: the height is finite whenever it is within the range of double.
double Height(SMat const& n, SMat const& o, SMat const& p) {
  double const h = n.Prod(p - o);
  if (std::isfinite(h) || !p.IsFinite() || !o.IsFinite()) return h;
  // With n.x = 0.1, p.x = 1.5e308 and o.x = -1.5e308 the plain difference is infinite, while the
  // halves differ by 1.5e308 and give a height of 3e307.
  return 2 * n.Prod(0.5 * p - 0.5 * o);
}
}  // namespace

// --- construction -------------------------------------------------------------------------

Plane::Plane(double a, double b, double c) {
  direction.SetDirection(a, b, c);
}

Plane::Plane(double x, double y, double z, double a, double b, double c) {
  origin.Set(x, y, z);
  direction.SetDirection(a, b, c);
}

Plane::Plane(Plane_Qz const& rec) {
  CopyPlane_Qz(rec);
}

// The normal is taken as the record holds it, without passing through SetDirection as in the
// numeric constructors.
void Plane::CopyPlane_Qz(Plane_Qz const& rec) {
  origin.Set(rec.x, rec.y, rec.z);
  direction.Set(rec.nx, rec.ny, rec.nz);
}

Plane::Plane(Ray const& r) {
  Ray::operator=(r);
}

Plane& Plane::operator=(Plane const& p) {
  Ray::operator=(p);
  return *this;
}

Plane::~Plane() = default;

// A negative result code leaves the matching half of the plane as it was, so origin and normal can
// be updated independently. A null pointer changes nothing.
void Plane::Init(IPlane_Qz* plane) {
  if (!plane) return;
  double x, y, z;
  if (plane->GetPoint(&x, &y, &z) >= 0) origin.Set(x, y, z);
  if (plane->GetNormal(&x, &y, &z) >= 0) direction.Set(x, y, z);
}

// The normal follows the right-hand rule: (0,0,0), (1,0,0), (0,1,0) give +z, and swapping the last
// two points flips it. The origin has already moved to p1 when the method returns false.
bool Plane::Define(SMat& p1, SMat& p2, SMat& p3) {
  origin = p1;
  Ray line;
  line.origin = p1;
  if (!line.DirectTowards(p2)) return false;
  // p3 on the line through p1 and p2 (within 1e-10) leaves no plane: the cross product of
  // such nearly collinear points is rounding noise, not a normal.
  SMat c;
  c.CrossProd(line.direction, p3 - p1);
  if (c.Norm() <= kTol) return false;
  return PassPlane(line, p3);
}

bool Plane::PassPlane(Ray& line, SMat& p) {
  origin = line.origin;
  direction.CrossProd(line.direction, p - line.origin);
  // The zero tolerance does not screen nearly collinear input; Define does that before it calls
  // this method.
  return direction.Normalize(0);
}

bool Plane::GetPlaneIntersection(Plane& other, Ray& line) {
  return line.IntersectPlanes(*this, other);
}

bool Plane::IsCoplanar(SMat& p1, SMat& p2, SMat& p3, SMat& p4) {
  Plane pl;
  // Define fails when the first three points lie on one line, and a line and a fourth point always
  // share a plane.
  if (!pl.Define(p1, p2, p3)) return true;
  return pl.GetPointLocation(p4, kTol) == ePlOn;
}

// --- points and vectors -------------------------------------------------------------------

double Plane::Dist(SMat const& p, SMat* proj) const {
  double const s = Height(direction, origin, p);
  if (proj) *proj = p - s * direction;
  return std::fabs(s);
}

// Takes tol as it is, whereas Side scales it by kPlaneBand, so the two can draw the limit
// differently.
bool Plane::Contains(SMat const& p, double tol) const {
  return std::fabs(direction.Prod(p - origin)) <= tol;
}

Plane::ELocn Plane::Side(SMat const& p, double tol) const {
  double s = direction.Prod(p - origin);
  double const band = kPlaneBand * tol;
  // Dist returns an unsigned value, so the sign of the first measurement is put back on it.
  // Heights well clear of the band skip this second measurement.
  if (std::fabs(s) < kBandRecheck * band) s = std::copysign(Dist(p, nullptr), s);
  if (s < -band) return ePlBelow;
  if (s > band) return ePlAbove;
  return ePlOn;
}

Plane::ELocn Plane::GetPointLocation(SMat const& p, double tol) const {
  return Side(p, tol);
}

bool Plane::ProjectVector(SMat& v) {
  // A vector along the normal would project to zero and lose its direction, so it is refused and
  // left unchanged.
  if (v.IsCollinear(direction, kTol)) return false;
  v -= v.Prod(direction) * direction;
  return true;
}

void Plane::Mirror(SMat& p) const {
  SMat f = p;
  Ray::ProjectToPlane(f);
  // The foot f is the midpoint between p and its image: across the plane z = 1, a point at z = 3
  // has its foot at 1 and lands at -1.
  p = 2.0 * f - p;
}

// A vector has no position, so the plane's origin plays no part; just the component along the
// normal changes sign.
void Plane::MirrorVector(SMat& v) const {
  v -= (2.0 * v.Prod(direction)) * direction;
}

void Plane::MirrorRay(Ray& r) const {
  Mirror(r.origin);
  MirrorVector(r.direction);
}

namespace {

// The coordinate number of 0..2 that is neither i nor j.
int Remaining(unsigned char i, unsigned char j) {
  // Two arguments can exclude at most two of the three numbers, so the search ends by 2. Equal
  // arguments give the lowest other number: 0 and 0 yield 1.
  int k = 0;
  while (k == i || k == j) ++k;
  return k;
}

}  // namespace

// Solves the plane equation for the coordinate that is neither i nor j. With normal (0.6, 0, 0.8),
// origin (0, 0, 5), i = 0, j = 1, a = 4 and b = 0 it returns (4 - 2.4) / 0.8 = 2. The 0 for a bad
// index or a plane parallel to the sought axis looks like a genuine 0.
double Plane::GetVal(unsigned char i, unsigned char j, double a, double b) {
  if (i > 2 || j > 2) return 0;
  int const k = Remaining(i, j);
  if (!(std::fabs(direction[k]) > kTol)) return 0;
  return (direction.Prod(origin) - a * direction[i] - b * direction[j]) / direction[k];
}

void Plane::GetValueRange(unsigned char i, unsigned char j, Range2D& box, Range& out) {
  if (i > 2 || j > 2) return;
  int const k = Remaining(i, j);
  double const ni = direction[i], nj = direction[j];
  Range const &ri = box[0], &rj = box[1];
  // The hi values are the box ends where normal component times coordinate is largest, the lo
  // values where it is smallest, so two corners suffice instead of four. With normal (0.6, 0,
  // 0.8), h = 4 and the first range 0 to 5, they give 1.25 and 5.
  double const hiI = ni > 0 ? ri.m_max : ri.m_min, loI = ni > 0 ? ri.m_min : ri.m_max;
  double const hiJ = nj > 0 ? rj.m_max : rj.m_min, loJ = nj > 0 ? rj.m_min : rj.m_max;
  double const nk = direction[k], h = direction.Prod(origin);
  if (!(std::fabs(nk) > kTol)) {
    out.Set(0, 0);
    return;
  }
  out.Set((h - ni * hiI - nj * hiJ) / nk, (h - ni * loI - nj * loJ) / nk);
}

// --- lines and segments -------------------------------------------------------------------

Plane::ELineLocn Plane::GetLocation(Ray& line) {
  // Past this test the line runs parallel to the plane, so its origin can stand for the whole
  // line.
  if (std::fabs(direction.Prod(line.direction)) > kTol) return eLnCrossing;
  return ToLineLocation(Side(line.origin, kTol));
}

bool Plane::GetInfLineIntersection(Ray& line, SMat& point, double* t, double tol) {
  return line.IntersectPlane(*this, point, t, tol);
}

bool Plane::GetSegmentIntersection(Segment& s, SMat& point, double* t, double tol) {
  double local;
  // The range test below needs the parameter even when the caller passes no t.
  double& tt = t ? *t : local;
  if (!s.IntersectPlane(*this, point, &tt, tol)) return false;
  // The hit was found on the carrier line, so it must also lie between the ends, with kTol to
  // spare. On a false result from this test, point and t can still describe a hit outside the
  // segment.
  return tt >= -kTol && tt < s.length + kTol;
}

Plane::ESegmLocn Plane::GetSegmentLocation(Segment& s) {
  return GetSegmLocn(Side(s.origin, kTol), Side(s.GetQ(), kTol));
}

double Plane::Dist(Segment& s, DistContext& ctx) {
  const SMat p = s.origin, q = s.GetQ();
  double const sp = Height(direction, origin, p), sq = Height(direction, origin, q);
  SMat* onPlane = ctx.Pt(true);
  double d;
  // An end exactly on the plane goes to the other branch, where its distance of 0 wins. Strictly
  // opposite signs also keep sp - sq away from zero: heights -1 and 3 put the crossing a quarter
  // of the way from p to q.
  if ((sp < 0 && sq > 0) || (sp > 0 && sq < 0)) {
    // Ends strictly on opposite sides: the segment crosses the plane, and the nearer end's
    // distance would overstate the answer.
    SMat x = p + (sp / (sp - sq)) * (q - p);
    *onPlane = x;
    *ctx.Pt(false) = x;
    d = 0;
  } else {
    SMat f1, f2;
    double const d1 = Dist(p, &f1), d2 = Dist(q, &f2);
    if (d1 < d2) {
      *onPlane = f1;
      *ctx.Pt(false) = p;
      d = d1;
    } else {
      *onPlane = f2;
      *ctx.Pt(false) = q;
      d = d2;
    }
  }
  // The context keeps the least distance over several calls, while the return value is this
  // segment's own.
  if (ctx.m_dMinDist > d) ctx.m_dMinDist = d;
  return d;
}

// --- converters ---------------------------------------------------------------------------

Plane::ELineLocn Plane::ToLineLocation(ELocn loc) {
  switch (loc) {
    case ePlBelow:
      return eLnBelow;
    case ePlOn:
      return eLnInPlane;
    case ePlAbove:
      return eLnAbove;
    default:
      return eLnNone;
  }
}

Plane::ESegmLocn Plane::ToSegmLocn(ELocn loc) {
  switch (loc) {
    case ePlBelow:
      return eSgHalfBelow;
    case ePlOn:
    case ePlAbove:
      return eSgInPlane;
    default:
      return eSgNone;
  }
}

EObjectLocn Plane::ToObjectLocn(ELocn loc) {
  switch (loc) {
    case ePlBelow:
      return eObjLocnBelow;
    case ePlOn:
      return eObjLocnOn;
    case ePlAbove:
      return eObjLocnAbove;
    default:
      return eObjLocnNone;
  }
}

Plane::ESegmLocn Plane::ToPlaneLocation(Corner2D::ECornerLocn loc) {
  switch (static_cast<int>(loc)) {
    case 1:
      return eSgAbove;
    case 2:
      return eSgCrossing;
    case 3:
    case 4:
      return eSgInPlane;
    case 5:
      return eSgBelow;
    default:
      return eSgNone;
  }
}

// The order of the ends does not matter: below and on give eSgTouching, below and above
// eSgCrossing. Invalid codes are sorted out first, since two equal ones would otherwise pass for
// eSgInPlane.
Plane::ESegmLocn Plane::GetSegmLocn(ELocn a, ELocn b) {
  auto const valid = [](ELocn l) { return l == ePlBelow || l == ePlOn || l == ePlAbove; };
  if (!valid(a) || !valid(b)) return eSgNone;
  if (a == b) return a == ePlBelow ? eSgBelow : (a == ePlAbove ? eSgAbove : eSgInPlane);
  if (a == ePlOn || b == ePlOn) return eSgTouching;
  return eSgCrossing;
}

Plane::ESegmLocn Plane::GetOppositeLocation(ESegmLocn loc) {
  switch (loc) {
    case eSgBelow:
      return eSgAbove;
    case eSgAbove:
      return eSgBelow;
    case eSgHalfBelow:
      return eSgHalfAbove;
    case eSgHalfAbove:
      return eSgHalfBelow;
    // Locations that favour neither side are their own opposites.
    default:
      return loc;
  }
}

// --- PlaneEqn -----------------------------------------------------------------------------

bool PlaneEqn::Satisfies(SMat const& p) const {
  return std::fabs(Evaluate(p)) < kTol;
}

namespace {

void FromPlane(PlaneEqn& e, Ray const& pl) {
  e.a = pl.direction.x;
  e.b = pl.direction.y;
  e.c = pl.direction.z;
  // This d makes a*x + b*y + c*z + d equal the signed height over the plane: origin (0, 0, 5) with
  // normal +z gives d = -5, so a point at z = 7 yields 2.
  e.d = -pl.origin.Prod(pl.direction);
}

}  // namespace

void Ray::GetPlaneEquation(PlaneEqn& e) const {
  FromPlane(e, *this);
}

// --- PlaneArray ---------------------------------------------------------------------------

PlaneArray::PlaneArray(PlaneArray& src) : CArray<Plane, Plane>() {
  Copy(src);
}

void PlaneArray::Copy(PlaneArray const& src) {
  // Copying onto itself would have nothing to do, so the array is left alone.
  if (&src == this) return;
  SetSize(src.GetSize());
  for (INT_PTR i = 0; i < src.GetSize(); ++i) ElementAt(i) = src.GetAt(i);
}

PlaneArray& PlaneArray::operator=(PlaneArray& src) {
  Copy(src);
  return *this;
}

PlaneArray::~PlaneArray() = default;

}  // namespace Qz
