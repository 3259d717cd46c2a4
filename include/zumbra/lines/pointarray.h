#pragma once
// PointArray: an ordered list of points used as a polyline or as a closed contour.
//
// The same list is read two ways, and each member says which:
//   open polyline   segment i joins point i and point i + 1, i = 0 .. count - 2
//                   (GetSegment, GetSegmentVector, Dist);
//   closed contour  segment i joins point i and point (i + 1) mod count, so that the last
//                   segment closes the loop (GetSegmentLength, GetLength, GetAngleParams).
//
// New points are (0, 0, 0). Every indexed access is checked: where a member "raises", an index
// outside the array raises the class library's invalid-argument exception (CException*, to be
// Delete()d by the catcher); nothing reads or writes outside the array. Indices are 64-bit
// unless the signature says int.
//
// Tolerances of the searches are distances: two points are "closer than tol" when their
// distance is below tol (compared through squares where they exist in double, and directly
// where the squares would overflow or vanish). A negative or NaN tolerance matches nothing.
#include <cstdint>

#include <zumbra/export.h>
#include <zumbra/linalg/smat.h>
#include <zumbra/platform/carray.h>
#include <zumbra/suite/base/npair.h>
#include <zumbra/suite/base/simparr.h>

namespace Qz {

class CString;
class PCExBase;
class Segment;
struct ISection;

class ZUMBRA_API PointArray {
 public:
  // --- construction and size ------------------------------------------------------------
  // An empty array.
  PointArray() = default;
  // n points (0, 0, 0); a negative n raises.
  explicit PointArray(std::int64_t n);
  // Copies are deep.
  PointArray(PointArray const&) = default;
  PointArray& operator=(PointArray const&) = default;
  ~PointArray();

  // The number of points.
  std::int64_t GetSize() const { return m_points.GetSize(); }
  // count - 1 (-1 for an empty array).
  std::int64_t GetMaxInd() const { return m_points.GetSize() - 1; }
  // Resizes to n points: the first ones are kept, new ones are (0, 0, 0); a negative n raises.
  void SetSize(int n);

  // --- access (all three raise for i outside 0 .. count - 1) ------------------------------
  SMat& operator[](std::int64_t i) { return m_points[i]; }
  SMat const& operator[](std::int64_t i) const { return m_points[i]; }
  // out := point i.
  void GetAt(int i, SMat& out) const { out = m_points[i]; }
  // Point i as three doubles into out; the index is checked first, then nothing is written
  // when out is null.
  void GetPointDataAt(std::int64_t i, double* const out) const;
  // Point i := (x, y, z). Ignored when i >= count; raises when i < 0.
  void Set(int i, double x, double y, double z);
  void Set(int i, SMat const& p) { Set(i, p.x, p.y, p.z); }
  // Appends one point.
  void Add(SMat const& p) { m_points.Add(p); }
  void Add(double x, double y, double z) { m_points.Add(SMat(x, y, z)); }
  // Appends the point of three single-precision numbers, widened exactly to double; a null
  // pointer appends nothing.
  void Add(float const* const xyz);
  // Adds d to the points from `from` to the last. Nothing when from < 0 or when every
  // component of d lies within 1e-10 of 0.
  void Translate(SMat const& d, std::int64_t from);

  // --- copying ----------------------------------------------------------------------------
  // Copies src's points from .. to (to < 0: src's last point) into this array starting at
  // index `at`, after resizing this array to at + (to - from) + 1 points (which can also
  // shorten it); points before `at` are kept, new ones there are (0, 0, 0). Nothing happens
  // when from < 0, to < from, to >= src's count or at < 0. src may be this array: the range
  // is read before the array is resized, so the result is that of copying from a separate
  // copy. A size beyond what an array can hold raises.
  void Copy(PointArray const& src, std::int64_t at, std::int64_t from, std::int64_t to);
  // The same from a class-library array.
  void Copy(CArray<SMat, SMat> const& src, std::int64_t at, std::int64_t from, std::int64_t to);
  // Replaces the contents with the base library array's points.
  void Copy(CAISimpArr<SMat> const& src);
  // Resizes dst to count and copies every point into it.
  void CopyTo(CArray<SMat, SMat>& dst) const;

