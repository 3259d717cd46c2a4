// Circle interfaces: a circle made through its wrapper, its radius set through the suite's
// circle interface, and a point's distance read through the metric interface.
#include <cstdio>
#include <zumbra/zumbra.h>

#include "demo.h"

void DemoCircleInterfaces() {
  using namespace Qz;
  std::printf("== circle interfaces ==\n");

  // A wrapper owning a new unit circle about the origin, normal (0, 0, 1); the caller holds
  // its one reference through ICircle3D_Wb2.
  void* p = nullptr;
  (new CircleOI())->QueryInterface(IID_ICircle3D_Wb2, &p);
  ICircle3D_Wb2* circle = static_cast<ICircle3D_Wb2*>(p);
  circle->SetRadius(2);
  double r = 0;
  circle->GetRadius(&r);

  // Centre and normal through IAxis: moved up by one, tilted towards y.
  circle->QueryInterface(IID_IAxis, &p);
  IAxis* axis = static_cast<IAxis*>(p);
  axis->SetLocation(0, 0, 1);
  axis->SetDirection(0, 1, 1);  // normalised on the way in
  double nx, ny, nz;
  axis->GetDirection(&nx, &ny, &nz);
  std::printf("radius %.1f, centre (0, 0, 1), normal (%.4f, %.4f, %.4f)\n", r, nx, ny, nz);
  std::printf("a zero normal is refused: 0x%08X\n",
              static_cast<unsigned>(axis->SetDirection(0, 0, 0)));

  // The distance of a point to the ring, and the ring's point nearest to it.
  circle->QueryInterface(IID_IMetrics2, &p);
  IMetrics2* metrics = static_cast<IMetrics2*>(p);
  const HvPoint from{3, 0, 1};
  HvPoint nearest{};
  double d = 0;
  metrics->NearestPoint(&from, &nearest, &d);
  std::printf("(3, 0, 1) is %.4f from the ring, nearest (%.4f, %.4f, %.4f)\n", d, nearest.x,
              nearest.y, nearest.z);

  // As a disk the point is measured to the filled circle: this one lies over it, so its
  // height over the plane is the distance.
  circle->SetIsDisk(VARIANT_TRUE);
  const HvPoint above{0, -0.5, 2};
  metrics->NearestPoint(&above, &nearest, &d);
  std::printf("(0, -0.5, 2) is %.4f from the disk\n", d);

  // Another circle, the caller's own, measured against the disk through its wrapper.
  Circle other(0.5);
  other.origin.Set(5, 0, 1);
  void* q = nullptr;
  (new CircleOI(&other))->QueryInterface(IID_IUnknown, &q);
  IUnknown* second = static_cast<IUnknown*>(q);
  metrics->DistanceTo(second, nullptr, nullptr, &d);
  std::printf("a ring of radius 0.5 about (5, 0, 1) is %.4f from the disk\n", d);
  // A frame is no circle: a code, and the distance is left as it was.
  IUnknown* frame = FrameOI::Create();
  std::printf("distance to a frame: 0x%08X\n",
              static_cast<unsigned>(metrics->DistanceTo(frame, nullptr, nullptr, &d)));
  frame->Release();
  second->Release();  // the wrapper goes; the caller's circle stays

  metrics->Release();
  axis->Release();
  circle->Release();  // the last reference: wrapper and circle go
  std::printf("\n");
}
