// Object interfaces: a frame made through its wrapper, turned through the suite's frame
// interface, and read back; then an array of frames.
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

  // A frame array: three frames appended through IFrameArray_Qz, the middle one turned
  // through the interface GetItem hands out, the array read back.
  void* q = nullptr;
  (new FrameArrayOI)->QueryInterface(IID_IFrameArray_Qz, &q);
  IFrameArray_Qz* array = static_cast<IFrameArray_Qz*>(q);
  frame->ResetOrientation();
  for (int i = 0; i < 3; ++i) {
    frame->SetOrigin(i, 0, 0);
    array->Append(frame);  // a copy of the frame goes in
  }
  IFrame_Qz* middle = nullptr;
  array->GetItem(1, &middle);
  middle->RotateLocalAxisIndex(kHalfPi, 2);
  middle->Release();
  LONG count = 0;
  array->GetCount(&count);
  for (LONG i = 0; i < count; ++i) {
    IFrame_Qz* item = nullptr;
    array->GetItem(i, &item);
    item->GetOriginPoint(&o);
    item->GetAxis(0, &x);
    std::printf("element %d: origin (%.1f, %.1f, %.1f), axis 0 (%.4f, %.4f, %.4f)\n", i, o.x, o.y,
                o.z, x.x, x.y, x.z);
    item->Release();
  }
  std::printf("insert at the end: 0x%08X\n", static_cast<unsigned>(array->Insert(count, frame)));
  array->Release();

  frame->Release();
  std::printf("wrappers left after the last release: %ld\n\n",
              object->Release() == 0 ? OIIdentity::LiveCount() : -1L);
}
