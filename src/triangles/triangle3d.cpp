// Triangle3D: construction, sides and measures, normals, frames, barycentric coordinates and
// text. Location, intersections and distances live in the files beside this one.
#include <zumbra/triangles/triangle3d.h>

#include <cmath>
#include <cstdint>

#include <zumbra/frames/bar.h>
#include <zumbra/frames/frame.h>
#include <zumbra/lines/ray.h>
#include <zumbra/lines/segment.h>
#include <zumbra/suite/base/range.h>

#include "triangles/triangle_util.h"

namespace Qz {

// The shared work triangle of the in-plane classifications: one per thread, so that
// triangle queries on distinct objects may run on several threads at once.
thread_local Triangle2D Triangle3D::m_tri2D(true);

using internal::Next;
using internal::Prev;
using internal::Wrap;

Triangle3D::Triangle3D(double* p0, double* p1, double* p2) {
  if (p0) m_pt[0] = SMat(p0);
  if (p1) m_pt[1] = SMat(p1);
  if (p2) m_pt[2] = SMat(p2);
}

Triangle3D::Triangle3D(SMat* const p) {
  if (!p) return;
  for (int i = 0; i < 3; ++i) m_pt[i] = p[i];
}

Triangle3D& Triangle3D::operator=(Triangle3D const& t) {
  for (int i = 0; i < 3; ++i) m_pt[i] = t.m_pt[i];
  m_normal = t.m_normal;
  return *this;
}

Triangle3D::~Triangle3D() = default;

void Triangle3D::Copy(Triangle3D const& t) {
  for (int i = 0; i < 3; ++i) m_pt[i] = t.m_pt[i];
  ClearNormal();
}

void Triangle3D::SetVertex(int i, double x, double y, double z) {
  if (i < 0 || i > 2) return;
  m_pt[i].Set(x, y, z);
  ClearNormal();
}

SMat& Triangle3D::GetNextPoint(int i) {
  return m_pt[Next(Wrap(i))];
}
SMat& Triangle3D::GetPrevPoint(int i) {
  return m_pt[Prev(Wrap(i))];
}

bool Triangle3D::IsValid(double tol) const {
  return Area() > tol * tol;
}

bool Triangle3D::IsSame(Triangle3D& t, double /*tol*/) const {
  for (int i = 0; i < 3; ++i)
    if (!m_pt[i].IsSame(t.m_pt[i], 1e-8)) return false;
  return true;
}

void Triangle3D::Rotate(int k) {
  int const s = Wrap(k);
  if (s == 0) return;
  const SMat old[3] = {m_pt[0], m_pt[1], m_pt[2]};
  for (int i = 0; i < 3; ++i) m_pt[i] = old[(s + i) % 3];
}

bool Triangle3D::Divide(unsigned char s, SMat& p, Triangle3D& second) {
  if (s > 2) return false;
  const SMat q = p;  // p may be a vertex of either triangle
  if (&second != this) second.Copy(*this);
  second.m_pt[s] = q;
  second.ClearNormal();
  m_pt[Next(s)] = q;
  ClearNormal();
  return true;
}

bool Triangle3D::Divide(unsigned char s, double x, unsigned char k, Triangle3D& second) {
  if (s > 2 || k > 2) return false;
  Ray side(m_pt[s], m_pt[Next(s)]);
  SMat q;
  // Ray::GetPoint refuses an axis the side has no component on: there is no such point,
  // and both triangles stay as they are.
  if (!side.GetPoint(x, k, q)) return false;
  return Divide(s, q, second);
}

void Triangle3D::GetSides(SMat& e1, SMat& e2) const {
  e1 = m_pt[1] - m_pt[0];
  e2 = m_pt[2] - m_pt[0];
}

void Triangle3D::GetSides(int i, SMat& next, SMat& prev) const {
  if (i < 0 || i > 2) return;
  next = m_pt[Next(i)] - m_pt[i];
  prev = m_pt[Prev(i)] - m_pt[i];
}

void Triangle3D::GetSide(unsigned char i, SMat& v) const {
  if (i > 2) return;
  v = m_pt[Next(i)] - m_pt[i];
}

void Triangle3D::GetEdge(unsigned char i, Segment& s) const {
  if (i > 2) return;
  s.origin = m_pt[i];
  s.SetQ(m_pt[Next(i)]);
}

bool Triangle3D::GetSide(unsigned char i, Segment& s, bool reverse) const {
  if (i > 2) return false;
  s.origin = reverse ? m_pt[Next(i)] : m_pt[i];
  return s.SetQ(reverse ? m_pt[i] : m_pt[Next(i)]);
}

bool Triangle3D::GetSide(unsigned char a, unsigned char b, Segment& s, bool reverse) const {
  if (a > 2 || b > 2 || a == b) return false;
  // The side that joins two vertices starts at the one the other follows.
  unsigned char const c = Next(a) == b ? a : b;
  return GetSide(c, s, reverse);
}

double Triangle3D::GetSideLength(unsigned char i) const {
  if (i > 2) return 0;
  return m_pt[i].Dist(m_pt[Next(i)]);
}

double Triangle3D::GetSize() const {
  return std::fmax(GetSideLength(0), std::fmax(GetSideLength(1), GetSideLength(2)));
}

double Triangle3D::GetShortestSide() const {
  return std::fmin(GetSideLength(0), std::fmin(GetSideLength(1), GetSideLength(2)));
}

unsigned char Triangle3D::FindLongestSide() const {
  unsigned char k = 0;
  double best = GetSideLength(0);
  for (unsigned char i = 1; i < 3; ++i) {
    double const l = GetSideLength(i);
    if (l > best) best = l, k = i;
  }
  return k;
}

double Triangle3D::Area() const {
  SMat c;
  c.CrossProd(m_pt[0], m_pt[1], m_pt[2]);
  return c.Norm();
}

double Triangle3D::GetCornerAngle(int i) const {
  if (i < 0 || i > 2) return -kThreePi;
  const SMat a = m_pt[Next(i)] - m_pt[i];
  const SMat b = m_pt[Prev(i)] - m_pt[i];
  // SMat::Angle throws for a side shorter than the tolerance; a corner without a side has no
  // angle, which is answered with the marker rather than an exception.
  if (a.Norm() < kTol || b.Norm() < kTol) return -kThreePi;
  return a.Angle(b, kTol);
}

double Triangle3D::GetAngle(SMat const& p) const {
  SMat e1, e2;
  GetSides(e1, e2);
  SMat n;
  n.CrossProd(e1, e2);
  if (e1.Norm() < kTol || e2.Norm() < kTol || !n.Normalize(0)) return e2.Prod(e1) > -kTol ? 0 : kPi;
  double const theta = e2.Angle(e1, kTol);
  const SMat w = p - m_pt[0];
  SMat a, b;
  a.CrossProd(e2, n);
  b.CrossProd(n, e1);
  if (a.Prod(w) < -kTol || b.Prod(w) < -kTol) return kTwoPi - theta;
  return theta;
}

void Triangle3D::GetAxisProjections(unsigned char axis, double* const out) const {
  if (axis > 2 || !out) return;
  for (int i = 0; i < 3; ++i) out[i] = m_pt[i][axis];
}

void Triangle3D::GetAxisProjection(unsigned char axis, Range& r) const {
  if (axis > 2) return;
  double lo = kNoValue, hi = -kNoValue;
  for (int i = 0; i < 3; ++i) {
    lo = std::fmin(lo, m_pt[i][axis]);
    hi = std::fmax(hi, m_pt[i][axis]);
  }
  r.Set(lo, hi);
}

bool Triangle3D::GetNormal(Ray& r) const {
  r.origin = m_pt[0];
  r.direction.CrossProd(m_pt[0], m_pt[1], m_pt[2]);
  return r.direction.Normalize(0);
}

bool Triangle3D::GetNormal(SMat& n, double tol) const {
  n.CrossProd(m_pt[0], m_pt[1], m_pt[2]);
  if (n.Normalize(tol)) return true;
  // A small triangle: the edges are normalised first so that its size does not decide.
  SMat e1, e2;
  GetSides(e1, e2);
  if (!e1.Normalize(tol) || !e2.Normalize(tol)) return false;
  SMat m;
  m.CrossProd(e1, e2);
  // The product of two unit edges is the sine of their angle. Rounding leaves a product of
  // about 1e-16 for parallel edges, whose direction means nothing: those vertices are
  // collinear and the triangle has no normal.
  if (!m.Normalize(tol)) return false;
  n = m;
  return true;
}

bool Triangle3D::GetNormalMin(SMat& n, double tol) const {
  n.CrossProd(m_pt[0], m_pt[1], m_pt[2]);
  return n.Normalize(tol);
}

bool Triangle3D::GetPlane(Plane& p, double const* normal) const {
  p.origin = m_pt[0];
  if (internal::Counts(normal)) {
    SMat n(normal);
    n.Normalize(kTol);  // a plane's normal is unit wherever it is read
    p.direction = n;
    return true;
  }
  return GetNormal(p.direction, kTol);
}

double Triangle3D::Project(SMat& p) const {
  Ray r;
  if (!GetNormal(r)) return -1;
  return r.ProjectToPlane(p);
}

bool Triangle3D::GetFrame(Frame& f, bool useCallerNormal) const {
  f.SetOrigin(m_pt[0]);
  if (!f.SetAxis(0, m_pt[1] - m_pt[0])) return false;
  if (!useCallerNormal) {
    if (!HasNormal()) {
      // Frame::Init replaces an axis 1 parallel to axis 0 by any orthogonal vector; collinear
      // vertices have no frame of their own, and say so.
      SMat n;
      if (!QueryNormal(nullptr, false, n)) return false;
      if (!f.SetAxis(1, m_pt[2] - m_pt[0])) return false;
      return f.Init(0, 1, true);
    }
    f.SetAxis(2, m_normal);
  }
  return f.Init(2, 0, true);
}

void Triangle3D::To2D(Frame& f, Triangle2D& t) const {
  for (int i = 0; i < 3; ++i) f.Project(m_pt[i], t.m_pt[i]);
}

bool Triangle3D::To2D(Triangle2D& t) const {
  t.m_pt[0].Set(0, 0);
  SMat u = m_pt[1] - m_pt[0];
  double const len = u.Norm();
  if (len < kTol) return false;
  u /= len;
  const SMat w = m_pt[2] - m_pt[0];
  double const h = w.Prod(u);
  t.m_pt[1].Set(len, 0);
  t.m_pt[2].Set(h, (w - h * u).Norm());
  return true;
}

void Triangle3D::ToGlobal(Frame& f) {
  for (int i = 0; i < 3; ++i) f.ToGlobal(m_pt[i]);
  if (HasNormal()) f.ToGlobalVector(m_normal);
}

void Triangle3D::ToLocal(Frame& f) {
  for (int i = 0; i < 3; ++i) f.ToLocal(m_pt[i]);
  if (HasNormal()) f.ToLocalVector(m_normal);
}

bool Triangle3D::SetNormal(SMat const& n) {
  SMat m = n;
  if (!m.Normalize(kTol)) return false;
  m_normal = m;
  return true;
}

void Triangle3D::GetBaricentrCoords(SMat const& p, double* const b) const {
  if (!b) return;
  Ray r;
  GetNormal(r);
  SMat const& n = r.direction;
  for (int i = 0; i < 3; ++i) {
    SMat q[3] = {m_pt[0], m_pt[1], m_pt[2]};
    q[i] = p;
    SMat c;
    c.CrossProd(q[0], q[1], q[2]);
    double m = c.Norm();
    if (m > 1e-4 * kTol && c.Prod(n) < -kTol * m) m = -m;
    b[i] = m;
  }
  double const sum = b[0] + b[1] + b[2];
  if (sum >= kTol)
    for (int i = 0; i < 3; ++i) b[i] /= sum;
}

void Triangle3D::GetBaricentrCoords(SMat const& p, SimplPoint& rec) const {
  double b[3];
  GetBaricentrCoords(p, b);
  rec.m_bar.Set(b[0], b[1], b[2]);
  rec.m_bBarValid = true;
}

void Triangle3D::GetPointBaricentr(double b0, double b1, double b2, SMat& out) const {
  Triangle2D::Normalize(b0, b1, b2);
  out = b0 * m_pt[0] + b1 * m_pt[1] + b2 * m_pt[2];
}

void Triangle3D::GetPointBaricentr(Bar& b, SMat& out) const {
  GetPointBaricentr(b.b[0], b.b[1], b.b[2], out);
}

int Triangle3D::GetSide(SMat& p, bool& /*unused*/) const {
  Ray r;
  if (!GetNormal(r)) return -1;
  SMat q = p;
  if (r.ProjectToPlane(q) > kTol) return -1;
  double b[3];
  GetBaricentrCoords(p, b);
  for (int i = 0; i < 3; ++i) {
    if (b[i] < -kTol) return -1;
    if (std::fabs(b[i] - 1) < kTol) return i;
  }
  for (int j = 0; j < 3; ++j)
    if (std::fabs(b[j]) < kTol) return Next(j);
  return -1;
}

CString Triangle3D::ToString() const {
  CString s;
  for (int i = 0; i < 3; ++i)
    s.AppendFormat("(%.6f, %.6f, %.6f) ", m_pt[i].x, m_pt[i].y, m_pt[i].z);
  return s;
}

void Triangle3D::Dp() {
  ISection* section = NewDumpSection(kSectionLines);
  if (!section) return;
  ViewerRef<ISection> held;
  held.p = section;
  ViewerRef<IPointSet> points;
  if (!QueryViewer(section, IID_IPointSet, points)) return;
  constexpr LONG kCount = 3;
  points.p->SetPointCount(kCount);
  for (LONG k = 0; k < kCount; ++k) points.p->SetPoint(k, m_pt[k].x, m_pt[k].y, m_pt[k].z);

  ViewerRef<IGeometry> geometry;
  if (QueryViewer(section, IID_IGeometry, geometry))
    geometry.p->SetColorMode(-1);  // coloured point by point
  ViewerRef<IVertexColors> colors;
  if (QueryViewer(section, IID_IVertexColors, colors)) {
    colors.p->SetColor(0, 1, 0, 0);
    colors.p->SetColor(1, 0, 1, 0);
    colors.p->SetColor(2, 0, 0, 1);
  }
  ViewerRef<IIndexList> indices;
  if (QueryViewer(section, IID_IIndexList, indices)) {
    // A closed outline: every vertex, then back to the first.
    LONG count = 0;
    indices.p->GetIndexCount(&count);
    if (count == 0) {
      for (LONG k = 0; k < kCount; ++k) indices.p->Append(k);
      indices.p->Append(0);
    } else if (count > kCount) {
      indices.p->SetAt(count - 1, 0);
    }
  }
  section->SetName("Triangle3D");
  ShowDump(section, this, 1, 0);
}

}  // namespace Qz
