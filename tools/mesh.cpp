// Meshes read from OBJ and PLY files. OBJ and ASCII PLY are text that this reader reads
// itself, in one pass over the file read whole: every coordinate with std::from_chars, so to
// the last bit as written (the libraries' text readers round: tinyobjloader's own decimal
// parser is off in the last bits of most 17-digit numbers, and Debian's assimp holds single
// precision), every index checked as it is met, and a fault named by its line and field.
// Binary PLY goes through assimp, the one well-kept reader of it in Debian; it keeps the file's
// vertex numbering and face order, so a triangle's index is its place in the file there too.
#include "mesh.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <optional>
#include <string_view>

#include <assimp/cimport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

namespace zcli {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

[[noreturn]] void Bad(std::string const& path, long line, int field, std::string const& what) {
  throw InputError(Where(path, line, field, what));
}

bool Blank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// The lines of a text read whole, and the blank-separated words of each, as views into it:
// no copies and no allocation per line.
class Lines {
 public:
  explicit Lines(std::string_view text) : m_text(text) {}
  // The next line, false at the end of the text; `number` counts from 1.
  bool Next(std::string_view& line) {
    if (m_at >= m_text.size()) return false;
    char const* b = m_text.data() + m_at;
    void const* nl = std::memchr(b, '\n', m_text.size() - m_at);
    std::size_t len = nl ? static_cast<char const*>(nl) - b : m_text.size() - m_at;
    line = std::string_view(b, len);
    m_at += len + 1;
    ++m_number;
    return true;
  }
  long Number() const { return m_number; }
  std::string_view Rest() const {
    return m_at < m_text.size() ? m_text.substr(m_at) : std::string_view();
  }

