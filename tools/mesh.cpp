// Meshes read through the two readers of Debian that keep a file's own vertex numbering and
// face order: tinyobjloader for OBJ (assimp's OBJ importer copies every corner and groups the
// faces by material, so its triangle numbers would not be the file's) and assimp for PLY, ASCII
// and binary (Debian has no other PLY reader). Each reader gives the faces; the fans, the
// checks and the lines of the errors are ours. So are the coordinates of text files: both
// readers round them (tinyobjloader's own decimal parser is off in the last bits of most
// 17-digit numbers, and Debian's assimp holds single precision), and a kernel that answers to
// the last bit measures the numbers as written, read here with strtod.
#include "mesh.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <tiny_obj_loader.h>

namespace zcli {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::vector<std::string> Tokens(std::string const& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

[[noreturn]] void Bad(std::string const& path, long line, int field, std::string const& what) {
  throw InputError(Where(path, line, field, what));
}

// OBJ text: every "v" line's coordinates, exactly, and the check of every face, line and
// point index against the vertices (negative indices count back from the vertices read so
// far, as the format says). The first fault is thrown with its line and field.
// The blank-separated words of a line, as views into it (no copies: the scan of a large
// mesh reads every line once).
void Words(std::string_view line, std::vector<std::string_view>& out) {
  out.clear();
  std::size_t i = 0, n = line.size();
  while (i < n) {
    while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t b = i;
    while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > b) out.push_back(line.substr(b, i - b));
  }
}

std::vector<Qz::SMat> ScanObj(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string_view> lines;
  for (std::size_t b = 0; b < text.size();) {
    std::size_t e = text.find('\n', b);
    if (e == std::string::npos) e = text.size();
    lines.push_back(std::string_view(text).substr(b, e - b));
    b = e + 1;
  }
  long vertices = 0;
  std::vector<std::string_view> t;
  for (std::string_view l : lines) {
    Words(l, t);
    if (!t.empty() && t[0] == "v") ++vertices;
  }
  std::vector<Qz::SMat> v;
  v.reserve(static_cast<std::size_t>(vertices));
  for (std::size_t n = 0; n < lines.size(); ++n) {
    Words(lines[n], t);
    long line = static_cast<long>(n + 1);
    if (t.empty()) continue;
    if (t[0] == "v") {
      if (t.size() < 4) Bad(path, line, 0, "a vertex needs three coordinates");
      double c[3];
      for (int k = 0; k < 3; ++k)
        if (!ParseNumber(t[k + 1], c[k]))
          Bad(path, line, k + 1,
              "coordinate '" + std::string(t[k + 1]) + "' is not a finite number");
      v.emplace_back(c[0], c[1], c[2]);
    } else if (t[0] == "f" || t[0] == "l" || t[0] == "p") {
      for (std::size_t k = 1; k < t.size(); ++k) {
        std::string word(t[k]);
        char* end = nullptr;
        long idx = std::strtol(word.c_str(), &end, 10);
        if (end == word.c_str() || (*end != '\0' && *end != '/'))
          Bad(path, line, static_cast<int>(k), "'" + word + "' is not a vertex index");
        long abs = idx < 0 ? static_cast<long>(v.size()) + idx + 1 : idx;
        if (abs < 1 || abs > vertices)
          Bad(path, line, static_cast<int>(k),
              "vertex index " + std::to_string(idx) + " out of range (" + std::to_string(vertices) +
                  " vertices)");
      }
    }
  }
  return v;
}

// PLY: the header's elements, and for an ASCII file the vertex coordinates, exactly, with the
// check of every face index. `ascii` tells which; `doubles` whether x is declared double.
struct PlyScan {
  bool ascii = false;
  bool doubles = false;
  std::vector<Qz::SMat> v;
};

PlyScan ScanPly(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  std::string l;
  struct Element {
    std::string name;
    long count;
    std::vector<std::string> props;
  };
  std::vector<Element> elements;
  PlyScan out;
  long n = 0;
  while (std::getline(in, l)) {
    ++n;
    if (!l.empty() && l.back() == '\r') l.pop_back();
    std::vector<std::string> t = Tokens(l);
    if (t.size() >= 2 && t[0] == "format") out.ascii = t[1] == "ascii";
    if (t.size() >= 3 && t[0] == "element") elements.push_back({t[1], std::atol(t[2].c_str()), {}});
    if (t.size() >= 3 && t[0] == "property" && !elements.empty()) {
      elements.back().props.push_back(t.back());
      if (elements.back().name == "vertex" && t.back() == "x")
        out.doubles = t[1] == "double" || t[1] == "float64";
    }
    if (!t.empty() && t[0] == "end_header") break;
  }
  if (!out.ascii) return out;
  long vertices = 0;
  for (auto const& e : elements)
    if (e.name == "vertex") vertices = e.count;
  for (auto const& e : elements) {
    int at[3] = {-1, -1, -1};
    for (std::size_t k = 0; k < e.props.size(); ++k)
      for (int c = 0; c < 3; ++c)
        if (e.props[k] == std::string(1, static_cast<char>('x' + c))) at[c] = static_cast<int>(k);
    for (long r = 0; r < e.count && std::getline(in, l); ++r) {
      ++n;
      std::vector<std::string> t = Tokens(l);
      if (e.name == "vertex") {
        double c[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
          if (at[k] < 0) continue;
          if (at[k] >= static_cast<int>(t.size())) Bad(path, n, 0, "a vertex record is cut short");
          if (!ParseNumber(t[at[k]], c[k]))
            Bad(path, n, at[k] + 1, "coordinate '" + t[at[k]] + "' is not a finite number");
        }
        out.v.emplace_back(c[0], c[1], c[2]);
      } else if (e.name == "face" && !t.empty()) {
        long count = std::atol(t[0].c_str());
        for (long k = 1; k <= count && k < static_cast<long>(t.size()); ++k) {
          long idx = std::atol(t[k].c_str());
          if (idx < 0 || idx >= vertices)
            Bad(path, n, static_cast<int>(k + 1),
                "vertex index " + std::to_string(idx) + " out of range (" +
                    std::to_string(vertices) + " vertices)");
        }
      }
    }
  }
  return out;
}

// A face of `n` corners into the mesh: a fan from its first corner. Fewer than three corners
// is a line or a point of the file, not part of a surface.
template <class CornerAt>
void AddFace(Mesh& mesh, std::size_t n, CornerAt at, std::size_t& fans, std::size_t& skipped) {
  if (n < 3) {
    ++skipped;
    return;
  }
  if (n > 3) ++fans;
  Qz::SMat p0 = at(0);
  for (std::size_t k = 1; k + 1 < n; ++k) mesh.triangles.emplace_back(p0, at(k), at(k + 1));
}

void ReadObj(std::string const& path, Mesh& mesh, std::size_t& fans, std::size_t& skipped) {
  std::vector<Qz::SMat> v = ScanObj(path);
  tinyobj::ObjReader reader;
  tinyobj::ObjReaderConfig config;
  config.triangulate = false;  // fans of our own, counted in a notice
  config.vertex_color = false;
  if (!reader.ParseFromFile(path, config)) Bad(path, 0, 0, reader.Error());
  if (reader.GetAttrib().vertices.size() != 3 * v.size())
    Bad(path, 0, 0, "the reader found another count of vertices than the lines hold");
  for (tinyobj::shape_t const& shape : reader.GetShapes()) {
    std::size_t first = 0;
    for (unsigned char n : shape.mesh.num_face_vertices) {
      auto at = [&](std::size_t k) {
        return v[static_cast<std::size_t>(shape.mesh.indices[first + k].vertex_index)];
      };
      AddFace(mesh, n, at, fans, skipped);
      first += n;
    }
    skipped += shape.lines.num_line_vertices.size() + shape.points.indices.size();
  }
}

void ReadPly(std::string const& path, Mesh& mesh, std::size_t& fans, std::size_t& skipped) {
  PlyScan scan = ScanPly(path);
  Assimp::Importer importer;
  // Only the check of its own result: no joining, no triangulation, no reordering.
  aiScene const* scene = importer.ReadFile(path, aiProcess_ValidateDataStructure);
  if (!scene) Bad(path, 0, 0, importer.GetErrorString());
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
    aiMesh const* am = scene->mMeshes[m];
    bool exact = scan.ascii && scene->mNumMeshes == 1 && scan.v.size() == am->mNumVertices;
    if (!exact) {
      for (unsigned i = 0; i < am->mNumVertices; ++i) {
        aiVector3D const& p = am->mVertices[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
          Bad(path, 0, 0, "vertex " + std::to_string(i) + ": a coordinate is not a finite number");
      }
    }
    for (unsigned f = 0; f < am->mNumFaces; ++f) {
      aiFace const& face = am->mFaces[f];
      auto at = [&](std::size_t k) {
        unsigned i = face.mIndices[k];
        if (exact) return scan.v[i];
        aiVector3D const& p = am->mVertices[i];
        return Qz::SMat(p.x, p.y, p.z);
      };
      AddFace(mesh, face.mNumIndices, at, fans, skipped);
    }
  }
  if (!scan.ascii && scan.doubles)
    mesh.notices.push_back(
        Where(path, 0, 0, "binary coordinates of double precision read in single precision"));
}

}  // namespace

