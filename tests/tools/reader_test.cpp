// The command's own OBJ reader against tinyobjloader's, on files that use what the format
// allows: groups, materials, texture and normal indices, corners counted back, faces of many
// corners, lines and points, blanks and CRLF line ends. Both must give the same triangles in
// the same order; the coordinates agree to tinyobjloader's rounding (it reads decimals less
// exactly than ours, which is why the command does not use it).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/testing.h"
#include "scratch.h"
#include "mesh.h"

#ifdef ZUMBRA_TEST_TINYOBJ
#include <tiny_obj_loader.h>
#endif

namespace fs = std::filesystem;

namespace {

#ifdef ZUMBRA_TEST_TINYOBJ
// tinyobjloader's faces, fanned from their first corner as the command fans them.
std::vector<Qz::Triangle3D> TinyObj(std::string const& path) {
  tinyobj::ObjReader reader;
  tinyobj::ObjReaderConfig config;
  config.triangulate = false;
  config.vertex_color = false;
  EXPECT_TRUE(reader.ParseFromFile(path, config)) << reader.Error();
  auto const& v = reader.GetAttrib().vertices;
  auto at = [&](int i) { return Qz::SMat(v[3 * i], v[3 * i + 1], v[3 * i + 2]); };
  std::vector<Qz::Triangle3D> out;
  for (tinyobj::shape_t const& shape : reader.GetShapes()) {
    std::size_t first = 0;
    for (unsigned char n : shape.mesh.num_face_vertices) {
      for (std::size_t k = 1; k + 1 < n; ++k)
        out.emplace_back(at(shape.mesh.indices[first].vertex_index),
                         at(shape.mesh.indices[first + k].vertex_index),
                         at(shape.mesh.indices[first + k + 1].vertex_index));
      first += n;
    }
  }
  return out;
}
#endif

}  // namespace

TEST(ObjReader, AgreesWithTinyObjLoader) {
#ifndef ZUMBRA_TEST_TINYOBJ
  GTEST_SKIP() << "tinyobjloader (Debian's libtinyobjloader-dev) not found";
#else
  fs::path dir = ToolTest::Scratch("zumbra_reader");
  fs::create_directories(dir);
  QzTest::Rng rng(2323);
  std::string random;
  {
    // Random vertices of 17 digits and faces of 3 to 6 corners, some counted back.
    std::ostringstream o;
    o.precision(17);
    for (int i = 0; i < 300; ++i)
      o << "v " << rng.U(-1e3, 1e3) << " " << rng.U(-1, 1) << " " << rng.U(-1e-6, 1e-6) << "\n";
    for (int i = 0; i < 200; ++i) {
      int n = 3 + static_cast<int>(rng.U(0, 3.99));
      o << "f";
      for (int k = 0; k < n; ++k) {
        int idx = 1 + static_cast<int>(rng.U(0, 299.99));
        o << " " << (rng.Coin() ? idx : idx - 301);
      }
      o << "\n";
    }
    random = o.str();
  }
  struct Case {
    char const* why;
    std::string text;
  };
  const Case cases[] = {
      {"groups, materials, normals and texture coordinates",
       "mtllib none.mtl\no part\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\n"
       "vn 0 0 1\ng top\nusemtl red\nf 1/1/1 2/2/1 3/3/1\ns off\ng side\nusemtl blue\n"
       "f 1//1 3//1 4//1\n# a comment\nf 4/1 3/2 2/3 1/1\n"},
      {"corners counted back, a pentagon, lines and points",
       "v 0 0 0\nv 2 0 0\nv 2 2 0\nf -3 -2 -1\nv 0 2 1\nv -1 1 0.5\nf 1 2 3 4 5\n"
       "l 1 2 3\np 4 5\nf -1 -2 -5\n"},
      {"blanks, tabs and CRLF",
       "v\t0.1  0.2\t0.3\r\nv 1e-3 -2.5E+2 7\r\n  v 3 3 3\r\n\r\nf 1 2 3\r\nf\t3 2 1 \r\n"},
      {"random faces of many corners", random},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.why);
    fs::path p = dir / "m.obj";
    std::ofstream(p, std::ios::binary) << c.text;
    zcli::Mesh mesh = zcli::ReadMesh(p.string());
    std::vector<Qz::Triangle3D> want = TinyObj(p.string());
    ASSERT_EQ(mesh.TriangleCount(), want.size());
    for (std::size_t t = 0; t < want.size(); ++t)
      for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(QzTest::NearRel(mesh.Corner(t, k), want[t].m_pt[k], 1e-15))
            << "triangle " << t << " corner " << k;
  }
  fs::remove_all(dir);
#endif
}