 private:
  std::string_view m_text;
  std::size_t m_at = 0;
  long m_number = 0;
};

// `at` moved past the blanks of `line` there; false when the line ends first.
bool SkipBlanks(std::string_view line, std::size_t& at) {
  while (at < line.size() && Blank(line[at])) ++at;
  return at < line.size();
}

// The next word of `line` from `at` on (moved past it); empty at the end of the line.
std::string_view Word(std::string_view line, std::size_t& at) {
  std::size_t n = line.size();
  SkipBlanks(line, at);
  std::size_t b = at;
  while (at < n && !Blank(line[at])) ++at;
  return line.substr(b, at - b);
}

// A whole word as an integer; a leading '+' allowed, as strtol allows it. `rest` is what
// follows the digits (an OBJ corner's "/vt/vn").
enum class IntRead { eOk, eNotANumber, eTooLarge };
IntRead ReadInt(std::string_view word, long long& value, std::string_view& rest) {
  char const* b = word.data();
  char const* e = b + word.size();
  if (b != e && *b == '+' && e - b > 1 && b[1] != '-') ++b;
  std::from_chars_result r = std::from_chars(b, e, value);
  if (r.ec == std::errc::result_out_of_range) return IntRead::eTooLarge;
  if (r.ec != std::errc()) return IntRead::eNotANumber;
  rest = std::string_view(r.ptr, static_cast<std::size_t>(e - r.ptr));
  return IntRead::eOk;
}

std::string OutOfRange(std::string_view index, std::size_t vertices) {
  return "vertex index " + std::string(index) + " out of range (" + std::to_string(vertices) +
         " vertices)";
}

// A face of `n` corners (0-based vertex indices) into the mesh: a fan from its first corner.
// Fewer than three corners is a line or a point of the file, not part of a surface.
void AddFace(Mesh& mesh, std::int64_t const* corner, std::size_t n, std::size_t& fans,
             std::size_t& skipped) {
  if (n < 3) {
    ++skipped;
    return;
  }
  if (n > 3) ++fans;
  for (std::size_t k = 1; k + 1 < n; ++k)
    mesh.indices.insert(mesh.indices.end(), {corner[0], corner[k], corner[k + 1]});
}

// The vertices of OBJ text that come after `rest` (for a message that names them all).
std::size_t VertexLines(std::string_view rest) {
  Lines lines(rest);
  std::size_t n = 0;
  for (std::string_view l; lines.Next(l);) {
    std::size_t at = 0;
    n += Word(l, at) == "v";
  }
  return n;
}

// OBJ: "v" lines are the vertices, "f" lines the faces, "l" and "p" lines are counted as
// skipped, everything else (normals, texture coordinates, groups, materials, comments) is
// left alone. A corner is "v", "v/vt", "v//vn" or "v/vt/vn"; a negative v counts back from
// the vertices read so far, as the format says, and a positive one may name a vertex further
// down the file. The first fault, in file order, is thrown with its line and field.
//
// A large file is read in pieces at once, one a thread, cut at line ends: each piece reads
// its numbers and keeps its corners as written, and once every piece knows its count of
// vertices and lines the corners are resolved and checked, again a piece a thread. A piece
// stops at its first fault; the fault that is thrown is the first of the first piece that
// has one, which is the first of the file.
struct ObjFault {
  long line = 0;  // within the piece while reading, then in the file
  int field = 0;
  std::string what;
  bool needsCount = false;  // `what` ends in "(", the count of vertices to follow
};

struct ObjPiece {
  std::string_view text;
  std::vector<double> v;
  std::vector<long long> corners;  // as written
  struct Face {
    long line;             // within the piece
    std::size_t first, n;  // its corners
    std::int64_t known;    // the piece's vertices above it
    char kind;             // 'f', 'l' or 'p'
  };
  std::vector<Face> faces;
  std::size_t vertexLines = 0;  // every "v" line, those after a fault too
  std::size_t triangles = 0;    // of the faces read
  long lines = 0;
  std::optional<ObjFault> fault;
  // What the second pass found: the first range fault, the fans and skipped ones.
  std::size_t fans = 0, skipped = 0;
};

// The key of an OBJ line, when it is of one letter ("v", "f", "l", "p"), with `at` past it;
// false for the rest ("vn", "vt", "usemtl", comments, blank lines), which the readers pass
// over.
bool ObjKey(std::string_view line, std::size_t& at, char& key) {
  at = 0;
  if (!SkipBlanks(line, at) || (at + 1 < line.size() && !Blank(line[at + 1]))) return false;
  key = line[at++];
  return true;
}

// The coordinate at `at` of a "v" line (blanks before it skipped), moved past it. The number
// is read in place, and only what from_chars does not take whole ("+1", hexadecimal, a
// word that runs on) goes the way of ParseNumber: the same numbers and the same faults.
enum class CoordRead { eOk, eMissing, eBad };
CoordRead ReadCoord(std::string_view line, std::size_t& at, double& value, std::string_view& word) {
  if (!SkipBlanks(line, at)) return CoordRead::eMissing;
  std::size_t n = line.size();
  char const* b = line.data() + at;
  char const* e = line.data() + n;
  std::from_chars_result r = std::from_chars(b, e, value);
  if (r.ec == std::errc() && (r.ptr == e || Blank(*r.ptr)) && std::isfinite(value)) {
    at += static_cast<std::size_t>(r.ptr - b);
    return CoordRead::eOk;
  }
  word = Word(line, at);
  return ParseNumber(word, value) ? CoordRead::eOk : CoordRead::eBad;
}

// The vertex index of an OBJ corner at `at` ("12", "-3", "7/1/2"; blanks before it skipped),
// moved past the corner: digits read in place, anything else through ReadInt, whose results
// it gives. `word` is the corner, for a message.
IntRead ReadCorner(std::string_view line, std::size_t& at, long long& value,
                   std::string_view& word) {
  std::size_t n = line.size();
  std::size_t b = at;
  bool negative = b < n && line[b] == '-';
  std::size_t d = b + negative;
  // Up to 18 digits cannot overflow a long long; more go the long way.
  long long v = 0;
  std::size_t k = d;
  while (k < n && k - d < 18 && static_cast<unsigned char>(line[k] - '0') < 10)
    v = 10 * v + (line[k++] - '0');
  if (k > d && (k == n || Blank(line[k]) || line[k] == '/')) {
    while (k < n && !Blank(line[k])) ++k;  // "/vt/vn": not needed
    at = k;
    value = negative ? -v : v;
    return IntRead::eOk;
  }
  word = Word(line, at);
  std::string_view rest;
  IntRead r = ReadInt(word, value, rest);
  if (r == IntRead::eOk && !rest.empty() && rest[0] != '/') r = IntRead::eNotANumber;
  return r;
}

void ReadObjPiece(ObjPiece& piece) {
  // Room for a vertex or a triangle on every line: a count of the lines costs less than
  // arrays that grow (and are copied) on the way. Lines of many corners may still grow them.
  std::size_t lineCount =
      static_cast<std::size_t>(std::count(piece.text.begin(), piece.text.end(), '\n') + 1);
  piece.v.reserve(3 * lineCount);
  piece.corners.reserve(3 * lineCount);
  piece.faces.reserve(lineCount);
  Lines lines(piece.text);
  auto fail = [&](long line, int field, std::string what, bool needsCount, bool onVertex) {
    piece.fault = ObjFault{line, field, std::move(what), needsCount};
    piece.vertexLines = piece.v.size() / 3 + onVertex + VertexLines(lines.Rest());
  };
  for (std::string_view l; lines.Next(l);) {
    std::size_t at;
    char key;
    if (!ObjKey(l, at, key)) continue;
    long line = lines.Number();
    if (key == 'v') {
      double c[3];
      for (int k = 0; k < 3; ++k) {
        std::string_view w;
        CoordRead r = ReadCoord(l, at, c[k], w);
        if (r == CoordRead::eMissing)
          return fail(line, 0, "a vertex needs three coordinates", false, true);
        if (r == CoordRead::eBad)
          return fail(line, k + 1, "coordinate '" + std::string(w) + "' is not a finite number",
                      false, true);
      }
      piece.v.insert(piece.v.end(), {c[0], c[1], c[2]});
    } else if (key == 'f' || key == 'l' || key == 'p') {
      ObjPiece::Face face{line, piece.corners.size(), 0,
                          static_cast<std::int64_t>(piece.v.size() / 3), key};
      for (int field = 1;; ++field) {
        if (!SkipBlanks(l, at)) break;
        long long idx;
        std::string_view w;
        IntRead r = ReadCorner(l, at, idx, w);
        if (r == IntRead::eNotANumber)
          return fail(line, field, "'" + std::string(w) + "' is not a vertex index", false, false);
        if (r == IntRead::eTooLarge)
          return fail(line, field,
                      "vertex index " + std::string(w.substr(0, w.find('/'))) + " out of range (",
                      true, false);
        piece.corners.push_back(idx);
      }
      face.n = piece.corners.size() - face.first;
      if (face.kind == 'f' && face.n >= 3) piece.triangles += face.n - 2;
      piece.faces.push_back(face);
    }
  }
  piece.vertexLines = piece.v.size() / 3;
  piece.lines = lines.Number();
}

// The second pass over a piece: its corners as 0-based indices of the file's vertices, from
// `vertexBase` (the vertices of the pieces above), into the mesh's indices from `at`. False
// at the first corner outside the vertices, left in piece.fault (its line within the piece).
bool ResolveObjPiece(ObjPiece& piece, std::int64_t vertexBase, std::size_t total,
                     std::int64_t* at) {
  for (ObjPiece::Face const& f : piece.faces) {
    std::int64_t known = vertexBase + f.known;
    long long const* c = piece.corners.data() + f.first;
    std::int64_t face[3];
    for (std::size_t k = 0; k < f.n; ++k) {
      long long abs = c[k] < 0 ? known + c[k] + 1 : c[k];
      if (abs < 1 || static_cast<unsigned long long>(abs) > total) {
        piece.fault = ObjFault{f.line, static_cast<int>(k + 1),
                               "vertex index " + std::to_string(c[k]) + " out of range (", true};
        return false;
      }
      // A fan from the first corner: each corner past the second closes a triangle.
      if (f.kind != 'f') continue;
      if (k < 2) {
        face[k] = abs - 1;
        continue;
      }
      face[2] = abs - 1;
      *at++ = face[0], *at++ = face[1], *at++ = face[2];
      face[1] = face[2];
    }
    if (f.kind == 'f' && f.n < 3) ++piece.skipped;
    if (f.kind == 'f' && f.n > 3) ++piece.fans;
    if (f.kind == 'l') ++piece.skipped;
    if (f.kind == 'p') piece.skipped += f.n;
  }
  return true;
}

// The text cut at line ends into pieces of 128 kB at least (below that, handing a piece over
// costs more than it saves), four a part: the pool's threads come up one by one at the start
// of a run, and small pieces let those already up read more of the file.
std::vector<std::string_view> Pieces(std::string_view text) {
  std::size_t count = std::max<std::size_t>(1, std::min(4 * Threads(), text.size() >> 17));
  std::vector<std::string_view> pieces(count);
  for (std::size_t i = 0, from = 0; i < count; ++i) {
    std::size_t to = i + 1 == count ? text.size() : text.size() / count * (i + 1);
    if (to < text.size()) {
      std::size_t nl = text.find('\n', std::max(to, from));
      to = nl == std::string_view::npos ? text.size() : nl + 1;
    }
    pieces[i] = text.substr(from, to - from);
    from = to;
  }
  return pieces;
}

// The reader of every file, the faulty ones included: each fault named by its line and field.
void ReadObjNamingFaults(std::string const& path, std::string_view text, Mesh& mesh,
                         std::size_t& fans, std::size_t& skipped) {
  std::vector<std::string_view> cuts = Pieces(text);
  std::size_t count = cuts.size();
  std::vector<ObjPiece> pieces(count);
  for (std::size_t i = 0; i < count; ++i) pieces[i].text = cuts[i];
  // A piece's count of lines is needed below it only when it has no fault, and then it is the
  // count of its reader: every piece but the last ends with its last line's end.
  OnThreads(count, [&](std::size_t i) { ReadObjPiece(pieces[i]); });
  // Where each piece's vertices, triangles and lines start in the file's.
  std::vector<std::size_t> vertexBase(count + 1, 0), triangleBase(count + 1, 0);
  std::vector<long> lineBase(count + 1, 0);
  for (std::size_t i = 0; i < count; ++i) {
    vertexBase[i + 1] = vertexBase[i] + pieces[i].vertexLines;
    triangleBase[i + 1] = triangleBase[i] + pieces[i].triangles;
    lineBase[i + 1] = lineBase[i] + pieces[i].lines;
  }
  std::size_t total = vertexBase[count];
  mesh.vertices.resize(3 * total);
  mesh.indices.resize(3 * triangleBase[count]);
  OnThreads(count, [&](std::size_t i) {
    ObjPiece& p = pieces[i];
    std::copy(p.v.begin(), p.v.end(), mesh.vertices.begin() + 3 * vertexBase[i]);
    // A piece that stopped at a fault: the corners before it may still be the first fault.
    std::optional<ObjFault> read = std::move(p.fault);
    p.fault.reset();
    if (ResolveObjPiece(p, static_cast<std::int64_t>(vertexBase[i]), total,
                        mesh.indices.data() + 3 * triangleBase[i]))
      p.fault = std::move(read);
  });
  for (std::size_t i = 0; i < count; ++i) {
    ObjPiece const& p = pieces[i];
    fans += p.fans, skipped += p.skipped;
    if (!p.fault) continue;
    ObjFault const& f = *p.fault;
    Bad(path, lineBase[i] + f.line, f.field,
        f.needsCount ? f.what + std::to_string(total) + " vertices)" : f.what);
  }
}

// The quick reader of a sound file: a first pass counts each piece's vertices and triangles
// (the blank-separated words of its lines, no numbers read), so that a second reads every
// number straight into its place in the mesh, with corners counted back and the range of
// each index known. It gives up at the first thing it does not take (any fault of the file),
// and returns false, leaving the mesh to ReadObjNamingFaults, which names it.
struct ObjCount {
  std::size_t vertices = 0, triangles = 0;
};

ObjCount CountObjPiece(std::string_view text) {
  ObjCount count;
  Lines lines(text);
  for (std::string_view l; lines.Next(l);) {
    std::size_t at, n = l.size();
    char key;
    if (!ObjKey(l, at, key)) continue;
    if (key == 'v') {
      ++count.vertices;
    } else if (key == 'f') {
      std::size_t words = 0;
      while (SkipBlanks(l, at)) {
        ++words;
        while (at < n && !Blank(l[at])) ++at;
      }
      if (words >= 3) count.triangles += words - 2;
    }
  }
  return count;
}

struct ObjQuick {
  std::size_t fans = 0, skipped = 0;
  bool ok = true;
};

// Piece `text`, whose vertices are the file's from `vertexBase` and triangles from the one
// `tri` points at, of a file of `total` vertices.
ObjQuick ReadObjPieceInPlace(std::string_view text, std::size_t vertexBase, std::size_t total,
                             double* vertex, std::int64_t* tri, ObjCount const& expected) {
  ObjQuick out;
  Lines lines(text);
  std::size_t known = 0, triangles = 0;  // this piece's vertices and triangles so far
  std::vector<std::int64_t> corners;
  auto fail = [&] {
    out.ok = false;
    return out;
  };
  for (std::string_view l; lines.Next(l);) {
    std::size_t at;
    char key;
    if (!ObjKey(l, at, key)) continue;
    if (key == 'v') {
      if (known == expected.vertices) return fail();
      double* c = vertex + 3 * known;
      for (int k = 0; k < 3; ++k) {
        std::string_view w;
        if (ReadCoord(l, at, c[k], w) != CoordRead::eOk) return fail();
      }
      ++known;
    } else if (key == 'f' || key == 'l' || key == 'p') {
      corners.clear();
      for (;;) {
        if (!SkipBlanks(l, at)) break;
        long long idx;
        std::string_view w;
        if (ReadCorner(l, at, idx, w) != IntRead::eOk) return fail();
        long long abs = idx < 0 ? static_cast<long long>(vertexBase + known) + idx + 1 : idx;
        if (abs < 1 || static_cast<unsigned long long>(abs) > total) return fail();
        corners.push_back(abs - 1);
      }
      std::size_t m = corners.size();
      if (key == 'p') {
        out.skipped += m;
      } else if (key == 'l' || m < 3) {
        ++out.skipped;
      } else {
        if (m > 3) ++out.fans;
        if (triangles + (m - 2) > expected.triangles) return fail();
        for (std::size_t k = 1; k + 1 < m; ++k) {
          *tri++ = corners[0], *tri++ = corners[k], *tri++ = corners[k + 1];
        }
        triangles += m - 2;
      }
    }
  }
  out.ok = known == expected.vertices && triangles == expected.triangles;
  return out;
}

bool ReadObjQuick(std::string_view text, Mesh& mesh, std::size_t& fans, std::size_t& skipped) {
  std::vector<std::string_view> pieces = Pieces(text);
  std::size_t count = pieces.size();
  std::vector<ObjCount> counts(count);
  OnThreads(count, [&](std::size_t i) { counts[i] = CountObjPiece(pieces[i]); });
  std::vector<std::size_t> vertexBase(count + 1, 0), triangleBase(count + 1, 0);
  for (std::size_t i = 0; i < count; ++i) {
    vertexBase[i + 1] = vertexBase[i] + counts[i].vertices;
    triangleBase[i + 1] = triangleBase[i] + counts[i].triangles;
  }
  std::size_t total = vertexBase[count];
  mesh.vertices.resize(3 * total);
  mesh.indices.resize(3 * triangleBase[count]);
  std::vector<ObjQuick> read(count);
  OnThreads(count, [&](std::size_t i) {
    read[i] = ReadObjPieceInPlace(pieces[i], vertexBase[i], total,
                                  mesh.vertices.data() + 3 * vertexBase[i],
                                  mesh.indices.data() + 3 * triangleBase[i], counts[i]);
  });
  for (ObjQuick const& r : read) {
    if (!r.ok) {
      mesh.vertices.clear();
      mesh.indices.clear();
      return false;
    }
    fans += r.fans, skipped += r.skipped;
  }
  return true;
}

void ReadObj(std::string const& path, std::string_view text, Mesh& mesh, std::size_t& fans,
             std::size_t& skipped) {
  if (!ReadObjQuick(text, mesh, fans, skipped))
    ReadObjNamingFaults(path, text, mesh, fans, skipped);
}

// PLY: the header's elements, then for an ASCII file the records, one a line: the vertices'
// x, y and z (other properties passed over), the faces' vertex index lists, every other
// element's records passed over. Binary files are left to assimp.
struct PlyProperty {
  std::string name;
  bool list = false;
  bool real = false;  // of a floating type (float, double, ...)
};
struct PlyElement {
  std::string name;
  long long count = 0;
  std::vector<PlyProperty> props;
};
struct PlyHeader {
  std::string format;
  std::vector<PlyElement> elements;
  bool doubles = false;  // the vertices' x declared double
};

PlyHeader ReadPlyHeader(std::string const& path, Lines& lines) {
  PlyHeader h;
  std::string_view l;
  if (!lines.Next(l) || Lower(std::string(l.substr(0, l.find_last_not_of(" \t\r") + 1))) != "ply")
    Bad(path, 1, 0, "not a PLY file: the first line is not 'ply'");
  for (;;) {
    if (!lines.Next(l)) Bad(path, lines.Number(), 0, "the header has no end_header");
    std::size_t at = 0;
    std::string_view key = Word(l, at);
    if (key == "end_header") break;
    if (key == "format") {
      h.format = std::string(Word(l, at));
    } else if (key == "element") {
      PlyElement e;
      e.name = std::string(Word(l, at));
      std::string_view count = Word(l, at), rest;
      IntRead r = ReadInt(count, e.count, rest);
      if (r != IntRead::eOk || !rest.empty() || e.count < 0)
        Bad(path, lines.Number(), 3, "'" + std::string(count) + "' is not an element count");
      h.elements.push_back(std::move(e));
    } else if (key == "property") {
      if (h.elements.empty()) Bad(path, lines.Number(), 0, "a property before any element");
      PlyProperty p;
      std::string_view type = Word(l, at);
      if (type == "list") {
        p.list = true;
        Word(l, at), Word(l, at);  // the types of the count and of the items
      } else {
        p.real = type == "float" || type == "double" || type == "float32" || type == "float64";
      }
      p.name = std::string(Word(l, at));
      if (p.name.empty()) Bad(path, lines.Number(), 0, "a property without a name");
      PlyElement& e = h.elements.back();
      if (e.name == "vertex" && p.name == "x") h.doubles = type == "double" || type == "float64";
      e.props.push_back(std::move(p));
    }
    // comment, obj_info and anything else of the header: nothing to read.
  }
  if (h.format.empty()) Bad(path, lines.Number(), 0, "the header has no format line");
  return h;
}

void ReadPlyAscii(std::string const& path, PlyHeader const& h, Lines& lines, Mesh& mesh,
                  std::size_t& fans, std::size_t& skipped) {
  long long vertices = 0;
  for (PlyElement const& e : h.elements)
    if (e.name == "vertex") vertices = e.count;
  std::vector<std::int64_t> face;
  for (PlyElement const& e : h.elements) {
    bool isVertex = e.name == "vertex", isFace = e.name == "face";
    int xyz[3] = {-1, -1, -1};  // the properties that are x, y, z
    int corners = -1;           // the face's list of vertex indices
    for (std::size_t k = 0; k < e.props.size(); ++k) {
      std::string const& n = e.props[k].name;
      if (!e.props[k].list && n.size() == 1 && n[0] >= 'x' && n[0] <= 'z') xyz[n[0] - 'x'] = k;
      if (e.props[k].list && (n == "vertex_indices" || n == "vertex_index")) corners = k;
    }
    if (isFace && corners < 0) Bad(path, 0, 0, "the faces have no list of vertex indices");
    if (isVertex) mesh.vertices.reserve(3 * static_cast<std::size_t>(e.count));
    if (isFace) mesh.indices.reserve(3 * static_cast<std::size_t>(e.count));
    for (long long r = 0; r < e.count; ++r) {
      std::string_view l;
      if (!lines.Next(l))
        Bad(path, lines.Number(), 0,
            "the file ends inside its " + std::to_string(e.count) + " " + e.name + " records");
      if (!isVertex && !isFace) continue;
      long line = lines.Number();
      double c[3] = {0, 0, 0};
      face.clear();
      std::size_t at = 0;
      int field = 0;
      for (std::size_t k = 0; k < e.props.size(); ++k) {
        PlyProperty const& p = e.props[k];
        std::string_view w = Word(l, at);
        ++field;
        if (w.empty())
          Bad(path, line, 0,
              std::string("a ") + (isVertex ? "vertex" : "face") + " record is cut short");
        if (isVertex && !p.list && (int(k) == xyz[0] || int(k) == xyz[1] || int(k) == xyz[2])) {
          int axis = int(k) == xyz[0] ? 0 : int(k) == xyz[1] ? 1 : 2;
          if (!ParseNumber(w, c[axis]))
            Bad(path, line, field, "coordinate '" + std::string(w) + "' is not a finite number");
          continue;
        }
        if (!p.list) continue;
        long long n;
        std::string_view rest;
        if (ReadInt(w, n, rest) != IntRead::eOk || !rest.empty() || n < 0)
          Bad(path, line, field, "'" + std::string(w) + "' is not a count of items");
        for (long long i = 0; i < n; ++i) {
          w = Word(l, at);
          ++field;
          if (w.empty())
            Bad(path, line, 0,
                std::string("a ") + (isVertex ? "vertex" : "face") + " record is cut short");
          if (int(k) != corners || !isFace) continue;
          long long idx;
          IntRead ir = ReadInt(w, idx, rest);
          if (ir == IntRead::eNotANumber || (ir == IntRead::eOk && !rest.empty()))
            Bad(path, line, field, "'" + std::string(w) + "' is not a vertex index");
          if (ir == IntRead::eTooLarge || idx < 0 || idx >= vertices)
            Bad(path, line, field,
                OutOfRange(ir == IntRead::eOk ? std::to_string(idx) : std::string(w),
                           static_cast<std::size_t>(vertices)));
          face.push_back(idx);
        }
      }
      if (isVertex)
        mesh.vertices.insert(mesh.vertices.end(), {c[0], c[1], c[2]});
      else
        AddFace(mesh, face.data(), face.size(), fans, skipped);
    }
  }
  if (static_cast<long long>(mesh.vertices.size() / 3) != vertices)
    Bad(path, 0, 0, "the vertices are not where the header puts them");
}

void ReadPlyBinary(std::string const& path, PlyHeader const& h, Mesh& mesh, std::size_t& fans,
                   std::size_t& skipped) {
  // assimp is opened here, on the first binary file, not linked: loading it and the
  // libraries it needs costs every run of the command some 5 ms, more than the reading of
  // most text meshes. Its C interface is the stable one to look up.
  static void* const library = dlopen(ZUMBRA_ASSIMP_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (!library)
    Bad(path, 0, 0,
        std::string("binary PLY is read by assimp, which cannot be loaded: ") + dlerror());
  auto import = reinterpret_cast<decltype(&aiImportFile)>(dlsym(library, "aiImportFile"));
  auto release = reinterpret_cast<decltype(&aiReleaseImport)>(dlsym(library, "aiReleaseImport"));
  auto error = reinterpret_cast<decltype(&aiGetErrorString)>(dlsym(library, "aiGetErrorString"));
  if (!import || !release || !error)
    Bad(path, 0, 0, "binary PLY is read by assimp, whose library lacks its C interface");
  // Only the check of its own result: no joining, no triangulation, no reordering.
  std::unique_ptr<aiScene const, decltype(release)> scene(
      import(path.c_str(), aiProcess_ValidateDataStructure), release);
  if (!scene) Bad(path, 0, 0, error());
  std::vector<std::int64_t> face;
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
    aiMesh const* am = scene->mMeshes[m];
    std::int64_t first = static_cast<std::int64_t>(mesh.vertices.size() / 3);
    for (unsigned i = 0; i < am->mNumVertices; ++i) {
      aiVector3D const& p = am->mVertices[i];
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        Bad(path, 0, 0, "vertex " + std::to_string(i) + ": a coordinate is not a finite number");
      mesh.vertices.insert(mesh.vertices.end(), {p.x, p.y, p.z});
    }
    for (unsigned f = 0; f < am->mNumFaces; ++f) {
      aiFace const& af = am->mFaces[f];
      face.clear();
      for (unsigned k = 0; k < af.mNumIndices; ++k) face.push_back(first + af.mIndices[k]);
      AddFace(mesh, face.data(), face.size(), fans, skipped);
    }
  }
  if (h.doubles)
    mesh.notices.push_back(
        Where(path, 0, 0, "binary coordinates of double precision read in single precision"));
}

void ReadPly(std::string const& path, std::string_view text, Mesh& mesh, std::size_t& fans,
             std::size_t& skipped) {
  Lines lines(text);
  PlyHeader h = ReadPlyHeader(path, lines);
  if (h.format == "ascii")
    ReadPlyAscii(path, h, lines, mesh, fans, skipped);
  else if (h.format == "binary_little_endian" || h.format == "binary_big_endian")
    ReadPlyBinary(path, h, mesh, fans, skipped);
  else
    Bad(path, 0, 0, "not a PLY format: '" + h.format + "'");
}

}  // namespace

