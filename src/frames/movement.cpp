// Movement and TransformParametric: rigid motions of frames, points and vectors, and the
// planar scaled form with its XML.
#include <zumbra/frames/movement.h>

#include <algorithm>
#include <cmath>

#include <zumbra/frames/frame.h>
#include <zumbra/platform/comerror.h>
#include <zumbra/suite/base/pcexbase.h>
#include <zumbra/suite/planix/point2d.h>

namespace Qz {

namespace {

// The rotation steps act above this magnitude only.
bool Turns(double angle) {
  return std::fabs(angle) > kTol;
}

// Reads n doubles of the child `name` into a copy and takes them only when all n were there
// and finite: the context writes what it read before it fails, and a caller's values must
// not be half replaced by a short or damaged element.
void ReadAll(PCExBase& ctx, char const* name, double* values, int n) {
  double read[3] = {values[0], values[1], values[2]};
  if (!ctx.ReadData(name, read, n, true)) return;
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(read[i])) return;
  std::copy(read, read + n, values);
}

}  // namespace

// --- Movement -------------------------------------------------------------------------------

// Ray's own copy constructor resets the kind tag; a movement keeps it.
Movement::Movement(Movement const& m) : angle(m.angle), translation(m.translation) {
  axis.Copy(m.axis);
}

Movement& Movement::operator=(Movement const& m) {
  angle = m.angle;
  axis.Copy(m.axis);
  translation = m.translation;
  return *this;
}

Movement::~Movement() = default;

void Movement::Reset() {
  angle = 0;
  axis.direction.Set(1, 0, 0);
  translation.SetAll(0);
}

bool Movement::IsTrivial() const {
  return !Turns(angle) && translation == 0.0;
}

bool Movement::IsTranslation() const {
  return !Turns(angle);
}

bool Movement::IsSimple() const {
  return !Turns(angle) || translation == 0.0;
}

void Movement::Move(Frame& f) const {
  if (Turns(angle)) f.Rotate(axis, angle);
  f.Translate(translation.Prod(f.axes[0]), translation.Prod(f.axes[1]),
              translation.Prod(f.axes[2]));
}

void Movement::MoveLoc(Frame& f) const {
  f.Translate(translation.x, translation.y, translation.z);
  if (Turns(angle)) f.RotateLoc(axis.direction, angle);
}

void Movement::MoveVect(SMat& v) const {
  v.Rotate(axis.direction, angle);
}

void Movement::MovePoint(SMat& p) const {
  if (Turns(angle)) axis.RotatePoint(p, angle);
  p += translation;
}

void Movement::MovePoint(double* const p) const {
  if (!p) return;
  SMat v(p);
  MovePoint(v);
  v.GetDataCopy(p);
}

void Movement::MakeLocal(Frame const& f) {
  f.ToLocal(axis);
  // A translation is a displacement: the frame's origin has no part in it.
  f.ToLocalVector(translation);
}

// --- TransformParametric --------------------------------------------------------------------

TransformParametric::TransformParametric(TransformParametric const& tp)
    : Movement(), dimension(tp.dimension) {
  std::copy(tp.scale, tp.scale + 3, scale);
  std::copy(tp.centre, tp.centre + 3, centre);
}

TransformParametric& TransformParametric::operator=(TransformParametric const& tp) {
  Movement::operator=(tp);
  Copy(tp);
  return *this;
}

void TransformParametric::Copy(TransformParametric const& tp) {
  if (this == &tp) return;
  std::copy(tp.scale, tp.scale + 3, scale);
  std::copy(tp.centre, tp.centre + 3, centre);
  dimension = tp.dimension;
}

TransformParametric::~TransformParametric() = default;

void TransformParametric::Transform(Point2D& p) const {
  // Step by step, in the order of the formula, so that the rounding is that of each step.
  p.x += translation.x;
  p.y += translation.y;
  p.x -= centre[0];
  p.y -= centre[1];
  p.Rotate(angle);
  p.x *= scale[0];
  p.y *= scale[1];
  p.x += centre[0];
  p.y += centre[1];
}

void TransformParametric::Transform(double* const xy) const {
  if (!xy) return;
  Point2D p(xy[0], xy[1]);
  Transform(p);
  xy[0] = p.x;
  xy[1] = p.y;
}

void TransformParametric::PersistXML(PCExBase& ctx) {
  // Three doubles of each vector at most, whatever the dimension says.
  int const n = std::min<int>(dimension, 3);
  if (ctx.IsStoring()) {
    if (!ctx.PushElement("TP")) return;
    ctx.PushData("Sc", scale, n);
    ctx.PushData("Cr", centre, n);
    ctx.PopElement(false);
    return;
  }
  if (!ctx.IsLoading()) return;
  // Reaching the DOM through a null element is the one failure a DOM call can report here:
  // the pugixml lookups answer an absent child with a null node rather than an error, and
  // the context always keeps its root current. The check stays for a context that has none.
  const PCElement cur = ctx.GetCurElem();
  if (cur.IsNull()) _com_issue_error(E_POINTER);
  const PCElement tp = cur.SelectSingleNode("TP");
  if (tp.IsNull() || !ctx.Push(tp)) return;
  if (n > 0) {
    ReadAll(ctx, "Sc", scale, n);
    ReadAll(ctx, "Cr", centre, n);
  }
  ctx.PopElement(false);
}

}  // namespace Qz