Mesh ReadMesh(std::string const& path) {
  {
    std::ifstream probe(path, std::ios::binary);
    if (!probe) Bad(path, 0, 0, std::string("cannot open: ") + std::strerror(errno));
  }
  std::string ext = Lower(path.size() > 4 ? path.substr(path.size() - 4) : "");
  if (ext != ".obj" && ext != ".ply")
    Bad(path, 0, 0, "not a mesh file: the name ends in neither .obj nor .ply");
  Mesh mesh;
  std::size_t fans = 0, skipped = 0;
  if (ext == ".obj")
    ReadObj(path, mesh, fans, skipped);
  else
    ReadPly(path, mesh, fans, skipped);
  if (fans)
    mesh.notices.push_back(
        Where(path, 0, 0,
              std::to_string(fans) + " faces of more than three corners triangulated as fans"));
  if (skipped)
    mesh.notices.push_back(
        Where(path, 0, 0, std::to_string(skipped) + " lines and points skipped (not faces)"));
  if (mesh.triangles.empty()) Bad(path, 0, 0, "no triangles");
  std::vector<double> xyz;
  xyz.reserve(9 * mesh.triangles.size());
  for (Qz::Triangle3D const& t : mesh.triangles)
    for (Qz::SMat const& p : t.m_pt) xyz.insert(xyz.end(), {p.x, p.y, p.z});
  // Every coordinate was checked finite above: the tree refuses nothing else.
  if (!mesh.tree.SetTriangles(mesh.triangles.size(), xyz.data()))
    Bad(path, 0, 0, "the triangles could not be indexed");
  return mesh;
}

