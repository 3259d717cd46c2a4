#pragma once
// How the circle wrapper reads the circle of another object (not installed).
#include <cstring>

#include <zumbra/interfaces/circleoi.h>
#include <zumbra/suite/base/objectqz.h>
#include <zumbra/suite/planix/viewer.h>

namespace Qz::internal {

// The circle of `object` (an IUnknown* or an ObjectQz*), or null with `why` saying which
// failure it is:
//   - one of ours: a CircleOI gives its circle, read through the wrapper; any other wrapper
//     of this library is no circle (a FrameOI's object-pointer answer is a Frame*, which
//     must never be read as a circle);
//   - a foreign object that hands out the section of one of our wrappers (a proxy) is that
//     wrapper, read as above;
//   - any other foreign object is a circle when its section is named "Circle" (the seven
//     bytes with the terminating zero, read into a buffer of the size the section contract
//     promises); its object-pointer answer is then its Circle*.
// why := 0x8002000F for null or for an object that is no circle, E_UNEXPECTED for a circle
// that yields none. May let what a foreign object throws through: callers run it under Guard.
template <class Object>
Circle* ReadCircleOf(Object* object, HRESULT& why) {
  why = kHrParamNotOptional;
  if (!object) return nullptr;
  if (OIIdentity* id = QueryOIIdentity(object)) {
    CircleOI* oi = dynamic_cast<CircleOI*>(id);
    if (!oi) return nullptr;
    why = E_UNEXPECTED;
    return oi->GetOIValue();
  }
  ViewerRef<ISection> section;
  if (FAILED(object->QueryInterface(IID_ISection, section.Out()))) section.p = nullptr;
  if (!section.p) return nullptr;
  // A foreign object that passes its queries on to one of our wrappers (a suite proxy) hands
  // out that wrapper's section, which knows the private identifier: the circle is then read
  // through the wrapper, as a CircleOI's object-pointer answer is the wrapper, not a circle.
  if (OIIdentity* id = QueryOIIdentity(static_cast<IUnknown*>(section.p))) {
    CircleOI* oi = dynamic_cast<CircleOI*>(id);
    if (!oi) return nullptr;
    why = E_UNEXPECTED;
    return oi->GetOIValue();
  }
  char name[ISection::kNameBufferSize] = {};
  if (FAILED(section.p->GetName(name))) return nullptr;
  if (std::memcmp(name, CircleOI::kSectionName, sizeof CircleOI::kSectionName) != 0) return nullptr;
  why = E_UNEXPECTED;
  void* circle = nullptr;
  if (FAILED(object->QueryInterface(IID_ObjectPointer_Qz, &circle))) return nullptr;
  return static_cast<Circle*>(circle);
}

}  // namespace Qz::internal
