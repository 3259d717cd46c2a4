// The recording viewer's writers: closed outlines become faces, polylines lines, each name one
// colour, the SVG's projection places a point where its dot is drawn, and a file is written
// whole or not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include <zumbra/suite/planix/planix.h>

using namespace Qz;

namespace {

// A section made through the interfaces, as a dump makes one.
void Section(LONG kind, char const* name, std::vector<std::array<double, 3>> const& pts,
             std::vector<LONG> const& indices) {
  ISection* s = nullptr;
  ASSERT_EQ(theStatePlanix.GetGenerator()->CreateObject(kind, &s), S_OK);
  void* p = nullptr;
  ASSERT_EQ(s->QueryInterface(IID_IPointSet, &p), S_OK);
  auto* set = static_cast<IPointSet*>(p);
  for (std::size_t i = 0; i < pts.size(); ++i)
    set->SetPoint(static_cast<LONG>(i), pts[i][0], pts[i][1], pts[i][2]);
  set->Release();
  ASSERT_EQ(s->QueryInterface(IID_IIndexList, &p), S_OK);
  auto* idx = static_cast<IIndexList*>(p);
  for (LONG i : indices) idx->Append(i);
  idx->Release();
  s->SetName(name);
  s->Release();
}

// A triangle outline, a figure of eight (closed, but through a corner twice), a segment under
// the triangle's name, and a point.
void Scene() {
  Section(kSectionLines, "mesh", {{0, 0, 0}, {4, 0, 0}, {0, 2, 0}}, {0, 1, 2, 0});
  Section(kSectionLines, "eight", {{0, 0, 1}, {1, 1, 1}, {1, 0, 1}, {0, 1, 1}},
          {0, 1, 2, 0, 3, 1, 0});
  Section(kSectionLines, "mesh", {{0, 0, 5}, {1, 2, 5}}, {});
  Section(kSectionPoints, "query <1>", {{2, 1, 3}}, {});
}

std::vector<std::string> Lines(std::string const& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::vector<std::string> Starting(std::string const& text, std::string const& tags) {
  std::vector<std::string> out;
  for (auto const& l : Lines(text))
    if (!l.empty() && tags.find(l[0]) != std::string::npos && l[1] == ' ') out.push_back(l);
  return out;
}

}  // namespace

TEST(RecordingViewerWriters, ObjWritesClosedOutlinesAsFacesOnlyWhenAsked) {
  RecordingViewer viewer;
  Scene();
  EXPECT_EQ(Starting(viewer.ToObj(true), "flp"),
            (std::vector<std::string>{"f 1 2 3", "l 4 5 6 4 7 5 4", "l 8 9", "p 10"}));
  EXPECT_EQ(Starting(viewer.ToObj(), "flp")[0], "l 1 2 3 1");
}

TEST(RecordingViewerWriters, PlyHoldsEveryPointAndAFacePerOutlineOrPiece) {
  RecordingViewer viewer;
  Scene();
  std::vector<std::string> lines = Lines(viewer.ToPly());
  auto end = std::find(lines.begin(), lines.end(), "end_header");
  ASSERT_NE(end, lines.end());
  std::vector<std::string> header(lines.begin(), end), body(end + 1, lines.end());
  EXPECT_NE(std::find(header.begin(), header.end(), "element vertex 10"), header.end());
  // One triangle face, six pieces of the figure of eight, one of the segment.
  EXPECT_NE(std::find(header.begin(), header.end(), "element face 8"), header.end());
  EXPECT_NE(std::find(header.begin(), header.end(), "comment section 3 first 9 count 1 query <1>"),
            header.end());
  ASSERT_EQ(body.size(), 18u);
  EXPECT_EQ(body[10], "3 0 1 2");
  EXPECT_EQ(body[11], "2 3 4");
  EXPECT_EQ(body[17], "2 7 8");
  // Colour by name: both "mesh" sections share one, the others differ from it.
  auto rgb = [&](std::size_t i) {
    std::istringstream in(body[i]);
    double x, y, z;
    int r, g, b;
    in >> x >> y >> z >> r >> g >> b;
    return std::array<int, 3>{r, g, b};
  };
  EXPECT_EQ(rgb(0), rgb(7));
  EXPECT_NE(rgb(0), rgb(3));
  EXPECT_NE(rgb(0), rgb(9));
}

TEST(RecordingViewerWriters, SvgPlacesPointsByItsStatedProjection) {
  RecordingViewer viewer;
  Scene();
  RecordingViewer::SvgView view;  // looking down the z axis
  std::string svg = viewer.ToSvg(view);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(svg, m,
                                std::regex("data-u=\"(\\S+) (\\S+) (\\S+)\" data-v=\"(\\S+) (\\S+) "
                                           "(\\S+)\"\\s+data-scale=\"(\\S+)\" data-origin=\"(\\S+) "
                                           "(\\S+)\"")));
  double u[3] = {std::stod(m[1]), std::stod(m[2]), std::stod(m[3])};
  double v[3] = {std::stod(m[4]), std::stod(m[5]), std::stod(m[6])};
  double s = std::stod(m[7]), ox = std::stod(m[8]), oy = std::stod(m[9]);
  EXPECT_DOUBLE_EQ(u[0], 1);  // x to the right, y up
  EXPECT_DOUBLE_EQ(v[1], 1);
  ASSERT_TRUE(std::regex_search(svg, m, std::regex("<circle cx=\"(\\S+)\" cy=\"(\\S+)\"")));
  EXPECT_NEAR(std::stod(m[1]), s * 2 + ox, 1e-3);
  EXPECT_NEAR(std::stod(m[2]), oy - s * 1, 1e-3);
  // Every drawn point fits the picture.
  for (double x : {0.0, 4.0}) EXPECT_LE(s * x + ox, 800 - 180);
  EXPECT_EQ(std::regex_search(svg, std::regex("<polygon")), true);
  EXPECT_NE(svg.find(">query &lt;1&gt;</text>"), std::string::npos);
  // The legend names each name once.
  EXPECT_EQ(svg.find(">mesh</text>"), svg.rfind(">mesh</text>"));

  // A side view: the vertical of the picture is z, and the picture stays finite for a view
  // straight along its own up vector.
  view.direction[0] = 0, view.direction[1] = 1, view.direction[2] = 0;
  view.up[0] = 0, view.up[1] = 1, view.up[2] = 0;
  svg = viewer.ToSvg(view);
  EXPECT_EQ(svg.find("nan"), std::string::npos);
  EXPECT_EQ(svg.find("inf"), std::string::npos);
}

TEST(RecordingViewerWriters, FilesAreWrittenWholeOrNotAtAll) {
  RecordingViewer viewer;
  Scene();
  namespace fs = std::filesystem;
  fs::path dir = fs::path(::testing::TempDir()) / "viewer_writers";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path ply = dir / "scene.ply";
  { std::ofstream(ply) << "old"; }
  ASSERT_TRUE(viewer.WritePly(ply.c_str()));
  std::ifstream in(ply);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), viewer.ToPly());
  EXPECT_TRUE(viewer.WriteSvg((dir / "scene.svg").c_str(), {}));
  EXPECT_TRUE(viewer.WriteObj((dir / "scene.obj").c_str(), true));
  EXPECT_FALSE(viewer.WritePly((dir / "missing" / "x.ply").c_str()));
  // Nothing but the three files: no temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
  fs::remove_all(dir);
}
