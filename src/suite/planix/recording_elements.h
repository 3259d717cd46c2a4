#pragma once
// What the writers of the recording viewer share: a section's index list read as the
// elements a 3D file holds (points, polylines, closed outlines), the palette that gives each
// section name a colour, and the write-then-rename that keeps a file whole.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include <zumbra/suite/planix/recordingviewer.h>

namespace Qz::internal {

struct RecordedElement {
  enum EKind { ePoints, eLine, eOutline };
  EKind kind;
  std::vector<std::size_t> points;  // indices into the section's points; an outline's are
                                    // its corners once each, without the closing repeat
};

// The elements of a section: its index list split at negative entries into strips (indices
// outside the points skipped; a single index is a point); without an index list, a lines
// section is one polyline through its points in order and a points section (or a single
// point) one points element. With `outlines`, a strip that comes back to its first index
// through at least three distinct corners is a closed outline; otherwise it stays a line.
std::vector<RecordedElement> SectionElements(RecordingSection const& s, bool outlines);

// The colour of the k-th distinct section name (0-based), as 0..255 red, green, blue.
std::array<int, 3> PaletteColor(std::size_t k);

// The distinct names of the sections in order of first appearance ("section<k>" for an
// unnamed one), and for each section the position of its name in that list.
void SectionNames(std::vector<RecordingSection*> const& sections, std::vector<std::string>& names,
                  std::vector<std::size_t>& nameOf);

// Writes `text` to a fresh file beside `path` and renames it over `path`, so that a reader
// never sees half a file and a failed write leaves what was there. False when either step
// fails (the temporary file is then removed).
bool WriteWhole(char const* path, std::string const& text);

}  // namespace Qz::internal
