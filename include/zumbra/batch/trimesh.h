#pragma once
// TriMesh: a triangle mesh for the nearest-triangle queries of the batch functions. It
// holds its vertices and the three vertex indices of each triangle, their bounding box, and
// an axis-aligned box tree over the triangles that the queries walk, so that triangles that
// cannot be nearer than the best found so far are never measured.
//
// A mesh is built once (Set, SetTriangles) and then only read: one mesh may be queried from
// several threads at once.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <zumbra/export.h>
#include <zumbra/linalg/smat.h>
#include <zumbra/triangles/triangle3d.h>

namespace Qz {

class ZUMBRA_API TriMesh {
 public:
  // A box of the tree: its corners, and either two children or a run of triangles.
  struct Node {
    double m_lo[3];
    double m_hi[3];
    // Leaf: the first of m_nCount triangles in tree order; inner node: m_nCount is 0 and the
    // children are m_nFirst and m_nFirst + 1.
    std::uint32_t m_nFirst;
    std::uint32_t m_nCount;
  };

  // An empty mesh (no triangle: the queries refuse it).
  TriMesh() = default;

  // The mesh of `nVertices` points (x, y, z each, 3 nVertices doubles) and `nTriangles`
  // triangles (three 0-based vertex indices each), copied, with its box and its tree. False,
  // with the mesh left empty, for a null array with a positive count, an index outside the
  // vertices, or a vertex with a coordinate that is not finite. A degenerate triangle (equal
  // or collinear vertices) is kept: the distances measure it by its sides.
  bool Set(std::size_t nVertices, double const* vertices, std::size_t nTriangles,
           std::int64_t const* indices);
  // A mesh of separate triangles (nine doubles each: the three vertices in turn); vertex
  // 3i + k is corner k of triangle i. False as Set.
  bool SetTriangles(std::size_t nTriangles, double const* triangles);
  // Back to the empty mesh.
  void Clear();

  std::size_t GetVertexCount() const { return m_vertices.size(); }
  std::size_t GetTriangleCount() const { return m_indices.size() / 3; }
  bool IsEmpty() const { return m_indices.empty(); }
  // Triangle i (0 <= i < GetTriangleCount(), not checked) as a Triangle3D of its three
  // vertices, without a stored normal: the object the single queries measure.
  Triangle3D GetTriangle(std::size_t i) const;
  // The smallest box holding every vertex; both corners (0,0,0) for an empty mesh.
  void GetBox(SMat& lo, SMat& hi) const {
    lo = m_boxLo;
    hi = m_boxHi;
  }

  // The vertices and the indices (three per triangle), as given.
  std::vector<SMat> m_vertices;
  std::vector<std::int64_t> m_indices;
  SMat m_boxLo;
  SMat m_boxHi;

  // The tree, read by the queries: nodes (the root first), the triangles in tree order, the
  // mesh index of each of them and its box.
  std::vector<Node> m_nodes;
  std::vector<Triangle3D> m_ordered;
  std::vector<std::int64_t> m_order;
  // The box of each triangle in tree order (as a leaf of one triangle).
  std::vector<Node> m_triBoxes;

 private:
  bool Build();
};

}  // namespace Qz
