#include <zumbra/lines/line3d.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <zumbra/lines/ray.h>
#include <zumbra/module/constants.h>

namespace Qz {

// --- LineBase ------------------------------------------------------------------------------

LineBase::~LineBase() = default;

void LineBase::GetPoint(double, SMat&) const {}

void LineBase::GetPointAtLength(double s, SMat& out) const {
  GetPoint(LengthToParam(s), out);
}

bool LineBase::GetSamplingPoint(int k, SMat& out) const {
  if (k < 0 || k >= GetCount()) return false;
  GetPoint(GetVal(k), out);
  return true;
}

double LineBase::GetLinearLength() const {
  SMat p, q;
  GetPoint(GetA(), p);
  GetPoint(GetB(), q);
  return p.Dist(q);
}

void LineBase::ComputeLengths(LengthTable& table) const {
  int const n = table.GetCount();
  SMat prev, cur;
  double length = 0;
  for (int k = 0; k < n; ++k) {
    GetPoint(table.GetParam(k), cur);
    if (k > 0) length += cur.Dist(prev);
    table.SetLength(k, length);
    prev = cur;
  }
  table.ClearUniform();
}

namespace {

// One side of DistL2: `from` sampled by its samples (or five points over its range), the
// other evaluated at the third coordinate of each sample.
double OneSidedSum(LineBase const& from, LineBase const& at) {
  int const count = from.GetCount();
  int const n = count >= 2 ? count : 5;
  double sum = 0;
  double zPrev = from.GetA();
  for (int i = 1; i < n; ++i) {
    double const t =
        count >= 2 ? from.GetVal(i) : from.GetA() + (from.GetB() - from.GetA()) * i / (n - 1);
    SMat p, q;
    from.GetPoint(t, p);
    at.GetPoint(p.z, q);
    // Unsigned: a curve running down in z would otherwise give a negative sum and no root.
    sum += p.DistSquare(q) * std::fabs(p.z - zPrev);
    zPrev = p.z;
  }
  return sum;
}

}  // namespace

double LineBase::DistL2(LineBase const& other) const {
  return (std::sqrt(OneSidedSum(*this, other)) + std::sqrt(OneSidedSum(other, *this))) / 2;
}

IMPLEMENT_DYNAMIC(LineBase, LineFreeForm)

// --- Line3D --------------------------------------------------------------------------------

Line3D::~Line3D() = default;

bool Line3D::Init(double const* params, int first, int last) {
  if (params == nullptr || first < 0 || last < first) return false;
  bool const withStart = std::fabs(GetA() - params[first]) <= kTol;
  bool const withEnd = std::fabs(GetB() - params[last]) <= kTol;
  std::vector<double> t;
  t.reserve(static_cast<size_t>(last - first) + 3);
  if (!withStart) t.push_back(GetA());
  t.insert(t.end(), params + first, params + last + 1);
  if (!withEnd) t.push_back(GetB());

  LengthTable& table = UseLengthTable();
  table.SetCount(static_cast<int>(t.size()));
  for (int k = 0; k < table.GetCount(); ++k) table.SetParam(k, t[k]);
  ComputeLengths(table);
  table.SetValid(true);
  return true;
}

bool Line3D::Init(CArray<double, double> const& params) {
  int const n = static_cast<int>(params.GetSize());
  if (n == 0) return false;
  LengthTable& table = UseLengthTable();
  table.SetCount(n);
  for (int k = 0; k < n; ++k) table.SetParam(k, params[k]);
  ComputeLengths(table);
  table.SetValid(true);
  double const total = table.GetLastLength() - table.GetFirstLength();
  // A curve of no length has nothing to space: every length would map to its last sample.
  if (n <= 2 || !(total >= kTol)) return true;
  double const step = total / (n - 1);
  double const l0 = table.GetFirstLength();
  // All new parameters are looked up in the chord table before any is replaced.
  std::vector<double> t(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) t[k] = table.LengthToParam(l0 + k * step);
  for (int k = 0; k < n; ++k) {
    table.SetParam(k, t[k]);
    table.SetLength(k, l0 + k * step);
  }
  table.SetUniform(step);
  return true;
}

bool Line3D::Init() {
  LengthTable* table = FindLengthTable();
  if (table == nullptr) return false;
  ComputeLengths(*table);
  return true;
}

bool Line3D::Update() {
  if (!Init()) return false;
  FindLengthTable()->SetValid(true);
  return true;
}

double Line3D::GetPlaneIntersection(Ray const& plane, double t0, double t1) const {
  auto f = [&](double t) {
    SMat p;
    GetPoint(t, p);
    return (p - plane.origin).Prod(plane.direction);
  };
  double const c = f(t0);
  if (std::fabs(c) <= kTol) return t0;
  double const e = f(t1);
  if (std::fabs(e) <= kTol) return t1;
  // Without a change of sign between the ends there is no crossing to close in on.
  if (!std::isfinite(c) || !std::isfinite(e) || (c > 0) == (e > 0)) return kNoValue;
  bool const positive = c > 0;
  while (std::fabs(t1 - t0) > kTol) {
    double const m = t0 + (t1 - t0) / 2;
    // Far from zero the bracket cannot get narrower than the spacing of doubles.
    if (m == t0 || m == t1) break;
    double const fm = f(m);
    if (fm == 0) return m;
    if ((fm > 0) == positive)
      t0 = m;
    else
      t1 = m;
  }
  return t0;
}

IMPLEMENT_DYNAMIC(Line3D, LineBase)

}  // namespace Qz
