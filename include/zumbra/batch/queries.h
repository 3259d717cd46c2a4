#pragma once
// Many queries at once, over contiguous arrays of doubles: a point is three doubles (x, y,
// z), a segment two points (start, end: six doubles), a triangle three points (nine
// doubles), a frame twelve doubles (its origin, then axes 0, 1 and 2). Row i of every array
// belongs to query i.
//
// Each row is answered by the single query that a caller would make for it, on objects
// built from the row as a caller builds them (Segment(P, Q), Triangle3D(P0, P1, P2), a
// fresh DistContext), so that the batch gives the same answers to the last bit whether it
// runs on one thread or on many. Nothing is allocated per query.
//
// The outputs belong to the caller; a null output pointer is a result not wanted. A null
// input array with a positive count, or a bad option, is refused: false and nothing
// written. A row with a coordinate that is NaN or infinite is answered with NaN in each of
// its distances and points (and -1 as its index), the other rows as usual.
//
// Threads: m_nThreads = 1 runs every row on the caller's thread; n > 1 at most n threads of
// oneTBB's pool; 0 as many as the pool has. The functions may be called from several
// threads at once.
#include <cstddef>
#include <cstdint>

#include <zumbra/export.h>
#include <zumbra/module/constants.h>

namespace Qz {

class Frame;
class TriMesh;

struct ZUMBRA_API BatchOptions {
  // Threads to use: 0 (the default) oneTBB's choice, 1 the caller's thread only, n at most n.
  // A negative count is refused.
  int m_nThreads = 0;
  // The threshold of a closer-than query (the DistContext(double) of the pairwise
  // segment-triangle distance; a plain distance unless above 1e-10).
  double m_dCloserThan = -1.0;
  // Nearest over a mesh: only triangles at a distance of at most this count; kNoValue (the
  // default) for no bound. A negative bound (or NaN) is refused.
  double m_dMaxDist = kNoValue;
  // Nearest over a mesh: walk the box tree (the default) or measure every triangle; both
  // give the same answers.
  bool m_bUseTree = true;
};

// --- pairwise -------------------------------------------------------------------------------
// Segment i against triangle i: Triangle3D::Dist(Segment&, DistContext&) under a fresh
// DistContext (a closer-than one for m_dCloserThan). dist[i] is what it returns (1e307 for a
// closer-than query that found a pair closer than the threshold); onTriangle and onSegment
// (3n doubles each) receive the two points it leaves in the context ((0,0,0) when it writes
// none).
ZUMBRA_API bool BatchDistSegmentTriangle(std::size_t n, double const* segments,
                                         double const* triangles, double* dist, double* onTriangle,
                                         double* onSegment,
                                         BatchOptions const& options = BatchOptions());
// Point i against triangle i: Triangle3D::Dist(SMat const&, SMat*), with the nearest point.
ZUMBRA_API bool BatchDistPointTriangle(std::size_t n, double const* points, double const* triangles,
                                       double* dist, double* nearest,
                                       BatchOptions const& options = BatchOptions());
// Segment a[i] against segment b[i]: Segment::DistSegm, with the nearest point on each.
ZUMBRA_API bool BatchDistSegmentSegment(std::size_t n, double const* a, double const* b,
                                        double* dist, double* onA, double* onB,
                                        BatchOptions const& options = BatchOptions());

// --- frames ---------------------------------------------------------------------------------
// Point i from global coordinates to the local ones of a frame (Frame::ToLocal(SMat&)), or
// back (Frame::ToGlobal(SMat&)). `frames` holds nFrames frames of twelve doubles: one frame
// for every point (nFrames = 1) or frame i for point i (nFrames = n); any other count is
// refused. The frames are used as given (no repair of axes that are not orthonormal). `out`
// (3n doubles, required) may be `points` itself.
ZUMBRA_API bool BatchToLocal(std::size_t n, double const* points, double const* frames,
                             std::size_t nFrames, double* out,
                             BatchOptions const& options = BatchOptions());
ZUMBRA_API bool BatchToGlobal(std::size_t n, double const* points, double const* frames,
                              std::size_t nFrames, double* out,
                              BatchOptions const& options = BatchOptions());
// The same with one frame object for every point.
ZUMBRA_API bool BatchToLocal(std::size_t n, double const* points, Frame const& frame, double* out,
                             BatchOptions const& options = BatchOptions());
ZUMBRA_API bool BatchToGlobal(std::size_t n, double const* points, Frame const& frame, double* out,
                              BatchOptions const& options = BatchOptions());

// --- nearest over a mesh --------------------------------------------------------------------
// For each segment, the nearest triangle of the mesh: the least of the distances that
// Triangle3D::Dist(Segment&, DistContext&) gives under a fresh context for each triangle,
// the lower index on ties. index[i] is that triangle's index in the mesh, dist[i] its
// distance, onTriangle and onSegment the points of that query. A row with no triangle
// within m_dMaxDist gets index -1 and 1e307 (kNoValue) as its distance and in each
// coordinate of its points. False also for an empty mesh.
ZUMBRA_API bool BatchNearestSegment(TriMesh const& mesh, std::size_t n, double const* segments,
                                    double* dist, std::int64_t* index, double* onTriangle,
                                    double* onSegment,
                                    BatchOptions const& options = BatchOptions());
// For each point, the nearest triangle of the mesh by Triangle3D::Dist(SMat const&, SMat*),
// as above, with the nearest point.
ZUMBRA_API bool BatchNearestPoint(TriMesh const& mesh, std::size_t n, double const* points,
                                  double* dist, std::int64_t* index, double* nearest,
                                  BatchOptions const& options = BatchOptions());

}  // namespace Qz
