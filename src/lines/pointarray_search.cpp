// PointArray: points and pairs closer than a tolerance.
#include <zumbra/lines/pointarray.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Qz {

namespace {

// "Closer than tol", as the squared test d^2 < tol^2 wherever tol^2 exists in double; a
// tolerance whose square would overflow or vanish compares the distance itself, so that
// coincident points still match at tol 1e-200 and points 1e200 apart at tol 1e201.
class Closeness {
 public:
  explicit Closeness(double tol) : m_tol(tol), m_tol2(tol * tol) {
    m_squares = m_tol2 >= 1e-290 && m_tol2 <= 1e290;
  }
  // False for a tolerance that nothing can be closer than (0, negative, NaN).
  bool CanMatch() const { return m_tol > 0; }
  bool operator()(SMat const& d) const {
    if (m_squares) return d.SquareNorm() < m_tol2;
    return d.SafeNorm() < m_tol;
  }

 private:
  double m_tol;
  double m_tol2;
  bool m_squares;
};

// Below this many points every pair is compared.
constexpr std::int64_t kGridFrom = 24;

// The first close pair on a uniform grid. Cells are a little more than 2 tol wide, so that
// the points closer than tol to a point lie in the 2 x 2 x 2 block of cells on the side of
// each face its offset in the cell is nearer to. Cells are at least 2^-40 of the largest
// coordinate, so that cell numbers stay below 2^40 and the rounding of their quotients is far
// inside the margin of the width. Points are visited from the last: each one is looked up
// among the later ones already placed, whose cell lists run in increasing index, so the
// first close point of a list is that list's smallest. The answer is the pair of the
// smallest point that has a close later one, with that later one's smallest index.
class DuplicateGrid {
 public:
  DuplicateGrid(SMat const* pts, std::int64_t n, Closeness const& close)
      : m_pts(pts), m_n(n), m_close(close) {}

  NPair Find(double tol) {
    double largest = 0;
    for (std::int64_t i = 0; i < m_n; ++i)
      if (m_pts[i].IsFinite()) largest = std::max(largest, m_pts[i].GetMaxAbsCoord());
    m_width = std::max({2.002 * tol, std::ldexp(largest, -40), 1e-300});
    std::uint64_t size = 16;
    while (size < 2 * static_cast<std::uint64_t>(m_n)) size *= 2;
    m_table.assign(size, -1);
    m_mask = size - 1;
    m_cell.resize(static_cast<size_t>(m_n));
    m_next.assign(static_cast<size_t>(m_n), -1);

    NPair found(-1, -1);
    for (std::int64_t i = m_n - 1; i >= 0; --i) {
      // A point with an infinite or NaN coordinate is closer to nothing.
      if (!m_pts[i].IsFinite()) continue;
      Cell& c = m_cell[static_cast<size_t>(i)];
      std::int64_t step[3];
      for (int k = 0; k < 3; ++k) {
        double const q = m_pts[i][k] / m_width;
        double const f = std::floor(q);
        c.q[k] = static_cast<std::int64_t>(f);
        step[k] = q - f < 0.5 ? -1 : 1;
      }
      std::int64_t j = Nearest(i, c, step);
      if (j >= 0) found = NPair(static_cast<int>(i), static_cast<int>(j));
      Insert(i, c);
    }
    return found;
  }

 private:
  struct Cell {
    std::int64_t q[3];
    bool operator==(Cell const& o) const {
      return q[0] == o.q[0] && q[1] == o.q[1] && q[2] == o.q[2];
    }
  };

  std::uint64_t Hash(Cell const& c) const {
    std::uint64_t h = static_cast<std::uint64_t>(c.q[0]) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(c.q[1]) * 0xC2B2AE3D27D4EB4Full;
    h ^= static_cast<std::uint64_t>(c.q[2]) * 0x165667B19E3779F9ull;
    return (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull >> 20;
  }

  // The table slot of the cell: the one holding it, or the empty one where it would go.
  std::uint64_t Slot(Cell const& c) const {
    std::uint64_t s = Hash(c) & m_mask;
    while (m_table[s] >= 0 && !(m_cell[static_cast<size_t>(m_table[s])] == c)) s = (s + 1) & m_mask;
    return s;
  }

  void Insert(std::int64_t i, Cell const& c) {
    const std::uint64_t s = Slot(c);
    m_next[static_cast<size_t>(i)] = m_table[s];
    m_table[s] = i;
  }

  // The smallest later point closer than tol to point i, or -1.
  std::int64_t Nearest(std::int64_t i, Cell const& c, std::int64_t const step[3]) const {
    std::int64_t best = -1;
    for (int corner = 0; corner < 8; ++corner) {
      Cell n = c;
      for (int k = 0; k < 3; ++k)
        if (corner & (1 << k)) n.q[k] += step[k];
      for (std::int64_t j = m_table[Slot(n)]; j >= 0; j = m_next[static_cast<size_t>(j)]) {
        if (best >= 0 && j >= best) break;
        if (m_close(m_pts[j] - m_pts[i])) {
          best = j;
          break;
        }
      }
    }
    return best;
  }

  SMat const* m_pts;
  std::int64_t m_n;
  Closeness const& m_close;
  double m_width = 1;
  std::vector<std::int64_t> m_table;  // per slot: the first point of its cell, or -1
  std::uint64_t m_mask = 0;
  std::vector<Cell> m_cell;          // per point: its cell
  std::vector<std::int64_t> m_next;  // per point: the next point of its cell, or -1
};

}  // namespace

std::int64_t PointArray::FindPoint(SMat const& p, double tol) const {
  const Closeness close(tol);
  if (!close.CanMatch()) return -1;
  const std::int64_t n = GetSize();
  SMat const* pts = m_points.GetData();
  for (std::int64_t i = 0; i < n; ++i)
    if (close(pts[i] - p)) return i;
  return -1;
}

NPair PointArray::FindGeomDuplicates(double tol) const {
  const Closeness close(tol);
  // The pair holds ints: beyond them no index could be told, so the search stops there.
  const std::int64_t n = std::min<std::int64_t>(GetSize(), std::numeric_limits<int>::max());
  if (!close.CanMatch() || n < 2) return NPair(-1, -1);
  SMat const* pts = m_points.GetData();
  if (n < kGridFrom) {
    for (std::int64_t i = 0; i + 1 < n; ++i)
      for (std::int64_t j = i + 1; j < n; ++j)
        if (close(pts[j] - pts[i])) return NPair(static_cast<int>(i), static_cast<int>(j));
    return NPair(-1, -1);
  }
  return DuplicateGrid(pts, n, close).Find(tol);
}

void PointArray::RemoveConsequtiveDuplicates(double tol) {
  const Closeness close(tol);
  const std::int64_t n = GetSize();
  if (!close.CanMatch() || n < 2) return;
  SMat* pts = m_points.GetData();
  // One pass: `kept` is the point j that the following ones are compared with.
  std::int64_t kept = 0;
  for (std::int64_t r = 1; r < n; ++r) {
    if (close(pts[r] - pts[kept])) continue;
    pts[++kept] = pts[r];
  }
  m_points.SetSize(kept + 1);
}

}  // namespace Qz
