// The elements, palette and whole-file writing shared by the recording viewer's writers.
#include "suite/planix/recording_elements.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <set>
#include <unistd.h>

namespace Qz::internal {

namespace {

void Close(std::vector<RecordedElement>& out, std::vector<std::size_t>& strip, bool outlines) {
  if (strip.empty()) return;
  RecordedElement e{strip.size() == 1 ? RecordedElement::ePoints : RecordedElement::eLine, strip};
  if (outlines && strip.size() >= 4 && strip.front() == strip.back()) {
    std::set<std::size_t> distinct(strip.begin(), strip.end() - 1);
    // Only a loop over distinct corners is a face; one that visits a corner twice (a figure
    // of eight) stays a line, as it was drawn.
    if (distinct.size() >= 3 && distinct.size() == strip.size() - 1) {
      e.kind = RecordedElement::eOutline;
      e.points.pop_back();
    }
  }
  out.push_back(std::move(e));
  strip.clear();
}

}  // namespace

std::vector<RecordedElement> SectionElements(RecordingSection const& s, bool outlines) {
  std::vector<RecordedElement> out;
  std::size_t n = s.Points().size();
  std::vector<std::size_t> strip;
  if (!s.Indices().empty()) {
    for (LONG idx : s.Indices()) {
      if (idx < 0)
        Close(out, strip, outlines);
      else if (static_cast<std::size_t>(idx) < n)
        strip.push_back(static_cast<std::size_t>(idx));
    }
    Close(out, strip, outlines);
  } else if (n > 0) {
    for (std::size_t i = 0; i < n; ++i) strip.push_back(i);
    if (s.Kind() == kSectionPoints || n == 1)
      out.push_back({RecordedElement::ePoints, strip});
    else
      Close(out, strip, outlines);
  }
  return out;
}

std::array<int, 3> PaletteColor(std::size_t k) {
  // Colours that stay apart on white and on each other; the list repeats past its end.
  static constexpr std::array<int, 3> kPalette[] = {{90, 110, 140}, {214, 39, 40},  {31, 119, 180},
                                                    {44, 160, 44},  {255, 127, 14}, {148, 103, 189},
                                                    {23, 190, 207}, {140, 86, 75}};
  return kPalette[k % (sizeof kPalette / sizeof kPalette[0])];
}

void SectionNames(std::vector<RecordingSection*> const& sections, std::vector<std::string>& names,
                  std::vector<std::size_t>& nameOf) {
  names.clear();
  nameOf.clear();
  for (std::size_t k = 0; k < sections.size(); ++k) {
    std::string name = sections[k]->Name();
    for (char& c : name)
      if (c == '\n' || c == '\r') c = ' ';
    if (name.empty()) name = "section" + std::to_string(k);
    std::size_t at = 0;
    while (at < names.size() && names[at] != name) ++at;
    if (at == names.size()) names.push_back(name);
    nameOf.push_back(at);
  }
}

bool WriteWhole(char const* path, std::string const& text) {
  if (!path || !*path) return false;
  std::string tmp = std::string(path) + ".XXXXXX";
  int fd = mkstemp(tmp.data());
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < text.size();) {
    ssize_t w = write(fd, text.data() + done, text.size() - done);
    if (w < 0)
      ok = false;
    else
      done += static_cast<std::size_t>(w);
  }
  // mkstemp makes the file private; a drawing is an ordinary file, made as the umask says.
  mode_t mask = umask(0);
  umask(mask);
  ok = fchmod(fd, 0666 & ~mask) == 0 && ok;
  ok = close(fd) == 0 && ok;
  if (ok) ok = std::rename(tmp.c_str(), path) == 0;
  if (!ok) unlink(tmp.c_str());
  return ok;
}

}  // namespace Qz::internal
