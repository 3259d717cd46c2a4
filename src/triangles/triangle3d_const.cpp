// Triangle3D members for inputs that they only read. A line, segment, plane or point is
// copied and handed to the twin that takes a non-const reference, so that the two answer
// alike to the last bit and neither can reach the caller's const object; a frame is handed
// on as it is, since the twins call only its const members (a copy would stamp it).
#include <zumbra/frames/frame.h>
#include <zumbra/lines/plane.h>
#include <zumbra/lines/ray.h>
#include <zumbra/lines/segment.h>
#include <zumbra/triangles/triangle3d.h>

namespace Qz {

double Triangle3D::Dist(Segment const& s, DistContext& ctx) const {
  Segment seg(s);
  return Dist(seg, ctx);
}

bool Triangle3D::IsSame(Triangle3D const& t, double tol) const {
  Triangle3D other(t);
  return IsSame(other, tol);
}

void Triangle3D::To2D(Frame const& f, Triangle2D& t) const {
  To2D(const_cast<Frame&>(f), t);
}

void Triangle3D::ToGlobal(Frame const& f) {
  ToGlobal(const_cast<Frame&>(f));
}

void Triangle3D::ToLocal(Frame const& f) {
  ToLocal(const_cast<Frame&>(f));
}

int Triangle3D::CalcIntersection(Ray const& line, SimplIntersInfo& info, double* normal) const {
  Ray l(line);
  return CalcIntersection(l, info, normal);
}

int Triangle3D::CalcIntersectionCoplanar(Ray const& line, SimplIntersInfo& info,
                                         double* normal) const {
  Ray l(line);
  return CalcIntersectionCoplanar(l, info, normal);
}

int Triangle3D::CalcIntersectionCoplanarSegm(Segment const& s, SimplIntersInfo& info,
                                             double* normal) const {
  Segment seg(s);
  return CalcIntersectionCoplanarSegm(seg, info, normal);
}

int Triangle3D::CalcIntersectionSegment(Segment const& s, SimplIntersInfo& info,
                                        double* normal) const {
  Segment seg(s);
  return CalcIntersectionSegment(seg, info, normal);
}

int Triangle3D::IntersectPlane(Plane const& plane, SMat* const pts) const {
  Plane p(plane);
  return IntersectPlane(p, pts);
}

Triangle3D::ELocn Triangle3D::GetRayLocation(Ray const& line, bool* flag) const {
  Ray l(line);
  return GetRayLocation(l, flag);
}

double Triangle3D::GetDistVertex(SMat const& p, int* index) const {
  SMat q(p);
  return GetDistVertex(q, index);
}

double Triangle3D::GetDistTo(unsigned char i, SMat const& p) const {
  SMat q(p);
  return GetDistTo(i, q);
}

}  // namespace Qz
