// Vectors and matrices: products, angles, a matrix file and a vector stored as XML.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <zumbra/suite/base/base.h>
#include <zumbra/zumbra.h>

#include "demo.h"

// Works out vector products and angles, then a matrix product, and sends that product and the
// first vector through files to compare what comes back. Both file steps share one scratch
// directory and are skipped if it cannot be made.
void DemoVectors() {
  using namespace Qz;
  std::printf("== vectors and matrices ==\n");
  const SMat a(1, 2, 2), b(2, 0, -1);
  SMat n;
  // Gives n = (-2, 5, -4), which must be set before it serves as the axis of the oriented angle.
  n.CrossProd(a, b);
  std::printf("a = (%s), |a| = %g\n", a.ToStdString(3, false).c_str(), a.Norm());
  std::printf("b = (%s), a . b = %g\n", b.ToStdString(3, false).c_str(), a.Prod(b));
  std::printf("a x b = (%s)\n", n.ToStdString(3, false).c_str());
  std::printf("angle(a, b) = %.6f rad, oriented angle from a to b about a x b = %.6f rad\n",
              a.Angle(b), a.GetAngleOriented(b, n));
  SMat r = a;
  r.Rotate(SMat(0, 0, 1), kHalfPi);
  std::printf("a turned a quarter about z = (%s)\n", r.ToStdString(3, false).c_str());

  Mat m(2, 3), k(3, 2);
  // The first element of the product is then 1 * 6 + 2 * 4 + 3 * 2 = 20.
  for (int i = 0; i < 6; ++i) m[i] = i + 1, k[i] = 6 - i;
  const Mat p = m * k;
  std::printf("[1 2 3; 4 5 6] x [6 5; 4 3; 2 1] = [%g %g; %g %g]\n", p[0], p[1], p[2], p[3]);

  // A raw matrix file in a scratch directory: short directory names keep within the
  // 56-character path buffer of Send2F.
  char tmpl[] = "/tmp/zdemoXXXXXX";
  // mkdtemp rewrites the X's in place, so tmpl must be a writable array.
  if (char const* dir = mkdtemp(tmpl)) {
    int const written = p.Send2F(dir, "p.mat", 56);
    Mat back(2, 2);
    int const loaded = back.Load((std::string(dir) + "/p.mat").c_str());
    std::printf("matrix file: %d elements written, load %s, read back %s\n", written,
                loaded == 1 ? "ok" : "failed", back == p ? "equal" : "different");

    PCExBase out(PCExBase::eStoring);
    // Storing goes through a temporary copy because a is const.
    SMat(a).PersistXML(out, "Tip", false);
    const std::string xml = std::string(dir) + "/v.xml";
    out.SaveFile(xml.c_str());
    PCExBase in(PCExBase::eLoading);
    SMat v;
    if (in.LoadFile(xml.c_str())) v.PersistXML(in, "Tip", true);
    std::printf("vector as XML: %s", out.SaveString().c_str());
    std::printf("read back (%s), %s\n", v.ToStdString(3, false).c_str(),
                v == a ? "equal" : "different");
    // Runs last, since it deletes both files along with the directory.
    std::filesystem::remove_all(dir);
  }
  std::printf("\n");
}
