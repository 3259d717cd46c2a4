#pragma once
// The suite's small geometric interfaces that several wrappers of this library implement: a
// position (ILocation), a position with an axis direction (IAxis), bounds (IMetrics64) and
// distances (IMetrics2). Circles, planes, lines and single points answer them, each as its
// wrapper's header says; the contracts below are what every implementation keeps.
//
// Slots 0 to 2 are IUnknown's. A point is the suite's HvPoint record (three doubles).
// Methods return result codes and never throw: 0x8002000F (kHrParamNotOptional) for a
// required pointer that is null or an argument that cannot be used, E_UNEXPECTED when the
// wrapper holds no object or another object gave none, E_NOTIMPL for the slots that no
// object of this library fills. Reserved slots keep their place in the table so that the
// later slots stay where the suite's callers look for them.
#include <zumbra/platform/com.h>
#include <zumbra/suite/types.h>

namespace Qz {

// The position of an object: a circle's centre, a plane's point.
struct ILocation : public IUnknown {
  // 3: *x, *y, *z := the position. Any null: 0x8002000F, nothing written.
  virtual HRESULT GetLocation(double* x, double* y, double* z) = 0;
  // 4: position := (x, y, z), taken as given.
  virtual HRESULT SetLocation(double x, double y, double z) = 0;

 protected:
  ~ILocation() = default;
};

// A position and a unit direction: a circle's centre and normal, a plane's point and normal.
// Slots 3 and 4 are ILocation's, at the same places.
struct IAxis : public ILocation {
  // 5: *x, *y, *z := the unit direction. Any null: 0x8002000F, nothing written.
  virtual HRESULT GetDirection(double* x, double* y, double* z) = 0;
  // 6: direction := (x, y, z) normalised (tolerance 1e-10). A direction that cannot be
  // normalised gives 0x8002000F; each wrapper's header says what it keeps then.
  virtual HRESULT SetDirection(double x, double y, double z) = 0;

 protected:
  ~IAxis() = default;
};

// Bounds of an object. Only slot 4 has a meaning in the suite.
struct IMetrics64 : public IUnknown {
  // 3: not filled by this library's objects (E_NOTIMPL).
  virtual HRESULT Reserved3() = 0;
  // 4: *low, *high := the corners of the object's axis-aligned box. Either null:
  // 0x8002000F. Objects without bounds of their own (circles) answer E_NOTIMPL.
  virtual HRESULT GetBounds(HvPoint* low, HvPoint* high) = 0;
  // 5, 6: not filled by this library's objects (E_NOTIMPL).
  virtual HRESULT Reserved5() = 0;
  virtual HRESULT Reserved6() = 0;

 protected:
  ~IMetrics64() = default;
};

// Distances between objects and from an object to a point.
struct IMetrics2 : public IUnknown {
  // 3: not filled by this library's objects (E_NOTIMPL).
  virtual HRESULT Reserved3() = 0;
  // 4: *out (when given) := the distance between this object and `other`. onThis and
  // onOther, when given, stand for the nearest points on this object and on the other;
  // each wrapper says whether it writes them (a circle only takes a given pointer as the
  // request to compute that point, and writes neither). other null, or an other that this
  // object cannot measure against: 0x8002000F with *out untouched; an other that is of the
  // right kind but yields no object: E_UNEXPECTED.
  virtual HRESULT DistanceTo(IUnknown* other, HvPoint* onThis, HvPoint* onOther, double* out) = 0;
  // 5: *out (when given) := the distance from p to this object and *nearest (when given)
  // := the object's point nearest to p. p null: 0x8002000F.
  virtual HRESULT NearestPoint(HvPoint const* p, HvPoint* nearest, double* out) = 0;

 protected:
  ~IMetrics2() = default;
};

inline constexpr GUID IID_ILocation = {
    0x5a1c0d03, 0x7e21, 0x4b6e, {0x9d, 0x11, 0x3c, 0x52, 0x7a, 0x10, 0x02, 0x01}};
inline constexpr GUID IID_IAxis = {
    0x5a1c0d03, 0x7e21, 0x4b6e, {0x9d, 0x11, 0x3c, 0x52, 0x7a, 0x10, 0x02, 0x02}};
inline constexpr GUID IID_IMetrics64 = {
    0x5a1c0d03, 0x7e21, 0x4b6e, {0x9d, 0x11, 0x3c, 0x52, 0x7a, 0x10, 0x02, 0x03}};
inline constexpr GUID IID_IMetrics2 = {
    0x5a1c0d03, 0x7e21, 0x4b6e, {0x9d, 0x11, 0x3c, 0x52, 0x7a, 0x10, 0x02, 0x04}};

}  // namespace Qz
