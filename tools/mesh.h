#pragma once
// Triangle meshes read from OBJ and PLY files, and the nearest-triangle and piercing queries
// over them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common.h"

namespace zcli {

// An allocator whose new elements are left unset (resize() writes nothing): the reader sizes
// the mesh's arrays and fills them from several threads, each writing its part first.
template <class T>
struct Unset : std::allocator<T> {
  Unset() = default;
  template <class U>
  Unset(Unset<U> const&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

struct Mesh {
  // The vertices (x, y, z each) in the file's numbering, from 0, and the three vertices of
  // each triangle in the order of the faces in the file (faces of more corners as fans from
  // their first corner).
  std::vector<double, Unset<double>> vertices;
  std::vector<std::int64_t, Unset<std::int64_t>> indices;
  // The same triangles with their box tree, for the batch queries.
  Qz::TriMesh tree;
  // What the reader changed or left out, one sentence each (fans, skipped lines and points).
  std::vector<std::string> notices;

  std::size_t TriangleCount() const { return indices.size() / 3; }
  // Triangle t of its three vertices, as the single queries measure it.
  Qz::Triangle3D Triangle(std::size_t t) const {
    return Qz::Triangle3D(Corner(t, 0), Corner(t, 1), Corner(t, 2));
  }
  Qz::SMat Corner(std::size_t t, int k) const {
    double const* p = vertices.data() + 3 * indices[3 * t + k];
    return Qz::SMat(p[0], p[1], p[2]);
  }
};

// Reads FILE (.obj or .ply, ASCII or binary PLY): OBJ and ASCII PLY by a reader of our own
// that reads every number as written, binary PLY through assimp. Throws InputError, naming the file
// and, where it can be found, the line and field, for a file that cannot be opened, a format it
// does not know, a face with a vertex index outside the vertices, a coordinate that is not a
// finite number, and a mesh with no triangle. With `index`, the tree is built too (IndexMesh);
// without, mesh.tree stays empty until IndexMesh.
Mesh ReadMesh(std::string const& path, bool index = true);
// Builds mesh.tree over the mesh's triangles, as read from FILE (named in the InputError
// thrown should the tree refuse them, which a mesh ReadMesh accepted never makes it do).
void IndexMesh(Mesh& mesh, std::string const& path);

// The nearest triangle of a query, its distance and the two nearest points.
struct Nearest {
  double distance = Qz::kNoValue;
  std::int64_t triangle = -1;  // -1: no triangle within the bound
  Qz::SMat onMesh, onQuery;
};

// For each query, the triangle that the library's single query finds nearest: the least of
// Triangle3D::Dist(point, nearest) or Triangle3D::Dist(segment, DistContext) over the
// triangles, the lower index on ties, found by the batch queries (BatchNearestPoint and
// BatchNearestSegment, on oneTBB's threads, through the box tree) a block of rows at a time.
// With the progress bar enabled the blocks go in turn, so that the bar moves; without, they
// go at once, a few large ones on the pool. `done(from, to)` is called once the answers of
// rows [from, to) are in `out`, on the thread that found them (at once for several blocks):
// the caller prints them while the other blocks are answered. Only triangles within `bound`
// count (kNoValue: any); a query with none gets triangle -1.
void NearestOverMesh(Mesh const& mesh, std::vector<Query> const& queries, double bound,
                     std::vector<Nearest>& out, Progress& progress,
                     std::function<void(std::size_t, std::size_t)> const& done = {});

// The triangles that a segment pierces or touches, each with its one or two points
// (Triangle3D::CalcIntersectionSeg with the segment flag), in triangle order.
struct Hit {
  std::int64_t triangle;
  std::vector<Qz::SMat> points;
};
std::vector<Hit> Pierced(Mesh const& mesh, Qz::Segment& s);

}  // namespace zcli
