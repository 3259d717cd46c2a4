#pragma once
// The suite's frame interfaces, in slot order (slots 0 to 2 are those of IUnknown). The
// library's frame wrapper implements them, and the viewer's sections implement I3DObject,
// IFrame and IFrame2 so that a dump can be placed in space. Angles are in degrees. A point
// or a vector is three doubles. Methods return result codes and never throw.
#include <zumbra/platform/com.h>
#include <zumbra/suite/types.h>

namespace Qz {

struct I3DObject : public IUnknown {
  // 3: the origin.
  virtual HRESULT GetOrigin(double* x, double* y, double* z) = 0;
  // 4: origin := (x, y, z).
  virtual HRESULT SetOrigin(double x, double y, double z) = 0;
  // 5: axis `axis` (0, 1 or 2).
  virtual HRESULT GetAxis(LONG axis, double* x, double* y, double* z) = 0;
  // 6: a displacement given in the frame's own coordinates.
  virtual HRESULT Translate(double dx, double dy, double dz) = 0;
  // 7: turns the frame by angle degrees about the line through p along d (parent
  // coordinates).
  virtual HRESULT Rotate(double angle, double px, double py, double pz, double dx, double dy,
                         double dz) = 0;

 protected:
  ~I3DObject() = default;
};

struct IFrame : public I3DObject {
  // 8: about the line through the parent origin along axis k; k above 2: 0x8002000B.
  virtual HRESULT RotateAroundAxis(double angle, LONG k) = 0;
  // 9: axis a along va, axis b from vb made orthogonal to it, the third completing a
  // right-handed frame.
  virtual HRESULT SetAxes(LONG a, HvVect const* va, LONG b, HvVect const* vb) = 0;
  // 10: origin (0,0,0), identity axes.
  virtual HRESULT Reset() = 0;
  // 11: identity axes, same origin.
  virtual HRESULT ResetOrientation() = 0;

 protected:
  ~IFrame() = default;
};

struct IFrame2 : public IUnknown {
  // 3: a displacement in the frame's own coordinates.
  virtual HRESULT Translate(double dx, double dy, double dz) = 0;
  // 4: about the line through the frame's origin along the local direction d.
  virtual HRESULT RotateLocalAxis(double angle, double dx, double dy, double dz) = 0;
  // 5: about the local line through p along d.
  virtual HRESULT RotateLocal(double angle, double px, double py, double pz, double dx, double dy,
                              double dz) = 0;
  // 6: origin and axes 0 and 1 from another frame.
  virtual HRESULT SetFrom(I3DObject* other) = 0;
  // 7: axis a := v (normalised), axis b made orthogonal to it (any orthogonal direction when
  // b is negative, equals a, or is parallel), the third completing a right-handed frame.
  // v null, a = b, or v with every coordinate below 1e-10: 0x8002000F.
  virtual HRESULT SetAxisRand(LONG a, HvVect const* v, LONG b) = 0;

 protected:
  ~IFrame2() = default;
};

// The two codes the frame interfaces return besides the usual ones.
inline constexpr HRESULT kHrParamNotOptional = static_cast<HRESULT>(0x8002000Fu);
inline constexpr HRESULT kHrBadIndex = static_cast<HRESULT>(0x8002000Bu);

inline constexpr GUID IID_I3DObject = {
    0x5a1c0d01, 0x7e21, 0x4b6e, {0x9d, 0x11, 0x3c, 0x52, 0x7a, 0x10, 0x00, 0x01}};
inline constexpr GUID IID_IFrame = {
    0x5a1c0d01, 0x7e21, 0x4b6e, {0x9d, 0x11, 0x3c, 0x52, 0x7a, 0x10, 0x00, 0x02}};
inline constexpr GUID IID_IFrame2 = {
    0x5a1c0d01, 0x7e21, 0x4b6e, {0x9d, 0x11, 0x3c, 0x52, 0x7a, 0x10, 0x00, 0x03}};

}  // namespace Qz
