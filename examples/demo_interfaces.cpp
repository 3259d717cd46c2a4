// Object interfaces: a frame made through its wrapper, turned through the suite's frame
// interface, and read back.
#include <cstdio>
#include <zumbra/zumbra.h>

#include "demo.h"

void DemoInterfaces() {
  using namespace Qz;
  std::printf("== object interfaces ==\n");

  // A wrapper owning a new identity frame; the caller holds its one reference.
  IUnknown* object = FrameOI::Create();
  void* p = nullptr;
  object->QueryInterface(IID_IFrame_Qz, &p);
  IFrame_Qz* frame = static_cast<IFrame_Qz*>(p);

  // Moved to (1, 0, 0), then a quarter turn (radians) about the parent's z axis: the
  // rotation line passes through the parent origin, so the origin turns too.
  frame->SetOrigin(1, 0, 0);
  frame->RotateAxisIndex(kHalfPi, 2);
  HvPoint o{};
  HvVect x{};
  frame->GetOriginPoint(&o);
  frame->GetAxis(0, &x);
  std::printf("origin (%.4f, %.4f, %.4f), axis 0 (%.4f, %.4f, %.4f)\n", o.x, o.y, o.z, x.x, x.y,
              x.z);

  // A point one unit along the frame's own x, in parent coordinates.
  const HvPoint local{1, 0, 0};
  HvPoint global{};
  frame->ToGlobalPointTo(&local, &global);
  std::printf("local (1, 0, 0) is (%.4f, %.4f, %.4f)\n", global.x, global.y, global.z);

  // Bad input answers with a code, never an exception.
  std::printf("axis 3: 0x%08X\n", static_cast<unsigned>(frame->GetAxis(3, &x)));
  std::printf("the frame itself: %s", FrameOI::GetFrame(frame)->ToString().c_str());

  frame->Release();
  std::printf("wrappers left after the last release: %ld\n\n",
              object->Release() == 0 ? OIIdentity::LiveCount() : -1L);
}