Mesh ReadMesh(std::string const& path, bool index) {
  WholeFile file(path);
  std::string_view text = file.Text();
  std::string ext = Lower(path.size() > 4 ? path.substr(path.size() - 4) : "");
  if (ext != ".obj" && ext != ".ply")
    Bad(path, 0, 0, "not a mesh file: the name ends in neither .obj nor .ply");
  Mesh mesh;
  std::size_t fans = 0, skipped = 0;
  if (ext == ".obj")
    ReadObj(path, text, mesh, fans, skipped);
  else
    ReadPly(path, text, mesh, fans, skipped);
  if (fans)
    mesh.notices.push_back(
        Where(path, 0, 0,
              std::to_string(fans) + " faces of more than three corners triangulated as fans"));
  if (skipped)
    mesh.notices.push_back(
        Where(path, 0, 0, std::to_string(skipped) + " lines and points skipped (not faces)"));
  if (mesh.indices.empty()) Bad(path, 0, 0, "no triangles");
  if (index) IndexMesh(mesh, path);
  return mesh;
}

void IndexMesh(Mesh& mesh, std::string const& path) {
  // Every coordinate was checked finite and every index in range by the reader: the tree
  // refuses nothing else.
  if (!mesh.tree.Set(mesh.vertices.size() / 3, mesh.vertices.data(), mesh.TriangleCount(),
                     mesh.indices.data()))
    Bad(path, 0, 0, "the triangles could not be indexed");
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
                     std::vector<Nearest>& out, Progress& progress,
                     std::function<void(std::size_t, std::size_t)> const& done) {
  out.assign(queries.size(), Nearest());
  Qz::BatchOptions options;
  options.m_dMaxDist = bound;
  // The rows [from, to), those of one kind to the batch together.
  auto answer = [&](std::size_t from, std::size_t to) {
    std::vector<std::size_t> rows;
    std::vector<double> in, dist, onMesh, onQuery;
    std::vector<std::int64_t> index;
    for (int kind = 0; kind < 2; ++kind) {
      rows.clear();
      for (std::size_t i = from; i < to; ++i)
        if (queries[i].isSegment == (kind == 1)) rows.push_back(i);
      std::size_t n = rows.size(), width = kind ? 6 : 3;
      if (n == 0) continue;
      in.clear();
      for (std::size_t i : rows) {
        Query const& q = queries[i];
        in.insert(in.end(), {q.a.x, q.a.y, q.a.z});
        if (kind) in.insert(in.end(), {q.b.x, q.b.y, q.b.z});
      }
      dist.resize(n), index.resize(n), onMesh.resize(3 * n), onQuery.resize(3 * n);
      bool ok = kind ? Qz::BatchNearestSegment(mesh.tree, n, in.data(), dist.data(), index.data(),
                                               onMesh.data(), onQuery.data(), options)
                     : Qz::BatchNearestPoint(mesh.tree, n, in.data(), dist.data(), index.data(),
                                             onMesh.data(), options);
      if (!ok) return false;
      for (std::size_t r = 0; r < n; ++r) {
        Nearest& best = out[rows[r]];
        if (index[r] < 0) continue;
        best.distance = dist[r];
        best.triangle = index[r];
        best.onMesh = Qz::SMat(onMesh[3 * r], onMesh[3 * r + 1], onMesh[3 * r + 2]);
        best.onQuery = kind ? Qz::SMat(onQuery[3 * r], onQuery[3 * r + 1], onQuery[3 * r + 2])
                            : Qz::SMat(in[width * r], in[width * r + 1], in[width * r + 2]);
      }
    }
    return true;
  };
  constexpr char const* kRefused = "the batch queries refused the mesh or the rows";
  std::size_t const n = queries.size();
  if (progress.Enabled()) {
    constexpr std::size_t kBlock = 1024;
    for (std::size_t from = 0; from < n; from += kBlock) {
      std::size_t to = std::min(n, from + kBlock);
      if (!answer(from, to)) throw InputError(kRefused);
      progress.Step(to);
      if (done) done(from, to);
    }
    return;
  }
  // A block a part of the command's work: each block's batch call spreads its rows over the
  // whole pool, and a thread that waits for the rest of its block answers or prints another's.
  std::size_t blocks = std::max<std::size_t>(1, std::min(Threads(), n / 512));
  std::atomic<bool> refused{false};
  OnThreads(blocks, [&](std::size_t b) {
    std::size_t from = n * b / blocks, to = n * (b + 1) / blocks;
    if (!answer(from, to)) {
      refused = true;
      return;
    }
    if (done) done(from, to);
  });
  if (refused) throw InputError(kRefused);
}

std::vector<Hit> Pierced(Mesh const& mesh, Qz::Segment& s) {
  std::vector<Hit> hits;
  Qz::SMat ends[2] = {s.origin, s.GetQ()};
  Box sb = BoxOf(ends, 2);
  for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
    Qz::Triangle3D const tri = mesh.Triangle(t);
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
