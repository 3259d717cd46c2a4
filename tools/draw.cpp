/*
 * Collects shapes in a recording viewer and writes them to one OBJ, PLY or SVG file, chosen by the
 * path's ending. The constructor rejects a bad ending or view before it creates the viewer, and
 * with an empty path it creates none. The drawing methods add shapes while the drawing is active,
 * and Write then saves what they added. The first pair given to Pair is also kept, because Write
 * takes the "best" SVG view from it.
 */
#include "draw.h"

#include <cmath>

namespace zcli {

namespace {
std::string Ext(std::string const& path) {
  // A path of four characters or fewer yields an empty ending, so a bare ".obj" is refused while
  // "a.OBJ" passes as ".obj".
  std::string e = path.size() > 4 ? path.substr(path.size() - 4) : "";
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e;
}
}  // namespace

Drawing::Drawing(std::string path, std::string view)
    : m_path(std::move(path)), m_view(std::move(view)) {
  if (m_path.empty()) return;
  std::string e = Ext(m_path);
  if (e != ".obj" && e != ".ply" && e != ".svg")
    throw UsageError("--draw: '" + m_path + "' ends in none of .obj, .ply, .svg");
  if (m_view != "x" && m_view != "y" && m_view != "z" && m_view != "best")
    throw UsageError("--view: '" + m_view + "' is none of x, y, z, best");
  m_viewer = std::make_unique<Qz::RecordingViewer>();
}

void Drawing::NameLast(char const* name) {
  // The name goes to whichever section was created last, so this must directly follow the call
  // that draws the shape.
  if (Qz::RecordingSection* s = m_viewer->LastCreated()) s->SetName(name);
}

void Drawing::Point(Qz::SMat const& p, char const* name) {
  if (!Active()) return;
  p.Dump(true, false, name, true);
}

void Drawing::Segment(Qz::SMat const& a, Qz::SMat const& b, char const* name) {
  if (!Active()) return;
  Qz::Segment s(a, b);
  s.Dp();
  NameLast(name);
}

void Drawing::Triangle(Qz::Triangle3D const& t, char const* name) {
  if (!Active()) return;
  Qz::Triangle3D copy(t);
  copy.Dp();
  NameLast(name);
}

void Drawing::Line(Qz::Ray const& r, double halfLength, char const* name) {
  if (!Active()) return;
  Qz::Ray copy(r);
  copy.Dp(2 * halfLength, -halfLength);
  NameLast(name);
}

void Drawing::Frame(Qz::Frame const& f, double size, char const* name) {
  if (!Active()) return;
  Qz::Frame copy(f);
  copy.Dump(size);
  NameLast(name);
}

void Drawing::Pair(Qz::SMat const& first, Qz::SMat const& second) {
  if (!Active()) return;
  // Later pairs are drawn too but do not turn the view.
  if (!m_pair) m_pair.emplace(first, second);
  // Points within kTol of each other get no joining segment, only their two markers.
  if ((second - first).Norm() > Qz::kTol) Segment(first, second, "nearest");
  Point(first, "nearest point");
  Point(second, "nearest point");
}

void Drawing::Write() {
  if (!Active()) return;
  std::string e = Ext(m_path);
  bool ok;
  if (e == ".obj") {
    ok = m_viewer->WriteObj(m_path.c_str(), true);
  } else if (e == ".ply") {
    ok = m_viewer->WritePly(m_path.c_str());
  } else {
    // View "z", and "best" without a pair longer than kTol, keep the direction and up that SvgView
    // starts with.
    Qz::RecordingViewer::SvgView view;
    auto set = [](double* v, double x, double y, double z) { v[0] = x, v[1] = y, v[2] = z; };
    if (m_view == "x") {
      set(view.direction, -1, 0, 0), set(view.up, 0, 0, 1);
    } else if (m_view == "y") {
      set(view.direction, 0, 1, 0), set(view.up, 0, 0, 1);
    } else if (m_view == "best" && m_pair) {
      // Looking across the pair shows its distance at full length: along the axis least
      // along the pair, made orthogonal to it, with the pair upright in the picture.
      Qz::SMat d = m_pair->second - m_pair->first;
      double n = d.Norm();
      if (n > Qz::kTol) {
        d = (1 / n) * d;
        // Upright: the pair's largest component points up the picture.
        double big = std::fabs(d.x) >= std::fabs(d.y) && std::fabs(d.x) >= std::fabs(d.z) ? d.x
                     : std::fabs(d.y) >= std::fabs(d.z)                                   ? d.y
                                                                                          : d.z;
        if (big < 0) d = -1.0 * d;
        double c[3] = {std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)};
        // Ties go to the earlier axis: d = (0, 0, 1) picks x.
        int k = c[0] <= c[1] && c[0] <= c[2] ? 0 : (c[1] <= c[2] ? 1 : 2);
        Qz::SMat axis(k == 0, k == 1, k == 2);
        // For d = (1/3, 2/3, 2/3) the axis is x and w = (8/9, -2/9, -2/9). The smallest component
        // of a unit vector is at most 0.58, so w cannot vanish.
        Qz::SMat w = axis - axis.Prod(d) * d;
        set(view.direction, w.x, w.y, w.z), set(view.up, d.x, d.y, d.z);
      }
    }
    ok = m_viewer->WriteSvg(m_path.c_str(), view);
  }
  if (!ok) throw InputError(Where(m_path, 0, 0, "cannot write the drawing"));
}

}  // namespace zcli
