// The recording viewer's output as an ASCII PLY text: the points of every section as
// coloured vertices, closed outlines as faces and polyline pieces as two-corner faces, the
// form in which PLY readers that know no edge element take a line.
#include <cstdio>
#include <string>
#include <vector>

#include <zumbra/suite/planix/recordingviewer.h>
#include "suite/planix/recording_elements.h"

namespace Qz {

std::string RecordingViewer::ToPly() const {
  std::vector<std::string> names;
  std::vector<std::size_t> nameOf;
  internal::SectionNames(m_sections, names, nameOf);

  std::string comments, vertices, faces;
  std::size_t nVertices = 0, nFaces = 0;
  char buf[160];
  for (std::size_t k = 0; k < m_sections.size(); ++k) {
    RecordingSection const& s = *m_sections[k];
    auto const& pts = s.Points();
    std::snprintf(buf, sizeof buf, "comment section %zu first %zu count %zu ", k, nVertices,
                  pts.size());
    comments += buf + names[nameOf[k]] + "\n";
    std::array<int, 3> c = internal::PaletteColor(nameOf[k]);
    for (auto const& p : pts) {
      RecordingSection::Vec3 g = s.ToGlobal(p);
      std::snprintf(buf, sizeof buf, "%.17g %.17g %.17g %d %d %d\n", g[0], g[1], g[2], c[0], c[1],
                    c[2]);
      vertices += buf;
    }
    for (internal::RecordedElement const& e : internal::SectionElements(s, true)) {
      // The corner count of a face is one byte in the header's list type: a longer outline
      // goes out as its pieces.
      if (e.kind == internal::RecordedElement::eOutline && e.points.size() <= 255) {
        faces += std::to_string(e.points.size());
        for (std::size_t i : e.points) faces += " " + std::to_string(nVertices + i);
        faces += "\n";
        ++nFaces;
      } else if (e.kind != internal::RecordedElement::ePoints) {
        bool closed = e.kind == internal::RecordedElement::eOutline;
        std::size_t m = e.points.size();
        for (std::size_t j = 0; j + 1 < m + (closed ? 1 : 0); ++j) {
          faces += "2 " + std::to_string(nVertices + e.points[j]) + " " +
                   std::to_string(nVertices + e.points[(j + 1) % m]) + "\n";
          ++nFaces;
        }
      }
    }
    nVertices += pts.size();
  }
  std::string out = "ply\nformat ascii 1.0\ncomment sections recorded by the debug viewer\n";
  out += comments;
  out += "element vertex " + std::to_string(nVertices) + "\n";
  out += "property double x\nproperty double y\nproperty double z\n";
  out += "property uchar red\nproperty uchar green\nproperty uchar blue\n";
  out += "element face " + std::to_string(nFaces) + "\n";
  out += "property list uchar int vertex_indices\nend_header\n";
  return out + vertices + faces;
}

bool RecordingViewer::WritePly(char const* path) const {
  return internal::WriteWhole(path, ToPly());
}

}  // namespace Qz