  // --- geometry ---------------------------------------------------------------------------
  // Open-polyline segment i: false, s untouched, when i < 0 or i >= count - 1; otherwise s's
  // origin := point i and the result of s.SetQ(point i + 1) comes back (false for a segment
  // shorter than 1e-10, which s then holds degenerate).
  bool GetSegment(int i, Segment& s) const;
  // v := point i + 1 - point i; raises when i < 0 or i + 1 >= count.
  void GetSegmentVector(int i, SMat& v) const;
  // Length of closed-contour segment i (i = count - 1: from the last point back to the
  // first); raises for i outside 0 .. count - 1. Lengths do not overflow for coordinates up
  // to the largest valid one.
  double GetSegmentLength(std::int64_t i) const;
  // The closed-contour perimeter: the sum of every closed-contour segment length; 0 for an
  // empty or one-point array.
  double GetLength() const;
  // out := the mean of the points (each weighted by 1/count, then summed); (0, 0, 0) for an
  // empty array.
  void GetCenter(SMat& out) const;
  // A parameter per point running once round the closed contour from -pi to +pi in
  // proportion to arc length: a[0] = -pi, a[i] = a[i-1] + 2 pi (length of closed-contour
  // segment i-1) / GetLength(), and a[count] = +pi: count + 1 entries. Finite sides whose
  // sum overflows are measured in units of the longest. When the perimeter is 0 (every point
  // the same) or a side is not finite, the points are spread evenly instead: a[i] = -pi +
  // 2 pi i / count; an empty array gives the single entry +pi. The library's pi
  // (3.14159265358979). The caller owns the array and frees it with delete[].
  double* GetAngleParams() const;
  // Distance from p to the open polyline: the smallest Segment::Dist(p) over its segments
  // (a segment shorter than 1e-10 measured as its first point), except that the first
  // segment closer than 1e-10 ends the search with its distance. 1e307 for fewer than two
  // points. Segments with NaN coordinates are passed over.
  double Dist(SMat const& p) const;
  // The first index whose point lies closer to p than tol; -1 when none (or for an empty
  // array).
  std::int64_t FindPoint(SMat const& p, double tol) const;
  // The first pair (i, j), i < j, in the order of i and then of j, whose points lie closer
  // than tol; NPair(-1, -1) when none. Near-linear on a uniform grid of cells of about tol;
  // the answer is that of comparing every pair. The pair holds ints: of an array beyond
  // 2^31 - 1 points only those first ones are searched.
  NPair FindGeomDuplicates(double tol) const;
  // Walks j = 0, 1, ...: while point j + 1 lies closer than tol to point j it is removed
  // (the later points move down) and point j is compared with its new successor; then j
  // moves on. So a run of points each near the run's first collapses to that first one.
  // Arrays of 0 or 1 points are left alone. One pass over the array.
  void RemoveConsequtiveDuplicates(double tol);

  // --- persistence, input and dumps -------------------------------------------------------
  // Stores the array as the element "PtA" holding one "D3" item (three doubles) per point,
  // in order, or loads it from there. Loading: without a "PtA" element at the context's
  // child index the array is left as it is; otherwise it becomes as many points as "PtA" has
  // "D3" items, each starting at (0, 0, 0) and taking the numbers of its item, so that a
  // short or malformed item leaves the coordinates it does not give at 0. Nothing in other
  // modes.
  void PersistXML(PCExBase& ctx);
  // Reads a comma-separated point file through the suite's data-exchange module (the format
  // is in suite/base/xchg.h). False without asking the module when the path contains
  // neither ".csv" nor ".CSV"; false, the array unchanged, when no data-exchange module is
  // attached or it gives no result (no row). Otherwise the array becomes the n rows read
  // (a missing row gives its point (0, 0, 0)) and the result is true.
  bool Load(CString const& path);
  // A new point-set section (kind 8) of the debug viewer holding the points, with point
  // style 4 and one colour (1, 0, 0); no name. Null when there is no viewer or one of the
  // section's interfaces is missing. The caller releases it.
  ISection* CreateDump() const;
  // Shows CreateDump() in the debug viewer: the section is named "path %08x" of the low 32
  // bits of key (of the array's address when key is 0), shown for that key (or address) as
  // owner with b2 and b3 as the 16-bit flags (-1 true, 0 false), with the 3D push state
  // push3D around the show. Nothing without a viewer.
  void Dump(bool push3D, bool b2, bool b3, std::uint64_t key);
  // Dump(true, true, false, 0).
  void Dp() { Dump(true, true, false, 0); }

  // The points, in order. Public for the wrappers that work on the array itself.
  CArray<SMat, SMat> m_points;
};

}  // namespace Qz
