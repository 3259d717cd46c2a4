// PointArray: size, access, copies and the measures of the polyline and the contour.
#include <zumbra/lines/pointarray.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include <zumbra/lines/segment.h>
#include <zumbra/module/constants.h>

namespace Qz {

namespace {

// The most points an array can be asked to hold: beyond it the byte count of the storage
// would not exist.
constexpr std::int64_t kMaxPoints =
    static_cast<std::int64_t>(std::numeric_limits<std::ptrdiff_t>::max() / sizeof(SMat));

// Resizes for Copy: `at` plus the n points of the range, raising rather than wrapping when
// the sum is more than an array can hold.
void ResizeForCopy(CArray<SMat, SMat>& arr, std::int64_t at, std::int64_t n) {
  if (at > kMaxPoints - n) AfxThrowInvalidArgException();
  arr.SetSize(at + n);
}

// Copies n points from src into arr at `at` (src may lie in arr: the caller has copied it
// out first).
void CopyRange(CArray<SMat, SMat>& arr, std::int64_t at, const SMat* src, std::int64_t n) {
  ResizeForCopy(arr, at, n);
  SMat* dst = arr.GetData();
  for (std::int64_t k = 0; k < n; ++k) dst[at + k] = src[k];
}

// The shared body of both Copy forms over the source's points and count.
void CopyFrom(CArray<SMat, SMat>& arr, const SMat* src, std::int64_t count, std::int64_t at,
              std::int64_t from, std::int64_t to) {
  if (to < 0) to = count - 1;
  if (from < 0 || to < from || to >= count || at < 0) return;
  const std::int64_t n = to - from + 1;
  if (src == arr.GetData()) {
    // The source is this array: resizing first would drop or overwrite points not read yet.
    const std::vector<SMat> copy(src + from, src + from + n);
    CopyRange(arr, at, copy.data(), n);
  } else {
    CopyRange(arr, at, src + from, n);
  }
}

// Root-free screening of the polyline distance. The exact distance of a segment is that of
// Segment::Dist; this screen only decides which segments need it. Its square of the distance
// and Segment::Dist's distance each lie within a few rounding units of |p|, |p - a| and |b -
// a| of the true one, so a segment whose distance can still beat the best one passes when
// its square is at most best^2 (1 + kScreenRel) plus kScreenAbs (|p|^2 + |p - a|^2 + |b -
// a|^2): (x + m)^2 <= x^2 (1 + r) + m^2 (1 + 1/r) for the error m, with a wide margin on m.
constexpr double kScreenRel = 1e-6;
constexpr double kScreenAbs = 1e-20;
// Below this squared length a segment may be one that SetQ finds degenerate, measured from
// its first point rather than as a segment: such segments always go to the exact measure.
constexpr double kScreenDegenerate2 = 1.000001 * kTol * kTol;

}  // namespace

PointArray::PointArray(std::int64_t n) {
  m_points.SetSize(n);
}

PointArray::~PointArray() = default;

void PointArray::SetSize(int n) {
  m_points.SetSize(n);
}

void PointArray::GetPointDataAt(std::int64_t i, double* const out) const {
  const SMat& p = m_points[i];
  if (out) p.GetDataCopy(out);
}

void PointArray::Set(int i, double x, double y, double z) {
  if (i < 0) AfxThrowInvalidArgException();
  if (i >= GetSize()) return;
  m_points[i].Set(x, y, z);
}

void PointArray::Add(const float* const xyz) {
  if (xyz == nullptr) return;
  m_points.Add(SMat(xyz[0], xyz[1], xyz[2]));
}

void PointArray::Translate(SMat const& d, std::int64_t from) {
  if (from < 0 || d.IsZero(kTol)) return;
  SMat* pts = m_points.GetData();
  for (std::int64_t i = from; i < GetSize(); ++i) pts[i] += d;
}

void PointArray::Copy(PointArray const& src, std::int64_t at, std::int64_t from, std::int64_t to) {
  Copy(src.m_points, at, from, to);
}

void PointArray::Copy(CArray<SMat, SMat> const& src, std::int64_t at, std::int64_t from,
                      std::int64_t to) {
  CopyFrom(m_points, src.GetData(), src.GetSize(), at, from, to);
}

void PointArray::Copy(CAISimpArr<SMat> const& src) {
  m_points.SetSize(src.GetCount());
  std::int64_t i = 0;
  for (SMat const& p : src) m_points[i++] = p;
}

void PointArray::CopyTo(CArray<SMat, SMat>& dst) const {
  if (&dst == &m_points) return;
  dst.Copy(m_points);
}

bool PointArray::GetSegment(int i, Segment& s) const {
  if (i < 0 || i >= GetSize() - 1) return false;
  s.origin = m_points[i];
  return s.SetQ(m_points[i + 1], false);
}

void PointArray::GetSegmentVector(int i, SMat& v) const {
  if (i < 0 || i >= GetSize() - 1) AfxThrowInvalidArgException();
  v = m_points[i + 1] - m_points[i];
}

double PointArray::GetSegmentLength(std::int64_t i) const {
  const std::int64_t n = GetSize();
  if (i < 0 || i >= n) AfxThrowInvalidArgException();
  // The segment's own length: measured without squaring, so valid coordinates up to 1e306
  // give a finite length.
  return Segment(m_points[i], m_points[i + 1 == n ? 0 : i + 1]).length;
}

double PointArray::GetLength() const {
  const std::int64_t n = GetSize();
  if (n < 2) return 0;
  double sum = 0;
  for (std::int64_t i = 0; i < n; ++i) sum += GetSegmentLength(i);
  return sum;
}

void PointArray::GetCenter(SMat& out) const {
  out.SetAll(0);
  const std::int64_t n = GetSize();
  if (n == 0) return;
  // Weighted before summing: far-out points do not overflow the sum.
  const double w = 1.0 / static_cast<double>(n);
  for (SMat const& p : m_points) out += w * p;
}

double* PointArray::GetAngleParams() const {
  const std::int64_t n = GetSize();
  double* a = new double[static_cast<size_t>(n) + 1];
  const double length = GetLength();
  if (length > 0 && std::isfinite(length)) {
    a[0] = -kPi;
    for (std::int64_t i = 1; i < n; ++i)
      a[i] = a[i - 1] + kTwoPi * GetSegmentLength(i - 1) / length;
  } else {
    // No arc length to follow: every point gets an equal share of the turn.
    for (std::int64_t i = 0; i < n; ++i) a[i] = -kPi + kTwoPi * static_cast<double>(i) / n;
  }
  a[n] = kPi;
  return a;
}

double PointArray::Dist(SMat const& p) const {
  const std::int64_t n = GetSize();
  if (n < 2) return kNoValue;
  const SMat* pts = m_points.GetData();
  const double pp = p.SquareNorm();
  double best = kNoValue;
  double best2 = std::numeric_limits<double>::infinity();  // best^2 (1 + kScreenRel)
  Segment s;
  for (std::int64_t i = 0; i + 1 < n; ++i) {
    const SMat& a = pts[i];
    const SMat& b = pts[i + 1];
    const SMat e = b - a, w = p - a;
    const double e2 = e.SquareNorm(), ww = w.SquareNorm(), t = w.Prod(e);
    const double limit = best2 + kScreenAbs * (pp + ww + e2);
    // A comparison with NaN passes: such a segment is left to the exact measure.
    bool beyond;
    if (t <= 0) {
      beyond = ww > limit;
    } else if (t >= e2) {
      beyond = (p - b).SquareNorm() > limit;
    } else {
      SMat c;
      c.CrossProd(e, w);
      beyond = c.SquareNorm() > limit * e2;
    }
    if (beyond && e2 >= kScreenDegenerate2) continue;
    // The segment from point i to point i + 1; one shorter than 1e-10 is measured as point i.
    s.origin = a;
    s.SetQ(b, false);
    const double d = s.Dist(p);
    if (d < best) {
      best = d;
      if (best < kTol) return best;
      best2 = best * best * (1 + kScreenRel);
    }
  }
  return best;
}

}  // namespace Qz
