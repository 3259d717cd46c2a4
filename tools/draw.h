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
  void Point(Qz::SMat const& p, const char* name);
  void Segment(Qz::SMat const& a, Qz::SMat const& b, const char* name);
  void Triangle(Qz::Triangle3D const& t, const char* name);
  void Line(Qz::Ray const& r, double halfLength, const char* name);
  void Frame(Qz::Frame const& f, double size, const char* name);
  // A pair of nearest points: a segment between them (when apart) and a dot on each. The
  // first pair drawn sets the best view.
  void Pair(Qz::SMat const& first, Qz::SMat const& second);

  // Writes the file (whole, or not at all); throws InputError when it cannot.
  void Write();

 private:
  void NameLast(const char* name);
  std::string m_path;
  std::string m_view;
  std::unique_ptr<Qz::RecordingViewer> m_viewer;
  std::optional<std::pair<Qz::SMat, Qz::SMat>> m_pair;
};

}  // namespace zcli
