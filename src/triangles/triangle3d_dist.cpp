// Triangle3D: distances to points and segments.
#include <cmath>
#include <limits>

#include <zumbra/lines/distcontext.h>
#include <zumbra/lines/segment.h>
#include <zumbra/triangles/simplintersinfo.h>
#include <zumbra/triangles/triangle3d.h>

#include "linalg/linalg_internal.h"
#include "lines/segment_closest.h"
#include "triangles/triangle_util.h"

namespace Qz {

using internal::Next;

namespace {

// The triangle with its vertices times k.
Triangle3D Scaled(Triangle3D const& t, double k) {
  return Triangle3D(t.m_pt[0] * k, t.m_pt[1] * k, t.m_pt[2] * k);
}

// A point distance of a triangle whose coordinates reach beyond kScaledExtent, measured on
// the triangle and the point times k (a power of two) and brought back: the lengths of the
// record scale with it, its tolerance is applied at the same scale, and a distance beyond
// the range of double comes back as +inf.
[[gnu::cold, gnu::noinline]] double ScaledPointDist(Triangle3D const& t, double k, SMat const& p,
                                                    SMat* nearest, SimplPoint* rec,
                                                    double* normal) {
  const Triangle3D s = Scaled(t, k);
  double const tol = rec ? rec->m_dTol : 0;
  if (rec) rec->m_dTol = tol * k;
  SMat q;
  double const d = s.Dist(p * k, nearest ? &q : nullptr, rec, normal);
  if (nearest) *nearest = q / k;
  if (rec) {
    rec->m_dTol = tol;
    rec->m_pt = rec->m_pt / k;
    rec->m_dSidePosn /= k;
  }
  return d / k;
}

}  // namespace

namespace {

// The distance from p to the nearest of the selected sides of the triangle m_pt, with its
// point; the first side wins a tie. No side measured (or none measurable): 1e307.
double NearestSide(SMat const* m_pt, SMat const& p, bool const* which, SMat* nearest) {
  double best = std::numeric_limits<double>::infinity();
  for (int i = 0; i < 3; ++i) {
    if (!which[i]) continue;
    SMat q;
    double u = 0;
    double const m = internal::NearestOnSideSq(m_pt[i], m_pt[Next(i)], p, q, u);
    if (m < best) {
      best = m;
      if (nearest) *nearest = q;
    }
  }
  return std::isfinite(best) ? std::sqrt(best) : kNoValue;
}

}  // namespace

double Triangle3D::Dist(SMat const& p, SMat* nearest, SimplPoint* rec, double* normal) const {
  // The common query first: nobody reads a location, the normal is the triangle's own, the
  // coordinates are of ordinary size and the triangle is not thin.
  if (double d;
      !rec && !normal && internal::FastPointDist(m_pt[0], m_pt[1], m_pt[2], p, nearest, d))
    return d;
  return DistGeneral(p, nearest, rec, normal);
}

// Out of line, so that the common query above keeps its registers to itself.
[[gnu::noinline]] double Triangle3D::DistGeneral(SMat const& p, SMat* nearest, SimplPoint* rec,
                                                 double* normal) const {
  if (!internal::WithinScaledExtent(m_pt[0], m_pt[1], m_pt[2], p))
    if (double const k =
            internal::ExtentScale(internal::Extent({&m_pt[0], &m_pt[1], &m_pt[2], &p}));
        k != 1)
      return ScaledPointDist(*this, k, p, nearest, rec, normal);
  SMat n;
  if (!rec && !normal) {
    // Nobody reads a location: the foot over the inside, or else the nearest side; the
    // normal need not be of unit length for that.
    if (!AreaNormal(n)) return DistSidesOnly(p, nearest);
    // The signs of OverInside, side by side: a foot outside the triangle has its nearest
    // point on a side whose line it lies beyond (at a vertex, on one of the two sides that
    // meet there), so only those sides are measured.
    bool beyond[3];
    for (int i = 0; i < 3; ++i) {
      SMat c;
      c.CrossProd(m_pt[Next(i)] - m_pt[i], p - m_pt[i]);
      beyond[i] = !(c.Prod(n) > 0);
    }
    if (beyond[0] || beyond[1] || beyond[2]) return NearestSide(m_pt, p, beyond, nearest);
    double const nn = n.SquareNorm(), h = n.Prod(p - m_pt[0]);
    if (nearest) *nearest = p - (h / nn) * n;
    return std::fabs(h) / std::sqrt(nn);
  }
  SimplPoint local;
  SimplPoint& r = rec ? *rec : local;
  // The computed normal (or the caller's), never the stored one: the distance must not
  // depend on a normal that was set for some other purpose, and the triangle is not
  // written, so that one triangle may be measured from several threads.
  if (!QueryNormal(normal, false, n)) {
    // Collinear or equal vertices: the three sides cover the triangle.
    double const d = GetDistSides(p, &r);
    if (nearest) *nearest = r.m_pt;
    return d;
  }
  SMat c;
  c.CrossProd(m_pt[0], m_pt[1], m_pt[2]);
  if (c.Prod(n) < 0) n.SwapDirection();
  double const h = n.Prod(p - m_pt[0]);
  const SMat foot = p - h * n;
  double const d = std::fabs(h);

  r.m_pt = p;
  bool const insideTest = r.m_bInsideTest;
  r.m_bInsideTest = false;
  bool const located = PrizmLocate(r, r.m_dTol, n);
  r.m_bInsideTest = insideTest;
  r.m_pt = foot;
  int const loc = located ? r.m_nLocn : SimplPointBase::eSpUndefined;
  if (loc == SimplPointBase::eSpInside) {
    if (nearest) *nearest = foot;
    return d;
  }
  // Over the prism's boundary, when the caller asks only inside or not: recorded on a side.
  bool const boundary =
      insideTest && (loc == SimplPointBase::eSpSide || loc == SimplPointBase::eSpCorner);
  if (loc != SimplPointBase::eSpOutside && OverInside(p, n)) {
    // Within the band of a side plane, or on a triangle thinner than the band, but over
    // the inside all the same (exact orientation signs): still the plane distance.
    r.m_nLocn = boundary ? SimplPointBase::eSpSide : SimplPointBase::eSpInside;
    r.m_nIndex = boundary ? r.m_nIndex : -1;
    if (nearest) *nearest = foot;
    return d;
  }
  // Outside the prism, or over its boundary with the foot not inside: the nearest point lies
  // on a side. The band does not make the foot the answer there: at the sharp corner of a
  // sliver the bands of its two nearly parallel side planes reach far beyond the vertex.
  double const m = GetDistSides(p, &r);
  if (boundary) r.m_nLocn = SimplPointBase::eSpSide;
  if (nearest) *nearest = r.m_pt;
  return m;
}

double Triangle3D::DistSidesOnly(SMat const& p, SMat* nearest) const {
  static constexpr bool kAll[3] = {true, true, true};
  return NearestSide(m_pt, p, kAll, nearest);
}

double Triangle3D::GetDistSides(SMat const& p, SimplPoint* rec) const {
  double best = std::numeric_limits<double>::infinity();
  int k = -1;
  SMat nearest;
  double u = 0;
  for (int i = 0; i < 3; ++i) {
    SMat q;
    double along = 0;
    double const m = internal::NearestOnSideSq(m_pt[i], m_pt[Next(i)], p, q, along);
    if (!(m < best)) continue;
    best = m, k = i, nearest = q, u = along;
  }
  if (k < 0) return kNoValue;
  if (rec) {
    double const t = u * m_pt[k].Dist(m_pt[Next(k)]);
    rec->m_nIndex = k;
    rec->m_pt = nearest;
    rec->m_dSidePosn = t;
    rec->m_nLocn = t < rec->m_dTol ? SimplPointBase::eSpCorner : SimplPointBase::eSpSide;
  }
  return std::sqrt(best);
}

double Triangle3D::SnapToSides(SMat& p, double tol, SimplPoint* rec) const {
  SimplPoint local;
  SimplPoint& r = rec ? *rec : local;
  double const d = GetDistSides(p, &r);
  if (d < tol) p = r.m_pt;
  return d;
}

double Triangle3D::GetDistVertex(SMat& p, int* index) const {
  double best = kNoValue;
  int k = -1;
  for (int i = 0; i < 3; ++i) {
    double const d = p.Dist(m_pt[i]);
    if (d < best) best = d, k = i;
  }
  if (index) *index = k;
  return best;
}

double Triangle3D::GetDistTo(unsigned char i, SMat& p) const {
  if (i > 2) return kNoValue;
  SMat q;
  double t = 0;
  return internal::NearestOnSide(m_pt[i], m_pt[Next(i)], p, q, t);
}

unsigned char Triangle3D::GetDistSides(SMat& p, double* const d) const {
  double local[3];
  double* out = d ? d : local;
  unsigned char k = 0;
  for (unsigned char i = 0; i < 3; ++i) {
    out[i] = GetDistTo(i, p);
    if (out[i] < out[k]) k = i;
  }
  return k;
}

namespace {

// A segment distance of a triangle whose coordinates reach beyond kScaledExtent, measured on
// the triangle and the segment times k (a power of two) in a context of the same scale, and
// brought back into the caller's: it is written only when the scaled answer improves on the
// caller's best, as the unscaled path writes it.
[[gnu::cold, gnu::noinline]] double ScaledSegmentDist(Triangle3D const& t, double k,
                                                      Segment const& s, DistContext& ctx) {
  const Triangle3D st = Scaled(t, k);
  Segment ss;
  ss.origin = s.origin * k;
  ss.direction = s.direction;
  ss.length = s.length * k;
  DistContext c(true, true);
  c.m_dTol = ctx.m_dTol * k;
  c.m_dCloserThan = ctx.IsOperCloser() ? ctx.m_dCloserThan * k : ctx.m_dCloserThan;
  // No distance yet stays none: its marker times k could undercut the scaled answer.
  c.m_dMinDist = ctx.m_dMinDist < kNoValue ? ctx.m_dMinDist * k : kNoValue;
  c.m_dParam = ctx.m_dParam, c.m_nBranch = ctx.m_nBranch, c.m_bOneRange = ctx.m_bOneRange;
  double const before = c.m_dMinDist;
  st.Dist(ss, c);
  if (c.m_dMinDist < before) {
    *ctx.Pt(true) = *c.Pt(true) / k;
    *ctx.Pt(false) = *c.Pt(false) / k;
    ctx.m_dMinDist = c.m_dMinDist / k;
    ctx.m_dParam = c.m_dParam, ctx.m_nBranch = c.m_nBranch, ctx.m_bOneRange = c.m_bOneRange;
  }
  double const d = ctx.m_dMinDist;
  return ctx.IsOperCloser() && d < ctx.m_dCloserThan ? kNoValue : d;
}

}  // namespace

namespace {

// Where a point of the context is written (DistContext::Pt), with the common case of a
// pointer already set decided here.
[[gnu::always_inline]] inline SMat* PtOf(DistContext& ctx, bool first) {
  SMat* const q = first ? ctx.m_pPt1 : ctx.m_pPt2;
  return q ? q : ctx.Pt(first);
}

// The nearest parameters of a side P + u E (u in [0, 1], |E|^2 = L2) and a segment p + t d
// (t in [0, len], d of unit length), from b = E . d, c = E . (P - p) and f = d . (P - p):
// the closed form of internal::ClosestParams on the side as it stands, without its
// normalisation. False for a nearly parallel pair (the bound of ClosestParams), which the
// caller measures by the general steps.
[[gnu::always_inline]] inline bool SideParams(double L2, double b, double c, double f, double len,
                                              double& u, double& t) {
  double const denom = L2 - b * b;  // L2 times the squared sine
  if (!(denom > internal::kNearlyParallelSin2 * L2)) return false;
  u = internal::Clamp01((b * f - c) / denom);
  t = b * u + f;
  if (t < 0) {
    t = 0;
    u = internal::Clamp01(-c / L2);
  } else if (t > len) {
    t = len;
    u = internal::Clamp01((b * len - c) / L2);
  }
  return true;
}

// The dot products that the segment fast path is made of: of the sides ab and ac at P0 with
// each other, with p's offset ap = p - P0 and with the direction d; of ap with itself and d;
// of the normal n = ab x ac with itself, ap and d.
struct SegmentProducts {
  double lab, lac, m, d1, d2, dab, dac, apap, dap, nn, hp, nd;
  SMat ab, ac, n;
};

[[gnu::always_inline]] inline void Products(SMat const* P, SMat const& p, SMat const& d,
                                            SegmentProducts& k) {
  k.ab = P[1] - P[0], k.ac = P[2] - P[0];
  const SMat ap = p - P[0];
  // Plain scalar products: the SSE2 form of two products at a time cost more in the
  // shuffles and register copies of putting the vectors side by side than it saved.
  k.lab = k.ab.SquareNorm(), k.lac = k.ac.SquareNorm(), k.m = k.ab.Prod(k.ac);
  k.n.CrossProd(k.ab, k.ac);
  k.d1 = k.ab.Prod(ap), k.d2 = k.ac.Prod(ap), k.dab = k.ab.Prod(d), k.dac = k.ac.Prod(d);
  k.apap = ap.SquareNorm(), k.dap = ap.Prod(d);
  k.nn = k.n.SquareNorm(), k.hp = k.n.Prod(ap), k.nd = k.n.Prod(d);
}

// The nearest points y on the side A + u E (|E|^2 = L2) and z on s of a pair that is nearly
// parallel, by the general steps; out of line, as it is rare.
[[gnu::noinline, gnu::cold]] void NearlyParallelSide(SMat const& A, SMat const& E, double L2,
                                                     Segment const& s, SMat& y, SMat& z) {
  double const l = internal::Root(L2);
  double u, t;
  internal::ClosestPoints(A, E / l, l, s.origin, s.direction, s.length, y, z, u, t);
}

// The pair of the side from A to B (|B - A|^2 = L2, the products b, c, f of SideParams) and
// the segment s, taken as the best so far (squared into best, with its points) when it is
// nearer. Written out for each side, so that the products stay in registers.
[[gnu::always_inline]] inline void SidePair(SMat const& A, SMat const& B, double L2, double b,
                                            double c, double f, Segment const& s, double& best,
                                            SMat& onTri, SMat& onSeg) {
  const SMat E = B - A;
  double u, t;
  SMat y, z;
  if (SideParams(L2, b, c, f, s.length, u, t)) {
    y = A + u * E;
    z = s.origin + t * s.direction;
  } else {
    NearlyParallelSide(A, E, L2, s, y, z);
  }
  double const d2y = (y - z).SquareNorm();
  if (d2y < best) best = d2y, onTri = y, onSeg = z;
}

// The segment distance of the common query: a segment of ordinary size that crosses the
// plane of a triangle that is not thin (FastShape), or keeps clear of being parallel to it
// (kFastParallelSin2). False, with nothing written, for every other query. The ends and the
// meeting point are placed against the sides by their barycentric coordinates (times the
// squared area g), which are affine along the segment; a side whose line has both ends
// strictly on the triangle's side is not measured: the nearest point of the triangle to any
// point beyond none of the side lines is its foot, and to any other point it lies on a side
// whose line the point is beyond (the segment from the point to a nearer point of the
// triangle enters it through such a side). Every product that the three sides need comes
// from the few dot products of the two sides at P0, the offset of p and the direction;
// squared distances inside, one root at the end.
[[gnu::always_inline]] inline bool FastSegmentDist(SMat const* P, Segment const& s,
                                                   DistContext& ctx) {
  SMat const& p = s.origin;
  SMat const& d = s.direction;
  double const len = s.length;
  SegmentProducts k;
  Products(P, p, d, k);
  double const lab = k.lab, lac = k.lac, m = k.m, g = lab * lac - m * m;
  // Sides of at least 1e-10 (the general steps measure a shorter one as its start point).
  if (!internal::FastShape(lab, lac, g) || !(lab >= kTol * kTol && lac >= kTol * kTol) ||
      !(lab + lac - 2 * m >= kTol * kTol))
    return false;
  if (!(k.apap < internal::kFastSqMax && len * len < internal::kFastSqMax)) return false;
  SMat const& n = k.n;
  double const nn = k.nn, nd = k.nd, hp = k.hp, hq = hp + len * nd;
  if (!(nd * nd > internal::kFastParallelSin2 * nn)) return false;
  double const d1 = k.d1, d2 = k.d2, dab = k.dab, dac = k.dac, dap = k.dap;
  // Barycentric coordinates times g of the ends' feet: [0] against side 1 (P1 P2), [1]
  // against side 2 (P2 P0), [2] against side 0 (P0 P1).
  double vp[3], vq[3];
  vp[1] = lac * d1 - m * d2, vp[2] = lab * d2 - m * d1, vp[0] = g - vp[1] - vp[2];
  {
    double const e1 = d1 + len * dab, e2 = d2 + len * dac;
    vq[1] = lac * e1 - m * e2, vq[2] = lab * e2 - m * e1, vq[0] = g - vq[1] - vq[2];
  }
  if ((hp > 0 && hq > 0) || (hp < 0 && hq < 0)) {
    // Wholly on one side: the nearer end over the inside is the answer (every point of the
    // segment is at least that high, and the sides lie in the plane); were only the farther
    // end over it, the segment would leave the prism below it and a side would be nearer.
    bool const atP = std::fabs(hp) < std::fabs(hq);
    double const h = atP ? hp : hq;
    double const* v = atP ? vp : vq;
    if (v[0] > 0 && v[1] > 0 && v[2] > 0) {
      double const e = std::fabs(h) / internal::Root(nn);
      if (e < ctx.m_dMinDist) {
        const SMat end = atP ? p : s.GetQ();
        ctx.m_nBranch = 0, ctx.m_dParam = -1.0, ctx.m_bOneRange = false;
        *PtOf(ctx, true) = end - (h / nn) * n;
        *PtOf(ctx, false) = end;
        ctx.m_dMinDist = e;
      }
      return true;
    }
    // No side comes nearer than the nearer end's height (compared squared, times nn).
    if (ctx.m_dMinDist * ctx.m_dMinDist * nn <= h * h) return true;
  } else {
    // The segment meets the plane at p + t len d; over the inside of the triangle it
    // pierces it.
    double const t = hp / (hp - hq);
    if (vp[0] + t * (vq[0] - vp[0]) > 0 && vp[1] + t * (vq[1] - vp[1]) > 0 &&
        vp[2] + t * (vq[2] - vp[2]) > 0) {
      if (0 < ctx.m_dMinDist) {
        const SMat x = p + (t * len) * d;
        *PtOf(ctx, true) = x;
        *PtOf(ctx, false) = x;
        ctx.m_dMinDist = 0;
      }
      return true;
    }
  }
  // The sides whose lines an end of the segment lies beyond (or on), the first on ties. Side
  // i runs from P_i along E_i; r_i = P_i - p. In terms of the products above: E_0 = ab,
  // E_1 = ac - ab, E_2 = -ac; r_0 = -ap, r_1 = ab - ap, r_2 = ac - ap.
  double best = std::numeric_limits<double>::infinity();
  SMat onTri, onSeg;
  if (!(vp[2] > 0 && vq[2] > 0)) SidePair(P[0], P[1], lab, dab, -d1, -dap, s, best, onTri, onSeg);
  if (!(vp[0] > 0 && vq[0] > 0))
    SidePair(P[1], P[2], lab + lac - 2 * m, dac - dab, d1 - d2 + m - lab, dab - dap, s, best, onTri,
             onSeg);
  if (!(vp[1] > 0 && vq[1] > 0))
    SidePair(P[2], P[0], lac, -dac, d2 - lac, dac - dap, s, best, onTri, onSeg);
  double const dist = internal::Root(best);
  if (dist < ctx.m_dMinDist) {
    *PtOf(ctx, true) = onTri;
    *PtOf(ctx, false) = onSeg;
    ctx.m_dMinDist = dist;
  }
  return true;
}

}  // namespace

ZUMBRA_SCALAR_FAST_PATH double Triangle3D::Dist(Segment& s, DistContext& ctx) const {
  // The common query first (its own guards send every other one to the steps below).
  if (s.length >= kTol && FastSegmentDist(m_pt, s, ctx)) {
    double const c = ctx.m_dMinDist;
    return ctx.IsOperCloser() && c < ctx.m_dCloserThan ? kNoValue : c;
  }
  return DistGeneral(s, ctx);
}

// Out of line, so that the common query above keeps its registers to itself.
[[gnu::noinline]] double Triangle3D::DistGeneral(Segment const& s, DistContext& ctx) const {
  if (const SMat q = s.GetQ();
      !internal::WithinScaledExtent(m_pt[0], m_pt[1], m_pt[2], s.origin, q)) {
    double const k =
        internal::ExtentScale(internal::Extent({&m_pt[0], &m_pt[1], &m_pt[2], &s.origin, &q}));
    if (k != 1) return ScaledSegmentDist(*this, k, s, ctx);
  }
  // Every candidate pair goes through here: it is written only when it improves on the
  // best distance so far, so that a context reused over several triangles ends with the
  // true minimum and points that go with it.
  auto offer = [&ctx](SMat const& onTri, SMat const& onSeg, double d) {
    if (!(d < ctx.m_dMinDist)) return;
    *ctx.Pt(true) = onTri;
    *ctx.Pt(false) = onSeg;
    ctx.m_dMinDist = d;
  };
  auto result = [&ctx]() {
    const double c = ctx.m_dMinDist;
    return ctx.IsOperCloser() && c < ctx.m_dCloserThan ? kNoValue : c;
  };
  // The in-plane tests below have no band (OverInside): they only choose which candidates
  // to measure, and a point on the boundary is measured exactly by the side scan. A band
  // would let a segment that passes a hair outside a thin triangle count as piercing it.

  SMat const& p = s.origin;
  if (!(s.length >= kTol)) {
    SMat q;
    double const d = Dist(p, &q);
    offer(q, p, d);
    return result();
  }
  SMat n;
  if (QueryNormal(nullptr, false, n)) {
    SMat x;
    double t = 0;
    if (s.IntersectPlane(m_pt[0], n, x, &t, kTol)) {
      // The meeting point on the segment, without a tolerance: one a hair beyond an end is
      // the end's business (measured to the plane below), so that the point written on the
      // segment is on it.
      if (t >= 0 && t <= s.length) {
        // The segment crosses the plane: through the triangle, or else the nearest points
        // lie on a side (a segment leaving the prism above the plane passes its wall lower
        // than its end over the triangle).
        if (OverInside(x, n)) {
          offer(x, x, 0);
          return result();
        }
      } else {
        // Wholly on one side: the nearer end, when it lies over the triangle, is measured
        // to the plane. (Were only the farther end over the triangle, the segment would
        // leave the prism below it and a side would be nearer.)
        // The plane distance of the segment (Plane::Dist) worked here, without a plane and
        // a context built for it; a fresh context's results go with the pair.
        const SMat q = s.GetQ();
        double const hp = n.Prod(p - m_pt[0]), hq = n.Prod(q - m_pt[0]);
        SMat foot, end;
        double e;
        if ((hp < 0 && hq > 0) || (hp > 0 && hq < 0)) {
          foot = end = p + (hp / (hp - hq)) * (q - p);
          e = 0;
        } else if (std::fabs(hp) < std::fabs(hq)) {
          foot = p - hp * n, end = p, e = std::fabs(hp);
        } else {
          foot = q - hq * n, end = q, e = std::fabs(hq);
        }
        if (e < ctx.m_dMinDist && OverInside(foot, n)) {
          ctx.m_nBranch = 0, ctx.m_dParam = -1.0, ctx.m_bOneRange = false;
          *ctx.Pt(true) = foot;
          *ctx.Pt(false) = end;
          ctx.m_dMinDist = e;
        }
        // The sides lie in the plane, and every point of a segment on one side of it is at
        // least e from the plane: once the best so far is e or less, no side can undercut
        // it, and the three side pairs (the bulk of the query) are not measured.
        if (ctx.m_dMinDist <= e) return result();
      }
    } else {
      // Parallel to the plane. Within the touching tolerance of it, a segment that meets
      // the boundary touches the triangle; the pair is measured all the same, so that
      // the distance is the true one.
      double const h = std::fabs(n.Prod(p - m_pt[0]));
      if (h < ctx.m_dTol) {
        SimplIntersInfo info;
        // A meeting point within the tolerances of the segment's end may lie a hair off
        // it: the pair is offered and the other candidates still looked at.
        if (CalcIntersectionCoplanarSegm(s, info, n.GetBuffer()) >= 1) {
          SMat const& onTri = info.m_pt[0].m_pt;
          SMat onSeg;
          double const d = s.Dist(onTri, &onSeg, nullptr);
          offer(onTri, onSeg, d);
          if (d == 0) return result();
        }
      }
      // Both ends of a parallel segment may lie over the triangle; each is measured to the
      // plane (in the plane, a segment wholly inside the triangle is at its own height).
      const SMat ends[2] = {p, s.GetQ()};
      for (SMat const& e : ends) {
        double const he = n.Prod(e - m_pt[0]);
        const SMat foot = e - he * n;
        if (OverInside(foot, n)) offer(foot, e, std::fabs(he));
      }
    }
  }
  // The three sides against the segment; a triangle without a normal is covered by them.
  // Segment::DistSegm keeps nearly parallel pairs (a segment crossing a thin triangle at a
  // shallow angle) exact to rounding.
  for (int i = 0; i < 3; ++i) {
    // The side's unit direction and length as Segment's constructor makes them.
    SMat d = m_pt[Next(i)] - m_pt[i];
    double const l = d.SafeNorm();
    if (l >= kTol) d /= l;
    SMat y, z;
    double u, v;
    internal::ClosestPoints(m_pt[i], d, l, s.origin, s.direction, s.length, y, z, u, v);
    offer(y, z, (y - z).SafeNorm());
  }
  return result();
}

}  // namespace Qz
