// The members of Segment that take a Frame: projections into a frame's plane and changes of
// coordinates. They live with the frames, the upper of the two families.
#include <zumbra/frames/frame.h>
#include <zumbra/lines/segment.h>
#include <zumbra/suite/planix/line.h>

namespace Qz {

void Segment::To2D(Frame& f, Line& out) const {
  Point2D p;
  f.Project(origin, p, nullptr);
  out.SetPoint(0, p);
  const SMat q = GetQ() - f.GetOrigin();
  out.SetPoint(1, Point2D(q.Prod(f.GetAxis(0)), q.Prod(f.GetAxis(1))));
}

void Segment::ProjectToPlane(Frame& f, Segment2D& out) const {
  Point2D p;
  f.Project(origin, p, nullptr);
  out.origin = p;
  const SMat q = GetQ() - f.GetOrigin();
  out.SetQ(Point2D(q.Prod(f.GetAxis(0)), q.Prod(f.GetAxis(1))));
}

void Segment::ToGlobal(Frame& f, Line const& in) {
  SMat p(in.GetPoint(0).x, in.GetPoint(0).y, 0), q(in.GetPoint(1).x, in.GetPoint(1).y, 0);
  f.ToGlobalVector(p);
  f.ToGlobalVector(q);
  origin = p + f.GetOrigin();
  Rebuild(q + f.GetOrigin());
}

void Segment::ToGlobal(Frame& f) {
  SMat p = origin, q = GetQ();
  f.ToGlobalVector(p);
  f.ToGlobalVector(q);
  origin = p + f.GetOrigin();
  Rebuild(q + f.GetOrigin());
}

void Segment::ToLocal(Frame& f) {
  const SMat o = f.GetOrigin();
  const SMat x = f.GetAxis(0), y = f.GetAxis(1), z = f.GetAxis(2);
  const SMat p = origin - o, q = GetQ() - o;
  origin.Set(p.Prod(x), p.Prod(y), p.Prod(z));
  Rebuild(SMat(q.Prod(x), q.Prod(y), q.Prod(z)));
}

}  // namespace Qz
