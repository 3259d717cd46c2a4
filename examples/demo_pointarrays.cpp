// Point arrays: a contour read from a comma-separated file, then its measures.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <zumbra/zumbra.h>

#include "demo.h"

void DemoPointArrays() {
  using namespace Qz;
  std::printf("== point arrays ==\n");
  char tmpl[] = "/tmp/zdemoXXXXXX";
  char const* dir = mkdtemp(tmpl);
  if (!dir) return;
  // A 4 x 3 rectangle lifted to z = 1, with the header line and CRLF a spreadsheet writes.
  const std::string path = std::string(dir) + "/contour.csv";
  std::ofstream(path, std::ios::binary) << "x,y,z\r\n0,0,1\r\n4,0,1\r\n4,3,1\r\n0,3,1\r\n";
  PointArray contour;
  if (contour.Load(CString(path))) {
    SMat centre;
    contour.GetCenter(centre);
    // Left of the closing side: the open polyline has no segment there, so its nearest
    // points are the two ends.
    const SMat p(-1, 1.5, 1);
    std::printf("loaded %lld points from %s\n", static_cast<long long>(contour.GetSize()),
                "contour.csv");
    std::printf("closed length %g, centre (%s)\n", contour.GetLength(),
                centre.ToStdString(3, false).c_str());
    std::printf("distance of (%s) from the open polyline: %.6f\n", p.ToStdString(3, false).c_str(),
                contour.Dist(p));
  } else {
    std::printf("the point file could not be read\n");
  }
  std::filesystem::remove_all(dir);
  std::printf("\n");
}
