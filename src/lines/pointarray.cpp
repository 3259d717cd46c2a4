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
void CopyRange(CArray<SMat, SMat>& arr, std::int64_t at, SMat const* src, std::int64_t n) {
  ResizeForCopy(arr, at, n);
  SMat* dst = arr.GetData();
  for (std::int64_t k = 0; k < n; ++k) dst[at + k] = src[k];
}

// The shared body of both Copy forms over the source's points and count.
void CopyFrom(CArray<SMat, SMat>& arr, SMat const* src, std::int64_t count, std::int64_t at,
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

// The polyline distance is the least Segment::Dist of its segments; measuring every segment
// that way costs two roots and three divisions each. A root-free estimate A of each squared
// distance screens them instead: A and the square of Segment::Dist's value D lie within a few
// rounding units of |p|, |p - a| and |b - a| of the true one, so with r = kScreenRel and
// M = kScreenAbs (|p|^2 + |p - a|^2 + |b - a|^2), which is wide of (1 + 1/r) times the
// squared error,
//   L = A (1 - r) - M  <=  D^2  <=  U = A (1 + r) + M
// ((x + m)^2 <= x^2 (1 + r) + m^2 (1 + 1/r), and the same downwards). A segment whose L is
// above the least U so far cannot give the least D; the others wait in a short list, and at
// the end only those whose L is still below the least U are measured. The answer is the
// least D whatever the screen lets through, so it is the very value of measuring them all.
constexpr double kScreenRel = 1e-6;
constexpr double kScreenAbs = 1e-20;
// Below this squared length a segment may be one that SetQ finds degenerate, measured from
// its first point rather than as a segment: such segments are measured at once.
constexpr double kScreenDegenerate2 = 1.000001 * kTol * kTol;
// A segment whose L lies below this may be closer than 1e-10, where the first such segment
// ends the search: it is measured at once, in order.
constexpr double kScreenNear2 = 1.0001 * kTol * kTol;
// Segments kept waiting before the list is measured and emptied.
constexpr int kScreenWaiting = 32;

class PolylineDistance {
 public:
  explicit PolylineDistance(SMat const& p) : m_p(p), m_pp(p.SquareNorm()) {}

  // The distance; `pts` holds n >= 2 points.
  double Measure(SMat const* pts, std::int64_t n) {
    for (std::int64_t i = 0; i + 1 < n; ++i) {
      SMat const& a = pts[i];
      SMat const& b = pts[i + 1];
      const SMat e = b - a, w = m_p - a;
      double const e2 = e.SquareNorm(), t = w.Prod(e);
      double const margin = kScreenAbs * (m_pp + w.SquareNorm() + e2);
      // e2 A without a branch: the part across the carrier line, |e x w|^2, plus the part
      // along it beyond an end: -t before a, t - e2 beyond b.
      SMat c;
      c.CrossProd(e, w);
      double const along = -t > t - e2 ? -t : t - e2;
      double const out = along > 0 ? along : 0;
      double const scaled = c.SquareNorm() + out * out;
      // L > U, that is A > (U + M) / (1 - r), kept in the scale of e2 and rounded up. A
      // comparison with NaN is false: such a segment goes on to be measured.
      if (scaled > (m_upper * (1 + 2 * kScreenRel) + 2 * margin) * e2 && e2 >= kScreenDegenerate2)
        continue;
      double const A = scaled / e2;
      double const lower = A * (1 - kScreenRel) - margin;
      double const upper = A * (1 + kScreenRel) + margin;
      if (e2 < kScreenDegenerate2 || !(upper < kInfinity) || !(lower >= kScreenNear2)) {
        if (MeasureNow(a, b)) return m_best;
        continue;
      }
      if (upper < m_upper) m_upper = upper;
      if (m_count == kScreenWaiting) Flush(pts);
      m_waiting[m_count] = i;
      m_lower[m_count++] = lower;
    }
    Flush(pts);
    return m_best;
  }

 private:
  static constexpr double kInfinity = std::numeric_limits<double>::infinity();

  // Segment::Dist of the segment a b (SetQ: one shorter than 1e-10 is its point a), kept
  // when it is the least so far; true when it ends the search below 1e-10.
  bool MeasureNow(SMat const& a, SMat const& b) {
    m_segment.origin = a;
    m_segment.SetQ(b, false);
    double const d = m_segment.Dist(m_p);
    if (d < m_best) {
      m_best = d;
      if (d < kTol) return true;
      double const upper = d * d * (1 + kScreenRel);
      if (upper < m_upper) m_upper = upper;
    }
    return false;
  }

  // Measures the waiting segments that can still give the least distance. None of them is
  // closer than 1e-10, so none ends the search.
  void Flush(SMat const* pts) {
    for (int k = 0; k < m_count; ++k)
      if (m_lower[k] <= m_upper) MeasureNow(pts[m_waiting[k]], pts[m_waiting[k] + 1]);
    m_count = 0;
  }

  SMat m_p;
  double m_pp;
  double m_best = kNoValue;
  double m_upper = kInfinity;  // the least U so far
  Segment m_segment;
  std::int64_t m_waiting[kScreenWaiting];
  double m_lower[kScreenWaiting];
  int m_count = 0;
};

}  // namespace

PointArray::PointArray(std::int64_t n) {
  m_points.SetSize(n);
}

PointArray::~PointArray() = default;

void PointArray::SetSize(int n) {
  m_points.SetSize(n);
}

void PointArray::GetPointDataAt(std::int64_t i, double* const out) const {
  SMat const& p = m_points[i];
  if (out) p.GetDataCopy(out);
}

void PointArray::Set(int i, double x, double y, double z) {
  if (i < 0) AfxThrowInvalidArgException();
  if (i >= GetSize()) return;
  m_points[i].Set(x, y, z);
}

void PointArray::Add(float const* const xyz) {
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
  double const w = 1.0 / static_cast<double>(n);
  for (SMat const& p : m_points) out += w * p;
}

double* PointArray::GetAngleParams() const {
  const std::int64_t n = GetSize();
  double* a = new double[static_cast<size_t>(n) + 1];
  // Finite sides whose sum overflows are shared out in units of the longest side instead.
  double unit = 1, total = GetLength();
  if (std::isinf(total)) {
    double longest = 0;
    for (std::int64_t i = 0; i < n; ++i) longest = std::fmax(longest, GetSegmentLength(i));
    if (std::isfinite(longest)) {
      unit = longest;
      total = 0;
      for (std::int64_t i = 0; i < n; ++i) total += GetSegmentLength(i) / unit;
    }
  }
  if (total > 0 && std::isfinite(total)) {
    a[0] = -kPi;
    for (std::int64_t i = 1; i < n; ++i)
      a[i] = a[i - 1] + kTwoPi * (GetSegmentLength(i - 1) / unit) / total;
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
  return PolylineDistance(p).Measure(m_points.GetData(), n);
}

}  // namespace Qz
