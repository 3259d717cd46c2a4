// The recording viewer's output as a Wavefront OBJ text: a named object per section, its
// points in global coordinates (with their colours when every point has one), and its index
// strips as lines and points (closed outlines as faces when asked), so that common 3D tools
// open what a dump drew.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include <zumbra/suite/planix/recordingviewer.h>
#include "suite/planix/recording_elements.h"

namespace Qz {

namespace {

using Vec3 = RecordingSection::Vec3;

void AppendF(std::string& out, char const* fmt, double a, double b, double c) {
  char buf[96];
  std::snprintf(buf, sizeof buf, fmt, a, b, c);
  out += buf;
}
}  // namespace

std::string RecordingViewer::ToObj(bool outlinesAsFaces) const {
  std::string out = "# sections recorded by the debug viewer\n";
  std::vector<std::string> names;
  std::vector<std::size_t> nameOf;
  internal::SectionNames(m_sections, names, nameOf);
  std::size_t base = 1;
  for (std::size_t k = 0; k < m_sections.size(); ++k) {
    RecordingSection const& s = *m_sections[k];
    out += "o " + names[nameOf[k]] + "\n";
    auto const& pts = s.Points();
    bool perPoint = !pts.empty() && s.Colors().size() == pts.size();
    // For 3D tools every vertex has the colour of its section's name: readers that take the
    // colours as columns want the same count on every line.
    std::array<int, 3> c = internal::PaletteColor(nameOf[k]);
    for (std::size_t i = 0; i < pts.size(); ++i) {
      Vec3 g = s.ToGlobal(pts[i]);
      AppendF(out, "v %.17g %.17g %.17g", g[0], g[1], g[2]);
      if (outlinesAsFaces)
        AppendF(out, " %.17g %.17g %.17g", c[0] / 255.0, c[1] / 255.0, c[2] / 255.0);
      else if (perPoint)
        AppendF(out, " %.17g %.17g %.17g", s.Colors()[i][0], s.Colors()[i][1], s.Colors()[i][2]);
      out += "\n";
    }
    for (internal::RecordedElement const& e : internal::SectionElements(s, outlinesAsFaces)) {
      out += e.kind == internal::RecordedElement::eOutline ? "f"
             : e.kind == internal::RecordedElement::eLine  ? "l"
                                                           : "p";
      for (std::size_t i : e.points) out.append(" ").append(std::to_string(base + i));
      out += "\n";
    }
    base += pts.size();
  }
  return out;
}

bool RecordingViewer::WriteObj(char const* path, bool outlinesAsFaces) const {
  return internal::WriteWhole(path, ToObj(outlinesAsFaces));
}

}  // namespace Qz