namespace {

struct Box {
  double lo[3], hi[3];
};
Box BoxOf(Qz::SMat const* p, int n) {
  Box b{{p[0].x, p[0].y, p[0].z}, {p[0].x, p[0].y, p[0].z}};
  for (int i = 1; i < n; ++i) {
    double c[3] = {p[i].x, p[i].y, p[i].z};
    for (int k = 0; k < 3; ++k)
      b.lo[k] = std::min(b.lo[k], c[k]), b.hi[k] = std::max(b.hi[k], c[k]);
  }
  return b;
}
// The distance between two boxes: a lower bound of the distance of anything inside them.
double BoxGap(Box const& a, Box const& b) {
  double s = 0;
  for (int k = 0; k < 3; ++k) {
    double g = std::max(a.lo[k] - b.hi[k], b.lo[k] - a.hi[k]);
    if (g > 0) s += g * g;
  }
  return std::sqrt(s);
}

}  // namespace

void NearestOverMesh(Mesh const& mesh, std::vector<Query> const& queries, double bound,
                     std::vector<Nearest>& out, Progress& progress) {
  out.assign(queries.size(), Nearest());
  Qz::BatchOptions options;
  options.m_dMaxDist = bound;
  // Rows of one kind go to the batch together; a block at a time keeps the bar moving.
  constexpr std::size_t kBlock = 1024;
  std::vector<std::size_t> rows[2];
  for (std::size_t i = 0; i < queries.size(); ++i) rows[queries[i].isSegment].push_back(i);
  std::size_t done = 0;
  std::vector<double> in, dist, onMesh, onQuery;
  std::vector<std::int64_t> index;
  for (int kind = 0; kind < 2; ++kind) {
    std::size_t width = kind ? 6 : 3;
    for (std::size_t first = 0; first < rows[kind].size(); first += kBlock) {
      std::size_t n = std::min(kBlock, rows[kind].size() - first);
      in.clear();
      for (std::size_t r = 0; r < n; ++r) {
        Query const& q = queries[rows[kind][first + r]];
        in.insert(in.end(), {q.a.x, q.a.y, q.a.z});
        if (kind) in.insert(in.end(), {q.b.x, q.b.y, q.b.z});
      }
      dist.resize(n), index.resize(n), onMesh.resize(3 * n), onQuery.resize(3 * n);
      bool ok = kind ? Qz::BatchNearestSegment(mesh.tree, n, in.data(), dist.data(), index.data(),
                                               onMesh.data(), onQuery.data(), options)
                     : Qz::BatchNearestPoint(mesh.tree, n, in.data(), dist.data(), index.data(),
                                             onMesh.data(), options);
      if (!ok) throw InputError("the batch queries refused the mesh or the rows");
      for (std::size_t r = 0; r < n; ++r) {
        Nearest& best = out[rows[kind][first + r]];
        if (index[r] < 0) continue;
        best.distance = dist[r];
        best.triangle = index[r];
        best.onMesh = Qz::SMat(onMesh[3 * r], onMesh[3 * r + 1], onMesh[3 * r + 2]);
        best.onQuery = kind ? Qz::SMat(onQuery[3 * r], onQuery[3 * r + 1], onQuery[3 * r + 2])
                            : Qz::SMat(in[width * r], in[width * r + 1], in[width * r + 2]);
      }
      done += n;
      progress.Step(done);
    }
  }
}

std::vector<Hit> Pierced(Mesh const& mesh, Qz::Segment& s) {
  std::vector<Hit> hits;
  Qz::SMat ends[2] = {s.origin, s.GetQ()};
  Box sb = BoxOf(ends, 2);
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
    Qz::Triangle3D const& tri = mesh.triangles[t];
    Box tb = BoxOf(tri.m_pt, 3);
    if (BoxGap(sb, tb) > Qz::kTol) continue;  // apart by more than the touching tolerance
    Qz::SimplIntersInfo info;
    info.m_bSegment = true;
    int n = tri.CalcIntersectionSeg(s, &info);
    if (n <= 0) continue;
    Hit h{static_cast<std::int64_t>(t), {}};
    for (int k = 0; k < n && k < 2; ++k) h.points.push_back(info.m_pt[k].m_pt);
    hits.push_back(std::move(h));
  }
  return hits;
}

}  // namespace zcli
