// The recording viewer's output as a Wavefront OBJ text: a named object per section, its
// points in global coordinates (with their colours when every point has one), and its index
// strips as lines and points, so that common 3D tools open what a dump drew.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <zumbra/suite/planix/recordingviewer.h>

namespace Qz {

namespace {

using Vec3 = RecordingSection::Vec3;

void AppendF(std::string& out, const char* fmt, double a, double b, double c) {
  char buf[96];
  std::snprintf(buf, sizeof buf, fmt, a, b, c);
  out += buf;
}
}  // namespace

std::string RecordingViewer::ToObj() const {
  std::string out = "# sections recorded by the debug viewer\n";
  std::size_t base = 1;
  for (std::size_t k = 0; k < m_sections.size(); ++k) {
    RecordingSection const& s = *m_sections[k];
    std::string name = s.Name();
    for (char& c : name)
      if (c == '\n' || c == '\r') c = ' ';
    if (name.empty()) name = "section" + std::to_string(k);
    out += "o " + name + "\n";
    auto const& pts = s.Points();
    bool perPoint = !pts.empty() && s.Colors().size() == pts.size();
    for (std::size_t i = 0; i < pts.size(); ++i) {
      Vec3 g = s.ToGlobal(pts[i]);
      AppendF(out, "v %.17g %.17g %.17g", g[0], g[1], g[2]);
      if (perPoint)
        AppendF(out, " %.17g %.17g %.17g", s.Colors()[i][0], s.Colors()[i][1], s.Colors()[i][2]);
      out += "\n";
    }
    std::size_t n = pts.size();
    auto emit = [&](std::vector<std::size_t> const& strip) {
      if (strip.empty()) return;
      out += strip.size() == 1 ? "p" : "l";
      for (std::size_t i : strip) out.append(" ").append(std::to_string(base + i));
      out += "\n";
    };
    std::vector<std::size_t> strip;
    if (!s.Indices().empty()) {
      for (LONG idx : s.Indices()) {
        if (idx < 0) {
          emit(strip);
          strip.clear();
        } else if (static_cast<std::size_t>(idx) < n) {
          strip.push_back(static_cast<std::size_t>(idx));
        }
      }
      emit(strip);
    } else if (n > 0) {
      for (std::size_t i = 0; i < n; ++i) strip.push_back(i);
      if (s.Kind() == kSectionPoints || n == 1) {
        out += "p";
        for (std::size_t i : strip) out.append(" ").append(std::to_string(base + i));
        out += "\n";
      } else {
        emit(strip);
      }
    }
    base += n;
  }
  return out;
}

bool RecordingViewer::WriteObj(const char* path) const {
  if (!path) return false;
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  std::string text = ToObj();
  f.write(text.data(), static_cast<std::streamsize>(text.size()));
  f.close();
  return !f.fail();
}

}  // namespace Qz
