// Many queries at once: the same three segments as the triangle section in one batch call,
// then the nearest triangle of a small mesh for each of them.
#include <cstdint>
#include <cstdio>
#include <zumbra/zumbra.h>

#include "demo.h"

void DemoBatch() {
  using namespace Qz;
  std::printf("== batch ==\n");
  // Two points per segment, three per triangle: plain arrays of doubles, row i with row i.
  double const segments[] = {1, 1, 2, 2, 0.5, 2, 5, 3, 1, 3, 5, -1, 1, 1, -1, 1.5, 1, 1};
  double const triangle[] = {0, 0, 0, 4, 0, 0, 0, 3, 0};
  double triangles[27];
  for (int i = 0; i < 27; ++i) triangles[i] = triangle[i % 9];
  double dist[3], onTriangle[9];
  BatchOptions options;
  options.m_nThreads = 1;  // the caller's thread; 0 lets oneTBB use every core, same answers
  BatchDistSegmentTriangle(3, segments, triangles, dist, onTriangle, nullptr, options);
  for (int i = 0; i < 3; ++i)
    std::printf("segment %d: distance %.6f, on the triangle (%.6f %.6f %.6f)\n", i, dist[i],
                onTriangle[3 * i], onTriangle[3 * i + 1], onTriangle[3 * i + 2]);

  // A mesh of two triangles, the square of side 4 split along a diagonal, and one above it.
  double const vertices[] = {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0, 0, 0, 3, 4, 0, 3, 0, 4, 3};
  const std::int64_t indices[] = {0, 1, 2, 0, 2, 3, 4, 5, 6};
  TriMesh mesh;
  mesh.Set(7, vertices, 3, indices);
  std::int64_t index[3];
  BatchNearestSegment(mesh, 3, segments, dist, index, nullptr, nullptr, options);
  for (int i = 0; i < 3; ++i)
    std::printf("segment %d: nearest of %zu triangles is triangle %lld at %.6f\n", i,
                mesh.GetTriangleCount(), static_cast<long long>(index[i]), dist[i]);
  std::printf("\n");
}