// The forms that the reader's quick paths hand on to the general ones: signs, hexadecimal,
// long runs of digits, corners with their texture and normal indices, and what follows a
// coordinate or an index that is no part of it. The same numbers as strtod and strtoll read,
// and the same faults.
TEST(ObjReader, ReadsEveryFormOfNumberAsTheGeneralParsersDo) {
  fs::path dir = ToolTest::Scratch("zumbra_reader_forms");
  fs::create_directories(dir);
  fs::path p = dir / "m.obj";
  std::string const tail = "v 0 1 0\nv 0 0 1\n";
  struct Case {
    char const* why;
    std::string text;
    double x;                // the first vertex's x, read back exactly
    std::int64_t corner[3];  // the first triangle
  };
  const Case good[] = {
      {"a leading plus", "v +1.5 0 0\n" + tail + "f +1 +2 +3\n", 1.5, {0, 1, 2}},
      {"hexadecimal", "v 0x1.8p1 0 0\n" + tail + "f 1 2 3\n", 3, {0, 1, 2}},
      {"17 digits", "v 0.10000000000000001 0 0\n" + tail + "f 1 2 3\n", 0.1, {0, 1, 2}},
      {"leading zeros past 18 digits",
       "v -0 0 0\n" + tail + "f 0000000000000000000003 2 1\n",
       -0.0,
       {2, 1, 0}},
      {"texture and normal indices", "v 2 0 0\n" + tail + "f 3/1/1 1//2 2/7/\n", 2, {2, 0, 1}},
      {"counted back after a comment", "v 4 0 0 1\n" + tail + "# c\nf -3/1 -2 -1\n", 4, {0, 1, 2}},
  };
  for (Case const& c : good) {
    SCOPED_TRACE(c.why);
    std::ofstream(p, std::ios::binary) << c.text;
    zcli::Mesh mesh = zcli::ReadMesh(p.string(), false);
    ASSERT_EQ(mesh.TriangleCount(), 1u);
    EXPECT_EQ(mesh.vertices[0], c.x);
    EXPECT_EQ(std::signbit(mesh.vertices[0]), std::signbit(c.x));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(mesh.indices[k], c.corner[k]) << "corner " << k;
  }
  const std::pair<std::string, std::string> bad[] = {
      {"v 1 0 0x\n" + tail + "f 1 2 3\n",
       "m.obj:1: field 3: coordinate '0x' is not a finite number"},
      {"v 1 0 1e999\n" + tail + "f 1 2 3\n",
       "m.obj:1: field 3: coordinate '1e999' is not a finite number"},
      {"v 1 0 inf\n" + tail + "f 1 2 3\n",
       "m.obj:1: field 3: coordinate 'inf' is not a finite number"},
      {"v 1 0 0\n" + tail + "f 1 2 3x\n", "m.obj:4: field 3: '3x' is not a vertex index"},
      {"v 1 0 0\n" + tail + "f 1 - 3\n", "m.obj:4: field 2: '-' is not a vertex index"},
      {"v 1 0 0\n" + tail + "f 1 2 /3\n", "m.obj:4: field 3: '/3' is not a vertex index"},
      {"v 1 0 0\n" + tail + "f 1 2 123456789012345678901/2\n",
       "m.obj:4: field 3: vertex index 123456789012345678901 out of range (3 vertices)"},
      {"v 1 0 0\n" + tail + "f 1 2 1234567890123456789\n",
       "m.obj:4: field 3: vertex index 1234567890123456789 out of range (3 vertices)"},
  };
  for (auto const& [text, message] : bad) {
    SCOPED_TRACE(text);
    std::ofstream(p, std::ios::binary) << text;
    try {
      zcli::ReadMesh(p.string(), false);
      ADD_FAILURE() << "no fault";
    } catch (zcli::InputError const& e) {
      std::string what = e.what();
      EXPECT_EQ(what.substr(what.size() - std::min(what.size(), message.size())), message);
    }
  }
  fs::remove_all(dir);
}

// A mesh file cut shorter by another program while it is mapped: the pages it lost fault, and
// the run must end as on an unreadable file, naming it, with exit code 1, not on the signal.
// A second file opened while one is mapped is read instead, and stays whole.
TEST(WholeFileDeathTest, FileCutShortWhileMappedEndsTheRunNamingIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string const path = ToolTest::Scratch("cut.obj").string();
  std::string const other = ToolTest::Scratch("other.obj").string();
  std::string const text(1 << 16, 'v');
  std::ofstream(path) << text;
  std::ofstream(other) << "v 0 0 0\n";
  {
    zcli::WholeFile first(path);
    zcli::WholeFile second(other);
    EXPECT_EQ(second.Text(), "v 0 0 0\n");
  }
  EXPECT_EXIT(
      {
        zcli::WholeFile file(path);
        std::filesystem::resize_file(path, 0);
        std::size_t sum = 0;
        for (char c : file.Text()) sum += static_cast<unsigned char>(c);
        std::fprintf(stderr, "read %zu\n", sum);
      },
      ::testing::ExitedWithCode(1), "cut.obj: the file changed while it was read");
  // Unmapped again: a bus error elsewhere is no longer taken for the file's.
  std::ofstream(path) << text;
  zcli::WholeFile again(path);
  EXPECT_EQ(again.Text().size(), text.size());
}
