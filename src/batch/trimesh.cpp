// TriMesh: the mesh, its box and its box tree.
#include <zumbra/batch/trimesh.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "batch/batch_internal.h"

namespace Qz {

namespace {

// Triangles per leaf: few enough that a leaf near the query costs little to measure, many
// enough that the tree stays shallow.
constexpr std::uint32_t kLeafSize = 8;

}  // namespace

bool TriMesh::Set(std::size_t nVertices, double const* vertices, std::size_t nTriangles,
                  std::int64_t const* indices) {
  Clear();
  if ((nVertices > 0 && !vertices) || (nTriangles > 0 && !indices)) return false;
  if (!internal::RowFinite(vertices, 3 * nVertices)) return false;
  // The tree numbers its triangles with 32 bits.
  if (nTriangles >= (std::size_t{1} << 31)) return false;
  for (std::size_t k = 0; k < 3 * nTriangles; ++k)
    if (indices[k] < 0 || static_cast<std::size_t>(indices[k]) >= nVertices) return false;
  m_vertices.resize(nVertices);
  for (std::size_t i = 0; i < nVertices; ++i) m_vertices[i] = SMat(vertices + 3 * i);
  m_indices.assign(indices, indices + 3 * nTriangles);
  return Build();
}

bool TriMesh::SetTriangles(std::size_t nTriangles, double const* triangles) {
  Clear();
  if (nTriangles > 0 && !triangles) return false;
  if (!internal::RowFinite(triangles, 9 * nTriangles)) return false;
  if (nTriangles >= (std::size_t{1} << 31)) return false;
  m_vertices.resize(3 * nTriangles);
  for (std::size_t i = 0; i < 3 * nTriangles; ++i) m_vertices[i] = SMat(triangles + 3 * i);
  m_indices.resize(3 * nTriangles);
  std::iota(m_indices.begin(), m_indices.end(), std::int64_t{0});
  return Build();
}

void TriMesh::Clear() {
  m_vertices.clear();
  m_indices.clear();
  m_boxLo = m_boxHi = SMat();
  m_nodes.clear();
  m_ordered.clear();
  m_order.clear();
  m_triBoxes.clear();
}

Triangle3D TriMesh::GetTriangle(std::size_t i) const {
  return Triangle3D(m_vertices[m_indices[3 * i]], m_vertices[m_indices[3 * i + 1]],
                    m_vertices[m_indices[3 * i + 2]]);
}

bool TriMesh::Build() {
  if (!m_vertices.empty()) {
    m_boxLo = m_boxHi = m_vertices[0];
    for (SMat const& v : m_vertices)
      for (int a = 0; a < 3; ++a) {
        m_boxLo[a] = std::min(m_boxLo[a], v[a]);
        m_boxHi[a] = std::max(m_boxHi[a], v[a]);
      }
  }
  const std::size_t n = GetTriangleCount();
  if (n == 0) return true;
  std::vector<std::uint32_t> ids(n);
  std::iota(ids.begin(), ids.end(), 0u);
  // Each triangle's box and centre, once. The coordinates are finite (Set refused others),
  // so plain comparisons give the minima and maxima.
  struct Box {
    SMat lo, hi, centre;
  };
  std::vector<Box> boxes(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Triangle3D t = GetTriangle(i);
    Box& b = boxes[i];
    b.lo = b.hi = t.m_pt[0];
    for (int c = 1; c < 3; ++c)
      for (int a = 0; a < 3; ++a) {
        b.lo[a] = std::min(b.lo[a], t.m_pt[c][a]);
        b.hi[a] = std::max(b.hi[a], t.m_pt[c][a]);
      }
    b.centre = SMat((t.m_pt[0].x + t.m_pt[1].x + t.m_pt[2].x) / 3,
                    (t.m_pt[0].y + t.m_pt[1].y + t.m_pt[2].y) / 3,
                    (t.m_pt[0].z + t.m_pt[1].z + t.m_pt[2].z) / 3);
  }
  m_nodes.reserve(2 * (n / kLeafSize + 1));
  m_nodes.push_back(Node{});
  // Each node's box is the box of its triangles' vertices (exact: minima and maxima of the
  // coordinates themselves), so that it holds every point of them. Inner nodes split their
  // triangles at the median of the centres along the longest extent of the centres.
  struct Task {
    std::uint32_t node, first, count;
  };
  std::vector<Task> todo{{0, 0, static_cast<std::uint32_t>(n)}};
  while (!todo.empty()) {
    const Task task = todo.back();
    todo.pop_back();
    Node& node = m_nodes[task.node];
    SMat lo = boxes[ids[task.first]].lo, hi = boxes[ids[task.first]].hi;
    SMat clo = boxes[ids[task.first]].centre, chi = clo;
    for (std::uint32_t k = task.first + 1; k < task.first + task.count; ++k) {
      Box const& b = boxes[ids[k]];
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], b.lo[a]);
        hi[a] = std::max(hi[a], b.hi[a]);
        clo[a] = std::min(clo[a], b.centre[a]);
        chi[a] = std::max(chi[a], b.centre[a]);
      }
    }
    for (int a = 0; a < 3; ++a) node.m_lo[a] = lo[a], node.m_hi[a] = hi[a];
    const SMat extent = chi - clo;
    if (task.count <= kLeafSize || extent.GetMaxAbsCoord() == 0) {
      node.m_nFirst = task.first;
      node.m_nCount = task.count;
      continue;
    }
    unsigned char axis = 0;
    extent.GetMaxAbsCoord(&axis);
    const std::uint32_t half = task.count / 2;
    auto begin = ids.begin() + task.first;
    std::nth_element(begin, begin + half, begin + task.count,
                     [&](std::uint32_t l, std::uint32_t r) {
                       const double cl = boxes[l].centre[axis], cr = boxes[r].centre[axis];
                       return cl < cr || (cl == cr && l < r);
                     });
    auto const child = static_cast<std::uint32_t>(m_nodes.size());
    node.m_nFirst = child;
    node.m_nCount = 0;
    m_nodes.push_back(Node{});
    m_nodes.push_back(Node{});
    todo.push_back({child, task.first, half});
    todo.push_back({child + 1, task.first + half, task.count - half});
  }
  m_ordered.reserve(n);
  m_order.resize(n);
  m_triBoxes.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    m_ordered.push_back(GetTriangle(ids[k]));
    m_order[k] = ids[k];
    Node& b = m_triBoxes[k];
    boxes[ids[k]].lo.GetDataCopy(b.m_lo);
    boxes[ids[k]].hi.GetDataCopy(b.m_hi);
    b.m_nFirst = static_cast<std::uint32_t>(k);
    b.m_nCount = 1;
  }
  return true;
}

}  // namespace Qz
