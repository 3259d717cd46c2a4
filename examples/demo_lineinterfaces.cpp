// Line and plane interfaces: a line made through its wrapper and set through ILine, a point
// projected onto it and its meeting point with a plane through ILineGeom.
#include <cstdio>
#include <zumbra/zumbra.h>

#include "demo.h"

void DemoLineInterfaces() {
  using namespace Qz;
  std::printf("== line and plane interfaces ==\n");

  // A wrapper owning a new line; the first query gives the caller its one reference.
  void* q = nullptr;
  (new RayOI(1))->QueryInterface(IID_ILine, &q);
  auto* line = static_cast<ILine*>(q);
  const HvPoint origin{1, 0, 0};
  const HvVect along{0, 2, 0};  // normalised on the way in
  line->SetPoint(&origin);
  line->SetDirection(&along);
  HvPoint at{};
  line->GetPointAt(2, &at);
  std::printf("the line through (1, 0, 0) along (0, 1, 0), at t = 2: (%g, %g, %g)\n", at.x, at.y,
              at.z);
  const HvVect none{0, 0, 0};
  std::printf("a zero direction: 0x%08X (the line keeps its own)\n",
              static_cast<unsigned>(line->SetDirection(&none)));

  auto* geom = static_cast<ILineGeom*>(nullptr);
  line->QueryInterface(IID_ILineGeom, reinterpret_cast<void**>(&geom));
  const HvPoint p{1, 7, 4};
  double t = 0, dist = 0;
  geom->ProjectPoint(&p, &t, &dist);
  std::printf("(1, 7, 4) projects at t = %g, %g away\n", t, dist);

  // Its meeting point with the plane through (0, 5, 0) with normal (0, 2, 0), and with one
  // parallel to it.
  const HvPoint P{0, 5, 0};
  const HvVect N{0, 2, 0}, side{0, 0, 1};
  LONG kind = 0;
  geom->IntersectPlane(&P, &N, &t, &kind);
  line->GetPointAt(t, &at);
  std::printf("meets the plane y = 5 at t = %g (kind %d): (%g, %g, %g)\n", t,
              static_cast<int>(kind), at.x, at.y, at.z);
  geom->IntersectPlane(&P, &side, &t, &kind);
  std::printf("the plane z = 0 holds it (kind %d)\n", static_cast<int>(kind));

  // The plane as a suite object: its section's name.
  auto* plane = new PlaneOI();  // count 1: the creator's reference
  void* s = nullptr;
  plane->QueryInterface(IID_ISection, &s);
  plane->Release();
  char name[ISection::kNameBufferSize] = {};
  static_cast<ISection*>(s)->GetName(name);
  std::printf("a plane wrapper's section is named \"%s\"\n", name);
  static_cast<ISection*>(s)->Release();

  geom->Release();
  line->Release();
  std::printf("application locks left: %ld\n\n", AfxOleGetLockCount());
}
