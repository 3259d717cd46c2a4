// Meshes through assimp, which reads OBJ and PLY (ASCII and binary) alike. It is asked for
// no processing but the check of its own result, so that faces keep their order and their
// corners: the fans, the checks of coordinates and the lines of the errors are ours.
#include "mesh.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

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

// The reader names a bad record by its place in its own structures, not by line. Where the
// file is text, the line is found again by a scan of it; the scan runs only on the way to an
// error message.
struct Located {
  long line = 0;
  int field = 0;
  std::string what;
};

// OBJ: the first "v" line with a coordinate that is not a finite number, or the first "f"
// line with an index outside the vertices (negative indices count back from the vertices
// read so far, as the format says).
Located ScanObj(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  long vertices = 0;
  for (std::string l; std::getline(in, l);) {
    lines.push_back(l);
    std::vector<std::string> t = Tokens(l);
    if (!t.empty() && t[0] == "v") ++vertices;
  }
  long seen = 0;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    std::vector<std::string> t = Tokens(lines[n]);
    if (t.empty()) continue;
    if (t[0] == "v") {
      ++seen;
      for (std::size_t k = 1; k < t.size() && k < 4; ++k) {
        double v;
        if (!ParseNumber(t[k], v))
          return {static_cast<long>(n + 1), static_cast<int>(k),
                  "coordinate '" + t[k] + "' is not a finite number"};
      }
    } else if (t[0] == "f" || t[0] == "l" || t[0] == "p") {
      for (std::size_t k = 1; k < t.size(); ++k) {
        long idx = std::strtol(t[k].c_str(), nullptr, 10);
        long abs = idx < 0 ? seen + idx + 1 : idx;
        if (abs < 1 || abs > vertices)
          return {static_cast<long>(n + 1), static_cast<int>(k),
                  "vertex index " + std::to_string(idx) + " out of range (" +
                      std::to_string(vertices) + " vertices)"};
      }
    }
  }
  return {};
}

// ASCII PLY: the vertex and face records follow the header in the order of its elements.
Located ScanPly(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  std::string l;
  std::vector<std::pair<std::string, long>> elements;
  long n = 0;
  bool ascii = false;
  while (std::getline(in, l)) {
    ++n;
    std::vector<std::string> t = Tokens(l);
    if (t.size() >= 2 && t[0] == "format") ascii = t[1] == "ascii";
    if (t.size() >= 3 && t[0] == "element") elements.push_back({t[1], std::atol(t[2].c_str())});
    if (!t.empty() && t[0] == "end_header") break;
  }
  if (!ascii) return {};
  long vertices = 0;
  for (auto const& e : elements)
    if (e.first == "vertex") vertices = e.second;
  for (auto const& e : elements) {
    for (long r = 0; r < e.second && std::getline(in, l); ++r) {
      ++n;
      std::vector<std::string> t = Tokens(l);
      if (e.first == "vertex") {
        for (std::size_t k = 0; k < t.size() && k < 3; ++k) {
          double v;
          if (!ParseNumber(t[k], v))
            return {n, static_cast<int>(k + 1), "coordinate '" + t[k] + "' is not a finite number"};
        }
      } else if (e.first == "face" && !t.empty()) {
        long count = std::atol(t[0].c_str());
        for (long k = 1; k <= count && k < static_cast<long>(t.size()); ++k) {
          long idx = std::atol(t[k].c_str());
          if (idx < 0 || idx >= vertices)
            return {n, static_cast<int>(k + 1),
                    "vertex index " + std::to_string(idx) + " out of range (" +
                        std::to_string(vertices) + " vertices)"};
        }
      }
    }
  }
  return {};
}

[[noreturn]] void Fail(std::string const& path, bool isObj, std::string const& readerSays) {
  Located at = isObj ? ScanObj(path) : ScanPly(path);
  if (at.line > 0) throw InputError(Where(path, at.line, at.field, at.what));
  throw InputError(Where(path, 0, 0, readerSays));
}

}  // namespace

