// Point and matrix interfaces: a cross product through I3Dpt and a matrix's elements through
// IMatrix_Qz, with the codes that bad input gets.
#include <cstdio>
#include <zumbra/zumbra.h>

#include "demo.h"

namespace {

Qz::I3Dpt* NewPoint(double x, double y, double z) {
  void* q = nullptr;
  (new Qz::SMatOI)->QueryInterface(Qz::IID_I3Dpt, &q);  // the first reference
  auto* p = static_cast<Qz::I3Dpt*>(q);
  p->SetXYZ(x, y, z);
  return p;
}

}  // namespace

void DemoVectorInterfaces() {
  using namespace Qz;
  std::printf("== point and matrix interfaces ==\n");

  // (1, 0, 0) x (0, 1, 0) into a third point, then its angle to the first.
  I3Dpt* a = NewPoint(1, 0, 0);
  I3Dpt* b = NewPoint(0, 1, 0);
  I3Dpt* c = NewPoint(0, 0, 0);
  c->SetCross(a, b);
  double x = 0, y = 0, z = 0, angle = 0;
  c->GetXYZ(&x, &y, &z);
  c->AngleTo(a, &angle);
  std::printf("(1, 0, 0) x (0, 1, 0) = (%g, %g, %g), at %.6f rad to the first\n", x, y, z, angle);
  I3Dpt* zero = NewPoint(0, 0, 0);
  std::printf("angle to a zero vector: 0x%08X\n", static_cast<unsigned>(a->AngleTo(zero, &angle)));
  std::printf("coordinate 3: 0x%08X\n", static_cast<unsigned>(a->GetCoord(3, &x)));
  for (I3Dpt* p : {a, b, c, zero}) p->Release();

  // A 2 x 3 matrix: element (1, 2) written, read back as (1, 2) and as storage element 5.
  void* q = nullptr;
  (new MatrixOI)->QueryInterface(IID_IMatrix_Qz, &q);
  auto* m = static_cast<IMatrix_Qz*>(q);
  m->SetSize(2, 3);
  for (LONG i = 0; i < 6; ++i) m->SetElement(i, -2, 10.0 * i);
  m->SetElement(1, 2, 5);
  double e12 = 0, e5 = 0;
  m->GetElement(1, 2, &e12);
  m->GetElement(5, -1, &e5);
  LONG rows = 0, cols = 0;
  m->GetSize(&rows, &cols);
  std::printf("%d x %d matrix:", static_cast<int>(rows), static_cast<int>(cols));
  for (LONG i = 0; i < rows; ++i)
    for (LONG j = 0; j < cols; ++j) {
      double v = 0;
      m->GetElement(i, j, &v);
      std::printf(" %g", v);
    }
  std::printf("\nelement (1, 2) = %g, storage element 5 = %g\n", e12, e5);
  std::printf("element (0, -1) written: 0x%08X\n\n",
              static_cast<unsigned>(m->SetElement(0, -1, 1)));
  m->Release();
}
