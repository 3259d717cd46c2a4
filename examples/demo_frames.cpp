// Frames: a point and a line moved between two coordinate frames, and a composition.
#include <cstdio>
#include <zumbra/zumbra.h>

#include "demo.h"

void DemoFrames() {
  using namespace Qz;
  std::printf("== frames ==\n");

  // A table corner frame: origin (2, 1, 0), turned a quarter about z.
  Frame table;
  table.SetOrigin(2, 1, 0);
  table.Rotate(kHalfPi, 2);
  // A tool frame, 0.5 above the table origin and tilted by 30 degrees about its own x.
  Frame tool;
  tool.SetOrigin(0, 0, 0.5);
  tool.Rotate(kPi / 6, 0);
  table.ToGlobal(tool);  // the tool was given in table coordinates
  std::printf("table %s", table.ToString().c_str());
  std::printf("tool  %s", tool.ToString().c_str());

  // A point given on the table, seen from the tool.
  SMat p(1, 0, 0);
  std::printf("point on the table:       (%s)\n", p.ToStdString(4, false).c_str());
  table.ToFrame(tool, p);
  std::printf("the same point, tool:     (%s)\n", p.ToStdString(4, false).c_str());
  tool.ToFrame(table, p);
  std::printf("and back on the table:    (%s)\n", p.ToStdString(4, false).c_str());

  // A line along the table's y axis through its point (1, 0, 0), in tool coordinates.
  Ray line(1, 0, 0, 0, 1, 0);
  table.ToFrame(tool, line);
  std::printf("table line in the tool:   through (%s), along (%s)\n",
              line.origin.ToStdString(4, false).c_str(),
              line.direction.ToStdString(4, false).c_str());

  // The tool relative to the table, by division, and the turn that takes one to the other.
  const Frame relative = tool / table;
  std::printf("tool / table %s", relative.ToString().c_str());
  std::printf("orientation distance tool-table: %.6f rad\n\n", tool.GetOrientationsDistance(table));
}