Mesh ReadMesh(std::string const& path) {
  {
    std::ifstream probe(path, std::ios::binary);
    if (!probe)
      throw InputError(Where(path, 0, 0, std::string("cannot open: ") + std::strerror(errno)));
  }
  std::string ext = Lower(path.size() > 4 ? path.substr(path.size() - 4) : "");
  if (ext != ".obj" && ext != ".ply")
    throw InputError(Where(path, 0, 0, "not a mesh file: the name ends in neither .obj nor .ply"));
  bool isObj = ext == ".obj";

  Assimp::Importer importer;
  aiScene const* scene = importer.ReadFile(path, aiProcess_ValidateDataStructure);
  if (!scene) Fail(path, isObj, importer.GetErrorString());

  Mesh mesh;
  std::size_t fans = 0, skipped = 0;
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
    aiMesh const* am = scene->mMeshes[m];
    for (unsigned v = 0; v < am->mNumVertices; ++v) {
      aiVector3D const& p = am->mVertices[v];
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        Fail(path, isObj, "a vertex coordinate is not a finite number");
    }
    for (unsigned f = 0; f < am->mNumFaces; ++f) {
      aiFace const& face = am->mFaces[f];
      if (face.mNumIndices < 3) {  // a line or a point of the file: not part of a surface
        ++skipped;
        continue;
      }
      if (face.mNumIndices > 3) ++fans;
      auto at = [&](unsigned k) {
        aiVector3D const& p = am->mVertices[face.mIndices[k]];
        return Qz::SMat(p.x, p.y, p.z);
      };
      Qz::SMat p0 = at(0);
      for (unsigned k = 1; k + 1 < face.mNumIndices; ++k)
        mesh.triangles.emplace_back(p0, at(k), at(k + 1));
    }
  }
  if (fans)
    mesh.notices.push_back(
        Where(path, 0, 0,
              std::to_string(fans) + " faces of more than three corners triangulated as fans"));
  if (skipped)
    mesh.notices.push_back(
        Where(path, 0, 0, std::to_string(skipped) + " lines and points skipped (not faces)"));
  if (mesh.triangles.empty()) throw InputError(Where(path, 0, 0, "no triangles"));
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

std::vector<Box> TriangleBoxes(Mesh const& mesh) {
  std::vector<Box> boxes;
  boxes.reserve(mesh.triangles.size());
  for (Qz::Triangle3D const& t : mesh.triangles) boxes.push_back(BoxOf(t.m_pt, 3));
  return boxes;
}

// The box gap is computed in rounded arithmetic as the distances are: a triangle is skipped
// only when its box lies clearly beyond the best, so that rounding never hides a nearer one.
bool Beyond(double gap, double best) {
  return gap > best * (1 + 1e-9) + 1e-300;
}

}  // namespace

void NearestOverMesh(Mesh const& mesh, std::vector<Query> const& queries, double bound,
                     std::vector<Nearest>& out, Progress& progress) {
  std::vector<Box> boxes = TriangleBoxes(mesh);
  out.assign(queries.size(), Nearest());
  for (std::size_t i = 0; i < queries.size(); ++i) {
    Query const& q = queries[i];
    Nearest& best = out[i];
    double limit = bound;
    Qz::SMat ends[2] = {q.a, q.isSegment ? q.b : q.a};
    Box qb = BoxOf(ends, 2);
    Qz::Segment seg;
    if (q.isSegment) seg = Qz::Segment(q.a, q.b);
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
      if (Beyond(BoxGap(qb, boxes[t]), limit)) continue;
      Qz::Triangle3D const& tri = mesh.triangles[t];
      double d;
      Qz::SMat onMesh, onQuery = q.a;
      if (q.isSegment) {
        Qz::DistContext ctx(true, true);
        d = tri.Dist(seg, ctx);
        onMesh = *ctx.Pt(true);
        onQuery = *ctx.Pt(false);
      } else {
        d = tri.Dist(q.a, &onMesh);
      }
      if (d < limit) {
        limit = d;
        best = {d, static_cast<std::int64_t>(t), onMesh, onQuery};
      }
    }
    progress.Step(i + 1);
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
