// The recording viewer's output as an SVG picture: an orthographic projection of every
// section, in the colour of its name, with a legend, so that a browser shows what a dump
// drew without a 3D tool.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <zumbra/suite/constants.h>
#include <zumbra/suite/planix/recordingviewer.h>
#include "suite/planix/recording_elements.h"

namespace Qz {

namespace {

using Vec3 = RecordingSection::Vec3;

double Dot(Vec3 const& a, Vec3 const& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec3 Cross(Vec3 const& a, Vec3 const& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
bool Unit(Vec3& a) {
  double n = std::sqrt(Dot(a, a));
  if (!(n > kTol) || !std::isfinite(n)) return false;
  for (double& c : a) c /= n;
  return true;
}
bool Finite(Vec3 const& a) {
  return std::isfinite(a[0]) && std::isfinite(a[1]) && std::isfinite(a[2]);
}

std::string Escaped(std::string const& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Rgb(std::array<int, 3> const& c) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "rgb(%d,%d,%d)", c[0], c[1], c[2]);
  return buf;
}

// The picture's axes for a view: u to the right, v up, both orthogonal to the direction.
void ViewAxes(RecordingViewer::SvgView const& view, Vec3& u, Vec3& v) {
  Vec3 d{view.direction[0], view.direction[1], view.direction[2]};
  if (!Unit(d)) d = {0, 0, -1};
  Vec3 up{view.up[0], view.up[1], view.up[2]};
  double along = Dot(up, d);
  Vec3 w{up[0] - along * d[0], up[1] - along * d[1], up[2] - along * d[2]};
  if (!Finite(w) || !Unit(w)) {
    // The axis least along the direction always leaves a usable vertical.
    int k = 0;
    for (int i = 1; i < 3; ++i)
      if (std::fabs(d[i]) < std::fabs(d[k])) k = i;
    Vec3 e{0, 0, 0};
    e[k] = 1;
    along = Dot(e, d);
    w = {e[0] - along * d[0], e[1] - along * d[1], e[2] - along * d[2]};
    Unit(w);
  }
  v = w;
  u = Cross(d, v);
}

}  // namespace

std::string RecordingViewer::ToSvg(SvgView const& view) const {
  constexpr double kMargin = 20;
  constexpr double kLegendWidth = 180;
  constexpr double kLegendRow = 18;
  double width = std::max(view.width, 200);
  double height = std::max(view.height, 150);

  Vec3 u, v;
  ViewAxes(view, u, v);
  std::vector<std::string> names;
  std::vector<std::size_t> nameOf;
  internal::SectionNames(m_sections, names, nameOf);

  // Every drawn point projected once; the box of those that are finite sets the scale.
  struct Projected {
    std::vector<double> x, y;
    std::vector<bool> ok;
  };
  std::vector<Projected> proj(m_sections.size());
  double lo[2] = {0, 0}, hi[2] = {0, 0};
  bool any = false;
  for (std::size_t k = 0; k < m_sections.size(); ++k) {
    RecordingSection const& s = *m_sections[k];
    for (Vec3 const& p : s.Points()) {
      Vec3 g = s.ToGlobal(p);
      bool ok = Finite(g);
      double a = ok ? Dot(g, u) : 0, b = ok ? Dot(g, v) : 0;
      ok = ok && std::isfinite(a) && std::isfinite(b);
      proj[k].x.push_back(a);
      proj[k].y.push_back(b);
      proj[k].ok.push_back(ok);
      if (!ok) continue;
      if (!any) {
        lo[0] = hi[0] = a;
        lo[1] = hi[1] = b;
        any = true;
      }
      lo[0] = std::min(lo[0], a), hi[0] = std::max(hi[0], a);
      lo[1] = std::min(lo[1], b), hi[1] = std::max(hi[1], b);
    }
  }
  double areaW = width - kLegendWidth - 2 * kMargin, areaH = height - 2 * kMargin;
  double spanX = hi[0] - lo[0], spanY = hi[1] - lo[1];
  double scale = 1;
  if (spanX > 0 || spanY > 0)
    scale = std::min(spanX > 0 ? areaW / spanX : 1e300, spanY > 0 ? areaH / spanY : 1e300);
  if (!std::isfinite(scale) || !(scale > 0)) scale = 1;
  // The box centred in the drawing area: picture X = scale a + ox, Y = oy - scale b.
  double ox = kMargin + areaW / 2 - scale * (lo[0] + hi[0]) / 2;
  double oy = kMargin + areaH / 2 + scale * (lo[1] + hi[1]) / 2;

  char buf[256];
  std::string out;
  std::snprintf(buf, sizeof buf,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%g\" height=\"%g\" "
                "viewBox=\"0 0 %g %g\"\n",
                width, height, width, height);
  out += buf;
  std::snprintf(buf, sizeof buf, "     data-u=\"%.17g %.17g %.17g\" data-v=\"%.17g %.17g %.17g\"\n",
                u[0], u[1], u[2], v[0], v[1], v[2]);
  out += buf;
  std::snprintf(buf, sizeof buf, "     data-scale=\"%.17g\" data-origin=\"%.17g %.17g\">\n", scale,
                ox, oy);
  out += buf;
  out += "<title>sections recorded by the debug viewer</title>\n";
  out += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";

  auto at = [&](std::size_t k, std::size_t i) {
    std::snprintf(buf, sizeof buf, "%.3f,%.3f", scale * proj[k].x[i] + ox,
                  oy - scale * proj[k].y[i]);
    return std::string(buf);
  };
  // Faces first, then lines, then points: nothing hides a point behind a face.
  std::string layers[3];
  for (std::size_t k = 0; k < m_sections.size(); ++k) {
    std::string color = Rgb(internal::PaletteColor(nameOf[k]));
    std::string name = Escaped(names[nameOf[k]]);
    for (internal::RecordedElement const& e : internal::SectionElements(*m_sections[k], true)) {
      bool ok = true;
      for (std::size_t i : e.points) ok = ok && proj[k].ok[i];
      if (!ok) continue;  // a point with no place in the picture draws nothing of its element
      if (e.kind == internal::RecordedElement::ePoints) {
        for (std::size_t i : e.points) {
          std::snprintf(buf, sizeof buf, "<circle cx=\"%.3f\" cy=\"%.3f\" r=\"4\" fill=\"%s\">",
                        scale * proj[k].x[i] + ox, oy - scale * proj[k].y[i], color.c_str());
          layers[2] += buf + ("<title>" + name + "</title></circle>\n");
        }
        continue;
      }
      bool face = e.kind == internal::RecordedElement::eOutline;
      std::string& layer = layers[face ? 0 : 1];
      layer += face ? "<polygon points=\"" : "<polyline points=\"";
      for (std::size_t j = 0; j < e.points.size(); ++j)
        layer += (j ? " " : "") + at(k, e.points[j]);
      layer += face ? "\" fill=\"" + color + "\" fill-opacity=\"0.25\" stroke=\"" + color +
                          "\" stroke-width=\"1\" stroke-linejoin=\"round\">"
                    : "\" fill=\"none\" stroke=\"" + color +
                          "\" stroke-width=\"2\" stroke-linecap=\"round\">";
      layer += "<title>" + name + "</title>" + (face ? "</polygon>\n" : "</polyline>\n");
    }
  }
  out += layers[0] + layers[1] + layers[2];

  // The legend: one row per name, in the band at the right.
  double lx = width - kLegendWidth + 10;
  out += "<g font-family=\"sans-serif\" font-size=\"13\">\n";
  for (std::size_t n = 0; n < names.size(); ++n) {
    double y = kMargin + n * kLegendRow;
    std::snprintf(buf, sizeof buf,
                  "<rect x=\"%g\" y=\"%g\" width=\"12\" height=\"12\" fill=\"%s\"/>"
                  "<text x=\"%g\" y=\"%g\">",
                  lx, y, Rgb(internal::PaletteColor(n)).c_str(), lx + 18, y + 11);
    out += buf + Escaped(names[n]) + "</text>\n";
  }
  out += "</g>\n</svg>\n";
  return out;
}

bool RecordingViewer::WriteSvg(char const* path, SvgView const& view) const {
  return internal::WriteWhole(path, ToSvg(view));
}

}  // namespace Qz
