// The pairwise batch queries and the bulk frame conversions.
#include <cmath>
#include <limits>

#include <zumbra/batch/queries.h>
#include <zumbra/circles.h>  // DistContext
#include <zumbra/frames/frame.h>
#include <zumbra/lines/segment.h>
#include <zumbra/triangles/triangle3d.h>

#include "batch/batch_internal.h"

namespace Qz {

using internal::ForRows;
using internal::PutPoint;
using internal::PutPointAll;
using internal::PutValue;
using internal::RowFinite;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Rows per task: a pairwise query takes a fraction of a microsecond, so a task has to hold
// many of them to pay for its scheduling.
constexpr std::size_t kPairGrain = 512;

// Row i's outputs when its input is not finite: NaN in the distance and in each given point.
void PutNaNRow(std::size_t i, double* dist, double* p1, double* p2 = nullptr) {
  PutValue(dist, i, kNaN);
  PutPointAll(p1, i, kNaN);
  PutPointAll(p2, i, kNaN);
}

// The steps every pairwise query shares: the options and inputs checked (false when refused),
// then pair row i (kA doubles of a, kB of b) handed to `query(i, rowA, rowB)` when all its
// doubles are finite, and `reject(i)` otherwise.
template <std::size_t kA, std::size_t kB, class Reject, class Query>
bool ForPairs(std::size_t n, double const* a, double const* b, BatchOptions const& options,
              Reject const& reject, Query const& query) {
  if (!internal::OptionsValid(options)) return false;
  if (n > 0 && (!a || !b)) return false;
  ForRows(n, options.m_nThreads, kPairGrain, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      double const* ra = a + kA * i;
      double const* rb = b + kB * i;
      if (!RowFinite(ra, kA) || !RowFinite(rb, kB)) {
        reject(i);
        continue;
      }
      query(i, ra, rb);
    }
  });
  return true;
}

}  // namespace

bool BatchDistSegmentTriangle(std::size_t n, double const* segments, double const* triangles,
                              double* dist, double* onTriangle, double* onSegment,
                              BatchOptions const& options) {
  return ForPairs<6, 9>(
      n, segments, triangles, options,
      [&](std::size_t i) { PutNaNRow(i, dist, onTriangle, onSegment); },
      [&](std::size_t i, double const* s, double const* t) {
        Segment seg(SMat(s), SMat(s + 3));
        const Triangle3D tri(SMat(t), SMat(t + 3), SMat(t + 6));
        DistContext ctx(options.m_dCloserThan);
        ctx.SetNeed(true, true);
        PutValue(dist, i, tri.Dist(seg, ctx));
        PutPoint(onTriangle, i, *ctx.m_pPt1);
        PutPoint(onSegment, i, *ctx.m_pPt2);
      });
}

bool BatchDistPointTriangle(std::size_t n, double const* points, double const* triangles,
                            double* dist, double* nearest, BatchOptions const& options) {
  return ForPairs<3, 9>(
      n, points, triangles, options, [&](std::size_t i) { PutNaNRow(i, dist, nearest); },
      [&](std::size_t i, double const* p, double const* t) {
        const Triangle3D tri(SMat(t), SMat(t + 3), SMat(t + 6));
        SMat q;
        PutValue(dist, i, tri.Dist(SMat(p), &q));
        PutPoint(nearest, i, q);
      });
}

bool BatchDistSegmentSegment(std::size_t n, double const* a, double const* b, double* dist,
                             double* onA, double* onB, BatchOptions const& options) {
  return ForPairs<6, 6>(
      n, a, b, options, [&](std::size_t i) { PutNaNRow(i, dist, onA, onB); },
      [&](std::size_t i, double const* sa, double const* sb) {
        const Segment first(SMat(sa), SMat(sa + 3)), second(SMat(sb), SMat(sb + 3));
        SMat pa, pb;
        PutValue(dist, i, first.DistSegm(second, &pa, &pb));
        PutPoint(onA, i, pa);
        PutPoint(onB, i, pb);
      });
}

// --- frames ---------------------------------------------------------------------------------

namespace {

// Converts every point by the frame that `frameOf(i, f)` puts into `f` for row i (true when
// its twelve doubles are finite). One frame object per task is filled in place: reading it
// needs no stamp, so no row pays for a frame of its own.
template <bool toLocal, class FrameOf>
void Convert(std::size_t n, double const* points, double* out, BatchOptions const& options,
             FrameOf const& frameOf) {
  ForRows(n, options.m_nThreads, kPairGrain, [&](std::size_t begin, std::size_t end) {
    Frame f;
    for (std::size_t i = begin; i < end; ++i) {
      const bool finite = frameOf(i, f);
      double const* p = points + 3 * i;
      if (!finite || !RowFinite(p, 3)) {
        PutPointAll(out, i, kNaN);
        continue;
      }
      SMat v(p);
      if constexpr (toLocal)
        f.ToLocal(v);
      else
        f.ToGlobal(v);
      PutPoint(out, i, v);
    }
  });
}

// Sets f from twelve doubles (origin, axes 0, 1, 2); whether they are finite.
bool LoadFrame(double const* fr, Frame& f) {
  f.origin = SMat(fr);
  for (int a = 0; a < 3; ++a) f.axes[a] = SMat(fr + 3 + 3 * a);
  return RowFinite(fr, 12);
}

template <bool toLocal>
bool ConvertByArray(std::size_t n, double const* points, double const* frames, std::size_t nFrames,
                    double* out, BatchOptions const& options) {
  if (!internal::OptionsValid(options)) return false;
  if (n == 0) return true;
  if (!points || !frames || !out || (nFrames != 1 && nFrames != n)) return false;
  if (nFrames == 1) {
    Frame one;
    bool const finite = LoadFrame(frames, one);
    Convert<toLocal>(n, points, out, options, [&](std::size_t, Frame& f) {
      f.origin = one.origin;
      for (int a = 0; a < 3; ++a) f.axes[a] = one.axes[a];
      return finite;
    });
  } else {
    Convert<toLocal>(n, points, out, options,
                     [&](std::size_t i, Frame& f) { return LoadFrame(frames + 12 * i, f); });
  }
  return true;
}

template <bool toLocal>
bool ConvertByFrame(std::size_t n, double const* points, Frame const& frame, double* out,
                    BatchOptions const& options) {
  if (!internal::OptionsValid(options)) return false;
  if (n == 0) return true;
  if (!points || !out) return false;
  double row[12];
  frame.origin.GetDataCopy(row);
  for (int a = 0; a < 3; ++a) frame.axes[a].GetDataCopy(row + 3 + 3 * a);
  Convert<toLocal>(n, points, out, options,
                   [&](std::size_t, Frame& f) { return LoadFrame(row, f); });
  return true;
}

}  // namespace

bool BatchToLocal(std::size_t n, double const* points, double const* frames, std::size_t nFrames,
                  double* out, BatchOptions const& options) {
  return ConvertByArray<true>(n, points, frames, nFrames, out, options);
}

bool BatchToGlobal(std::size_t n, double const* points, double const* frames, std::size_t nFrames,
                   double* out, BatchOptions const& options) {
  return ConvertByArray<false>(n, points, frames, nFrames, out, options);
}

bool BatchToLocal(std::size_t n, double const* points, Frame const& frame, double* out,
                  BatchOptions const& options) {
  return ConvertByFrame<true>(n, points, frame, out, options);
}

bool BatchToGlobal(std::size_t n, double const* points, Frame const& frame, double* out,
                   BatchOptions const& options) {
  return ConvertByFrame<false>(n, points, frame, out, options);
}

}  // namespace Qz
