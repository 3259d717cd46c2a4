#pragma once
// --draw FILE: the recording viewer installed for the run, the query drawn through the
// library's own dumps, and what was recorded written as OBJ, PLY or SVG by the file's name.
#include <memory>
#include <optional>
#include <string>

#include <zumbra/suite/planix/recordingviewer.h>

#include "common.h"

namespace zcli {

class Drawing {
 public:
  // No drawing for an empty path. Throws UsageError for a name that ends in none of .obj,
  // .ply, .svg and for a view other than x, y, z or best.
  Drawing(std::string path, std::string view);
  bool Active() const { return m_viewer != nullptr; }

  // Each draws through the object's own dump and names the section it made.
  void Point(Qz::SMat const& p, char const* name);
  void Segment(Qz::SMat const& a, Qz::SMat const& b, char const* name);
  void Triangle(Qz::Triangle3D const& t, char const* name);
  void Line(Qz::Ray const& r, double halfLength, char const* name);
  void Frame(Qz::Frame const& f, double size, char const* name);
  // A pair of nearest points: a segment between them (when apart) and a dot on each. The
  // first pair drawn sets the best view.
  void Pair(Qz::SMat const& first, Qz::SMat const& second);

  // Writes the file (whole, or not at all); throws InputError when it cannot.
  void Write();

 private:
  void NameLast(char const* name);
  std::string m_path;
  std::string m_view;
  std::unique_ptr<Qz::RecordingViewer> m_viewer;
  std::optional<std::pair<Qz::SMat, Qz::SMat>> m_pair;
};

}  // namespace zcli
