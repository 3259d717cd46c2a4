// Triangle3D: where a point lies against the triangle, in its plane and in its prism.
#include <cmath>

#include <zumbra/lines/plane.h>
#include <zumbra/lines/ray.h>
#include <zumbra/triangles/triangle3d.h>

#include "triangles/triangle_util.h"

namespace Qz {

using internal::Next;
using internal::Prev;

bool Triangle3D::QueryNormal(double const* given, bool useStored, SMat& n) const {
  if (internal::Counts(given)) {
    n = SMat(given);
    return n.Normalize(kTol);
  }
  if (useStored && HasNormal()) {
    n = m_normal;
    if (n.Normalize(kTol)) return true;
  }
  if (!AreaNormal(n)) return false;
  n *= 1 / std::sqrt(n.SquareNorm());
  return true;
}

bool Triangle3D::AreaNormal(SMat& n) const {
  // The cross product of the two sides at the vertex opposite the longest side: its
  // rounding is a fraction of the area there, whatever the triangle's shape (from another
  // vertex a long needle's normal can be wrong by far more than its width). Vertices whose
  // largest angle has a sine below 1e-10 are collinear for this purpose: rounding alone
  // would decide the direction of the normal, and the sides cover the triangle.
  const SMat e0 = m_pt[1] - m_pt[0], e1 = m_pt[2] - m_pt[1], e2 = m_pt[0] - m_pt[2];
  double const l0 = e0.SquareNorm(), l1 = e1.SquareNorm(), l2 = e2.SquareNorm();
  int const longest = l1 > l0 ? (l2 > l1 ? 2 : 1) : (l2 > l0 ? 2 : 0);
  // The opposite vertex k = longest - 1, where sides k - 1 and k meet: the product of those
  // two sides, along (P1 - P0) x (P2 - P0), with the indices spelt out per case.
  double la, lb;
  if (longest == 0) {
    n.CrossProd(e1, e2), la = l1, lb = l2;
  } else if (longest == 1) {
    n.CrossProd(e2, e0), la = l2, lb = l0;
  } else {
    n.CrossProd(e0, e1), la = l0, lb = l1;
  }
  double const nn = n.SquareNorm();
  if (!(nn > kTol * kTol * la * lb)) return false;
  // GetNormal(..., 1e-10) decides which triangles have a normal at all; most pass its first
  // test (the product longer than 1e-10), which this product answers as well.
  SMat m;
  if (!(nn > kTol * kTol) && !GetNormal(m, kTol)) return false;
  // The rounding of the product turns it every way; only a turn about the longest side is
  // in the nature of a thin triangle (its width decides it). The longest side's direction is
  // known to full precision, so the normal is made orthogonal to it: the points of a sliver
  // then keep their heights to the precision of its width.
  SMat const& el = longest == 0 ? e0 : (longest == 1 ? e1 : e2);
  double const ll = longest == 0 ? l0 : (longest == 1 ? l1 : l2);
  n -= (n.Prod(el) / ll) * el;
  return n.SquareNorm() > 0;
}

bool Triangle3D::OverInside(SMat const& p, SMat const& n) const {
  // (e_i x (p - P_i)) . n does not depend on p's height over the plane.
  for (int i = 0; i < 3; ++i) {
    SMat c;
    c.CrossProd(m_pt[Next(i)] - m_pt[i], p - m_pt[i]);
    if (!(c.Prod(n) > 0)) return false;
  }
  return true;
}

bool Triangle3D::PlaneAxes(SMat const& n, SMat& a0, SMat& a1) const {
  // The frame GetFrame(f, true) builds with n as its third axis, without a Frame.
  a0 = m_pt[1] - m_pt[0];
  if (!a0.Normalize(kTol)) return false;
  if (!a0.MakeOrtho(n, kOrthoTol) || !a0.Normalize(kTol)) return false;
  a1.CrossProd(n, a0);
  return true;
}

SimplPointBase::ELocn Triangle3D::LocateInPlane(SMat const& p, SMat const& n, double tol2D,
                                                double tol) const {
  SMat a0, a1;
  if (!PlaneAxes(n, a0, a1)) return SimplPointBase::eSpUndefined;
  Triangle2D t;
  for (int i = 0; i < 3; ++i) {
    const SMat d = m_pt[i] - m_pt[0];
    t.m_pt[i].Set(d.Prod(a0), d.Prod(a1));
  }
  const SMat w = p - m_pt[0];
  Tri2DPoint q(Point2D(w.Prod(a0), w.Prod(a1)), tol2D, tol);
  return SimplPointBase::Location2DTo3D(t.GetPointLocation(q));
}

SimplPointBase::ELocn Triangle3D::GetPointLocation(SMat const& p, double* normal,
                                                   double tol) const {
  return GetPointLocation3(p, normal, kTol2D, tol);
}

SimplPointBase::ELocn Triangle3D::GetPointLocation3(SMat const& p, double* normal, double tol2D,
                                                    double tol) const {
  SMat n;
  if (!QueryNormal(normal, true, n)) return SimplPointBase::eSpUndefined;
  if (std::fabs(n.Prod(p - m_pt[0])) > kTol) return SimplPointBase::eSpOffPlane;
  return LocateInPlane(p, n, tol2D, tol);
}

SimplPointBase::ELocn Triangle3D::GetPointLocation2(SimplPoint& rec, double* normal) const {
  SMat n;
  if (!QueryNormal(normal, true, n)) return SimplPointBase::eSpUndefined;
  if (!rec.m_bInPlane && std::fabs(n.Prod(rec.m_pt - m_pt[0])) > kTol) {
    rec.m_nLocn = SimplPointBase::eSpOffPlane;
    return SimplPointBase::eSpOffPlane;
  }
  SMat a0, a1;
  if (!PlaneAxes(n, a0, a1)) return SimplPointBase::eSpUndefined;
  for (int i = 0; i < 3; ++i) {
    const SMat d = m_pt[i] - m_pt[0];
    m_tri2D.m_pt[i].Set(d.Prod(a0), d.Prod(a1));
  }
  const SMat w = rec.m_pt - m_pt[0];
  Tri2DPoint q(Point2D(w.Prod(a0), w.Prod(a1)), rec.m_dTol);
  rec.CopyTo2DInParams(q);
  m_tri2D.GetPointLocation(q);
  rec.Copy2DMin(q);
  return static_cast<SimplPointBase::ELocn>(rec.m_nLocn);
}

bool Triangle3D::PrizmLocate(SimplPoint& rec, double tol, SMat const& n) const {
  // The side planes' normals e_j x n, not normalised: s = m . w / |m| is compared with the
  // band a through m . w and a^2 |m|^2, without a root.
  SMat m[3];
  double m2[3];
  for (int j = 0; j < 3; ++j) {
    const SMat e = m_pt[Next(j)] - m_pt[j];
    if (!(e.SquareNorm() > kTol * kTol)) return false;
    m[j].CrossProd(e, n);
    m2[j] = m[j].SquareNorm();
    if (!(m2[j] > 0)) return false;
  }
  // One pass over the side planes with the band a: -1 when the point is outside one of
  // them, else the number of planes it touches (touched[j] set for those).
  bool touched[3] = {false, false, false};
  auto scan = [&](double a) {
    int count = 0;
    for (int j = 0; j < 3; ++j) {
      const double g = m[j].Prod(rec.m_pt - m_pt[j]);
      const bool far = g * g > a * a * m2[j];
      if (g > 0 && far) return -1;
      touched[j] = !(g < 0 && far);
      count += touched[j];
    }
    return count;
  };
  int count = scan(kPlaneBand * tol);
  if (count >= 0 && rec.m_bInsideTest) {
    rec.m_nLocn = count > 0 ? SimplPointBase::eSpBoundary : SimplPointBase::eSpInside;
    rec.m_nIndex = -1;
    return true;
  }
  if (count == 3) {
    // A point touching all three side planes lies on a triangle thinner than the band. At
    // the library tolerance nothing finer can be asked; a wider caller tolerance gets a
    // second look with the fixed band.
    if (tol <= kTol) return false;
    count = scan(kPlaneBand * kTol);
    if (count == 3) return false;
  }
  if (count < 0) {
    rec.m_nLocn = SimplPointBase::eSpOutside;
    rec.m_nIndex = -1;
    return true;
  }
  if (count == 0) {
    rec.m_nLocn = SimplPointBase::eSpInside;
    rec.m_nIndex = -1;
    return true;
  }
  if (count == 1) {
    int const k = touched[0] ? 0 : (touched[1] ? 1 : 2);
    rec.m_nLocn = SimplPointBase::eSpSide;
    rec.m_nIndex = k;
    if (rec.m_bSidePosn) {
      SMat e = m_pt[Next(k)] - m_pt[k];
      e.Normalize(kTol);
      rec.m_dSidePosn = (rec.m_pt - m_pt[k]).Prod(e);
    }
    return true;
  }
  // Two sides touched: the corner they share, the vertex after the untouched side's end.
  int const k = !touched[0] ? 0 : (!touched[1] ? 1 : 2);
  rec.m_nLocn = SimplPointBase::eSpCorner;
  rec.m_nIndex = (k + 2) % 3;
  return true;
}

bool Triangle3D::GetPrizmPointLocation(SimplPoint& rec, double tol) const {
  SMat n;
  if (HasNormal()) {
    n = m_normal;
    n.Normalize(kTol);
  } else {
    if (!GetNormal(n, tol) || !QueryNormal(nullptr, false, n)) return false;
    m_normal = n;
  }
  // The side planes face outwards only for a normal about which the vertices turn
  // counter-clockwise; a stored normal of the other sign would turn the prism inside out.
  SMat c;
  c.CrossProd(m_pt[0], m_pt[1], m_pt[2]);
  if (c.Prod(n) < 0) n.SwapDirection();
  return PrizmLocate(rec, tol, n);
}

bool Triangle3D::GetPrizmSide(int i, Ray& r, SMat* normal) const {
  if (i < 0 || i > 2) return false;
  SMat n;
  if (!QueryNormal(normal ? normal->GetBuffer() : nullptr, false, n)) return false;
  SMat e = m_pt[Next(i)] - m_pt[i];
  if (!e.Normalize(kTol)) return false;
  r.origin = m_pt[i];
  r.direction.CrossProd(e, n);
  return true;
}

Plane::ELocn Triangle3D::GetPtLocation3D(SMat const& p, double* normal, double tol) const {
  SMat n;
  if (!QueryNormal(normal, false, n)) return Plane::ePlNone;
  SMat w = p - m_pt[0];
  double e = w.Prod(n);
  if (std::fabs(e) < tol) {
    if (!w.Normalize(kTol)) return Plane::ePlOn;
    e = w.Prod(n);
  }
  if (e > tol) return Plane::ePlAbove;
  if (e < -tol) return Plane::ePlBelow;
  return Plane::ePlOn;
}

bool Triangle3D::IsOnEdge(ELocn loc) {
  return loc == SimplPointBase::eSpSide || loc == SimplPointBase::eSpCorner ||
         loc == SimplPointBase::eSpBoundary;
}

Plane::ELocn Triangle3D::ToLocn3D(Plane::ESegmLocn loc) {
  switch (loc) {
    case Plane::eSgNone:
      return Plane::ePlNone;
    case Plane::eSgBelow:
      return Plane::ePlBelow;
    case Plane::eSgAbove:
      return Plane::ePlAbove;
    default:
      return Plane::ePlOn;
  }
}

Plane::ELocn Triangle3D::To3DLocn(Corner2D::ELocn loc) {
  int const v = static_cast<int>(loc);
  if (v == 1) return Plane::ePlAbove;
  if (v >= 2 && v <= 5) return Plane::ePlOn;
  if (v == 6) return Plane::ePlBelow;
  return Plane::ePlNone;
}

}  // namespace Qz
