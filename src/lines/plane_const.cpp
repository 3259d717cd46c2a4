// Plane members for inputs that they only read. Each works on copies of the plane and of
// the input and hands them to its twin that takes non-const references, so that the two
// answer alike to the last bit and neither can reach the caller's const object.
#include <zumbra/lines/plane.h>
#include <zumbra/lines/segment.h>

namespace Qz {

double Plane::Dist(Segment const& s, DistContext& ctx) const {
  Plane self(*this);
  Segment seg(s);
  return self.Dist(seg, ctx);
}

Plane::ELineLocn Plane::GetLocation(Ray const& line) const {
  Plane self(*this);
  Ray l(line);
  return self.GetLocation(l);
}

bool Plane::GetInfLineIntersection(Ray const& line, SMat& point, double* t, double tol) const {
  Plane self(*this);
  Ray l(line);
  return self.GetInfLineIntersection(l, point, t, tol);
}

bool Plane::GetSegmentIntersection(Segment const& s, SMat& point, double* t, double tol) const {
  Plane self(*this);
  Segment seg(s);
  return self.GetSegmentIntersection(seg, point, t, tol);
}

Plane::ESegmLocn Plane::GetSegmentLocation(Segment const& s) const {
  Plane self(*this);
  Segment seg(s);
  return self.GetSegmentLocation(seg);
}

bool Plane::Define(SMat const& p1, SMat const& p2, SMat const& p3) {
  SMat a(p1), b(p2), c(p3);
  return Define(a, b, c);
}

bool Plane::PassPlane(Ray const& line, SMat const& p) {
  Ray l(line);
  SMat q(p);
  return PassPlane(l, q);
}

bool Plane::GetPlaneIntersection(Plane const& other, Ray& line) const {
  Plane self(*this), o(other);
  return self.GetPlaneIntersection(o, line);
}

bool Plane::IsCoplanar(SMat const& p1, SMat const& p2, SMat const& p3, SMat const& p4) {
  SMat a(p1), b(p2), c(p3), d(p4);
  return IsCoplanar(a, b, c, d);
}

}  // namespace Qz
