/*
 * Studies the bent path from A over a point X(t) of the carrier line m_pLine to B: which t makes
 * it shortest, the dihedral angle that A and B span around the line, and how sharply the path
 * turns at X(t). The segment methods solve for the infinite line first, or let the dihedral angle
 * choose the method, and then keep the result within the segment. No result is stored between
 * calls, and kNoValue or kNoAngle marks a case without an answer.
 */
#include <zumbra/lines/linealalg.h>

#include <algorithm>
#include <cmath>

#include <zumbra/lines/ray.h>
#include <zumbra/lines/segment.h>
#include <zumbra/module/constants.h>
#include <zumbra/module/exception.h>
#include <zumbra/suite/base/range.h>
#include <zumbra/suite/planix/triangle2d.h>

namespace Qz {

namespace {

// The dihedral angle's orthogonalisation tolerance.
constexpr double kBiPlaneOrthoTol = 1e-9;
// The point location of the dihedral fallback of GetShortestPathSegment2.
constexpr double kFallbackLocTol = 1e-8;

SMat PointAt(Ray const& line, double t) {
  SMat x;
  line.GetPoint(t, x);
  return x;
}

bool HasDirection(Ray const* line) {
  return line != nullptr && line->direction.Norm() >= kTol;
}

// SMat::Angle where it exists, 3 pi where it would raise (a vector shorter than 1e-10).
double AngleOrNone(SMat const& a, SMat const& b) {
  if (a.Norm() < kTol || b.Norm() < kTol) return kNoAngle;
  return a.Angle(b, kTol);
}

// SMat::MakeOrtho, false where it fails or raises (it raises only for a zero direction,
// which the callers have ruled out).
bool OrthoTo(SMat& v, SMat const& d, double tol) {
  try {
    return v.MakeOrtho(d, tol);
  } catch (MatrExeption* e) {
    // The exception arrives as a pointer, so the handler has to release it with Delete.
    e->Delete();
    return false;
  }
}

Line::ELocn CodeOf(Segment::ELocn loc) {
  return Segment::LocSegmToMLine(loc);
}

}  // namespace

// Null both for a missing line and for a carrier that is no Segment, so callers need a single
// check.
Segment const* LinealAlg::AsSegment() const {
  return dynamic_cast<Segment const*>(m_pLine);
}

// Needs a unit direction, because the dot products serve as parameters of the feet. With B's
// half-plane turned around the line to lie opposite A, the shortest path is straight and divides
// the distance between the feet in the ratio hA to hB. For tA = 0, hA = 1, tB = 4, hB = 3 the
// weight is 0.25 and the result 1.
double LinealAlg::GetShortestPath(SMat const& A, SMat const& B) const {
  if (m_pLine == nullptr) return 0;
  SMat const& o = m_pLine->origin;
  SMat const& d = m_pLine->direction;
  double const tA = d.Prod(A - o), tB = d.Prod(B - o);
  double const hA = A.Dist(o + tA * d), hB = B.Dist(o + tB * d);
  if (hA < kTol && hB < kTol) return kNoValue;
  if (hA < kTol) return tA;
  if (hB < kTol) return tB;
  double const w = hA / (hA + hB);
  return (1 - w) * tA + w * tB;
}

double LinealAlg::GetShortestPathSegment(SMat const& A, SMat const& B, Line::ELocn* code) const {
  Segment const* s = AsSegment();
  if (s == nullptr) {
    if (code) *code = Line::eLnNone;
    return kNoValue;
  }
  double const L = s->length;
  double t = GetShortestPath(A, B);
  if (t == kNoValue) {
    // Both on the line: every point between the feet is shortest; the marker itself is no
    // parameter to clamp. The point of [0, L] nearest to that interval, nearest A's foot.
    SMat const& d = s->direction;
    double const tA = d.Prod(A - s->origin), tB = d.Prod(B - s->origin);
    double const lo = std::min(tA, tB), hi = std::max(tA, tB);
    // With L = 10, tA = 12 and tB = 6 the usable interval is 6 to 10, and tA is clamped to 10.
    if (hi < 0)
      t = 0;
    else if (lo > L)
      t = L;
    else
      t = Range::ToRange(std::max(lo, 0.0), std::min(hi, L), tA);
  }
  // Without code the value is merely clamped. With it, a value within kTol of an end also snaps to
  // exactly 0 or L, so that parameter and code agree.
  if (code == nullptr) return Range::ToRange(0, L, t);
  if (t < kTol) {
    *code = CodeOf(Segment::eSegStart);
    return 0;
  }
  if (t > L - kTol) {
    *code = CodeOf(Segment::eSegEnd);
    return L;
  }
  *code = CodeOf(Segment::eSegInner);
  return t;
}

double LinealAlg::GetShortestPathSegment2(SMat const& A, SMat const& B, Line::ELocn* code,
                                          unsigned char* flag) const {
  if (flag) *flag = 3;
  Segment const* s = AsSegment();
  if (s == nullptr) {
    if (code) *code = Line::eLnNone;
    return kNoValue;
  }
  unsigned char k = 3;
  double const angle = GetBiPlaneAngle(A, B, &k);
  // GetBiPlaneAngle names in k the point that gave no perpendicular, 0 for A and 1 for B; that
  // point's distance from the origin then serves as the parameter.
  if (k == 0 || k == 1) {
    if (flag) *flag = k;
    SMat const& p = k == 0 ? A : B;
    if (code) *code = CodeOf(s->GetLocation(p, kFallbackLocTol));
    return s->origin.Dist(p);
  }
  // At up to a right angle the point of the segment nearest to B is taken, and A has no further
  // influence.
  if (angle > kHalfPi) return GetShortestPathSegment(A, B, code);
  SegmentPoint rec;
  s->Dist(B, nullptr, &rec);
  if (code) *code = CodeOf(rec.m_eLocn);
  return rec.m_dParam;
}

// Compares the parts of A - o and B - o perpendicular to the line: 0 when both points lie on the
// same side, pi when they lie opposite. The flag stays 3 unless a perpendicular fails.
double LinealAlg::GetBiPlaneAngle(SMat const& A, SMat const& B, unsigned char* flag) const {
  if (flag) *flag = 3;
  if (!HasDirection(m_pLine)) {
    if (flag) *flag = 0;
    return kNoAngle;
  }
  SMat const& o = m_pLine->origin;
  SMat const& d = m_pLine->direction;
  SMat u = A - o;
  if (!OrthoTo(u, d, kBiPlaneOrthoTol)) {
    if (flag) *flag = 0;
    return kNoAngle;
  }
  SMat v = B - o;
  if (!OrthoTo(v, d, kBiPlaneOrthoTol)) {
    if (flag) *flag = 1;
    return kNoAngle;
  }
  return AngleOrNone(u, v);
}

double LinealAlg::GetAngle(double t, SMat const& p) const {
  if (!HasDirection(m_pLine)) return kNoAngle;
  double const a = AngleOrNone(m_pLine->direction, PointAt(*m_pLine, t) - p);
  // The marker must leave before the folding below, which would turn it into an ordinary-looking
  // number.
  if (a == kNoAngle) return a;
  return a > kHalfPi + kTol ? kPi - a : a;
}

// Zero where the path arrives and leaves at equal angles to the line, which is the shortest path;
// positive for a smaller t, negative for a larger one. With A = (0, 1), B = (4, 3) and the x axis
// as line, t = 1 gives 45 - 45 = 0 degrees.
double LinealAlg::GetTurnAngle(double t, SMat const& A, SMat const& B) const {
  if (!HasDirection(m_pLine)) return kNoAngle;
  SMat const& d = m_pLine->direction;
  const SMat x = PointAt(*m_pLine, t);
  double const in = AngleOrNone(d, x - A), out = AngleOrNone(d, B - x);
  if (in == kNoAngle || out == kNoAngle) return kNoAngle;
  return in - out;
}

double LinealAlg::GetTurnAngleAbs(double t, SMat const& A, SMat const& B) const {
  return std::fabs(GetTurnAngle(t, A, B));
}

double LinealAlg::GetDeviation(double t, SMat const& A, SMat const& B) const {
  if (!HasDirection(m_pLine)) return kNoValue;
  const SMat x = PointAt(*m_pLine, t);
  double const a = A.Dist(x), b = B.Dist(x);
  // The path passes through X(t) on its way straight to the other point.
  if (a < kTol || b < kTol) return 0;
  // Both legs have at least kTol here, so GetTurnAngle has an angle to return; a turn of 0 makes
  // the triangle's angle pi, a straight path.
  Triangle2D tri;
  tri.SolveAngleAndSides(a, b, kPi - GetTurnAngle(t, A, B));
  return tri.GetHeight(1);
}

bool LinealAlg::GetNormalTowards(SMat const& p, SMat& out, double tol) const {
  if (!HasDirection(m_pLine)) return false;
  SMat v = p - m_pLine->origin;
  bool const ok = OrthoTo(v, m_pLine->direction, tol);
  out = v;
  return ok;
}

}  // namespace Qz
