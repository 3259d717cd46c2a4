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

// Conversions of points and vectors between a frame and its parent, in place. A null
// pointer gives 0x8002000F.
struct IFrameEx : public IUnknown {
  // 3: the parent point p in local coordinates: ((p - o).X, (p - o).Y, (p - o).Z).
  virtual HRESULT ToLocal(HvPoint* p) = 0;
  // 4: the local point p in parent coordinates: p.x X + p.y Y + p.z Z + o.
  virtual HRESULT ToGlobal(HvPoint* p) = 0;
  // 5: the parent vector v in local coordinates: (v.X, v.Y, v.Z).
  virtual HRESULT ToLocalVector(HvVect* v) = 0;
  // 6: the local vector v in parent coordinates: v.x X + v.y Y + v.z Z.
  virtual HRESULT ToGlobalVector(HvVect* v) = 0;

 protected:
  ~IFrameEx() = default;
};

// The fuller frame interface of the scripts: I3DObject's operations, global motions,
// conversions, the undo stack and operations on other frames. Angles in degrees.
struct IFrame3 : public IUnknown {
  // 3 to 6: as I3DObject's GetOrigin, SetOrigin, GetAxis and Translate (local).
  virtual HRESULT GetOrigin(double* x, double* y, double* z) = 0;
  virtual HRESULT SetOrigin(double x, double y, double z) = 0;
  virtual HRESULT GetAxis(LONG axis, double* x, double* y, double* z) = 0;
  virtual HRESULT Translate(double dx, double dy, double dz) = 0;
  // 7: origin += (dx, dy, dz), a displacement in parent coordinates.
  virtual HRESULT TranslateGlobal(double dx, double dy, double dz) = 0;
  // 8: as IFrame2::RotateLocal.
  virtual HRESULT RotateLocal(double angle, double px, double py, double pz, double dx, double dy,
                              double dz) = 0;
  // 9: as I3DObject::Rotate.
  virtual HRESULT Rotate(double angle, double px, double py, double pz, double dx, double dy,
                         double dz) = 0;
  // 10: as IFrame::SetAxes.
  virtual HRESULT SetAxes(LONG a, HvVect const* va, LONG b, HvVect const* vb) = 0;
  // 11: as IFrame2::SetAxisRand.
  virtual HRESULT SetAxisRand(LONG a, HvVect const* v, LONG b) = 0;
  // 12, 13: as IFrame::Reset and IFrame::ResetOrientation.
  virtual HRESULT Reset() = 0;
  virtual HRESULT ResetOrientation() = 0;
  // 14: IFrame2::SetFrom with the other object's IFrame.
  virtual HRESULT SetFromObject(IUnknown* other) = 0;
  // 15, 16: the point (*x, *y, *z) to local or to parent coordinates, in place.
  virtual HRESULT ToLocal(double* x, double* y, double* z) = 0;
  virtual HRESULT ToGlobal(double* x, double* y, double* z) = 0;
  // 17: saves the geometry on the frame's undo stack; 18: restores the last saved one.
  virtual HRESULT Push() = 0;
  virtual HRESULT Pop() = 0;
  // 19, 20: as IFrameEx::ToLocalVector and IFrameEx::ToGlobalVector.
  virtual HRESULT ToLocalVector(HvVect* v) = 0;
  virtual HRESULT ToGlobalVector(HvVect* v) = 0;
  // 21, 22: the other object's frame expressed in this frame, or taken from this frame's
  // coordinates to its parent's (the other frame changes, not this one).
  virtual HRESULT ToLocalFrame(IUnknown* other) = 0;
  virtual HRESULT ToGlobalFrame(IUnknown* other) = 0;
  // 23: the inverse transform.
  virtual HRESULT Invert() = 0;

 protected:
  ~IFrame3() = default;
};

// The suite's own frame interface. Points, vectors and lines are HvPoint, HvVect and
// Line_Qz records; angles are in radians.
struct IFrame_Qz : public IUnknown {
  // 3, 4: the origin.
  virtual HRESULT GetOriginPoint(HvPoint* p) = 0;
  virtual HRESULT GetOrigin(double* x, double* y, double* z) = 0;
  // 5, 6: origin := p; the owner hears "FrameModified" when the origin moved.
  virtual HRESULT SetOriginPoint(HvPoint const* p) = 0;
  virtual HRESULT SetOrigin(double x, double y, double z) = 0;
  // 7: axis `axis` (0, 1 or 2).
  virtual HRESULT GetAxis(LONG axis, HvVect* v) = 0;
  // 8, 9: the line through the origin along axis `axis`.
  virtual HRESULT GetAxisLine(LONG axis, Line_Qz* line) = 0;
  virtual HRESULT GetAxisLine2(LONG axis, Line_Qz* line) = 0;
  // 10, 11: a displacement in the frame's own coordinates.
  virtual HRESULT TranslateVector(HvVect const* d) = 0;
  virtual HRESULT Translate(double dx, double dy, double dz) = 0;
  // 12, 13: a displacement in parent coordinates.
  virtual HRESULT TranslateGlobalVector(HvVect const* d) = 0;
  virtual HRESULT TranslateGlobal(double dx, double dy, double dz) = 0;
  // 14 to 18: turns about local lines: through the origin along d (14, 15), along a line
  // (16, 17), about the frame's own axis k (18).
  virtual HRESULT RotateLocalVector(double angle, HvVect const* d) = 0;
  virtual HRESULT RotateLocalAxis(double angle, double dx, double dy, double dz) = 0;
  virtual HRESULT RotateLocalLine(double angle, Line_Qz const* line) = 0;
  virtual HRESULT RotateLocalLineXYZ(double angle, double px, double py, double pz, double dx,
                                     double dy, double dz) = 0;
  virtual HRESULT RotateLocalAxisIndex(double angle, LONG k) = 0;
  // 19 to 21: turns about parent lines: through the parent origin along d (19), along a line
  // (20), about the parent's axis k (21).
  virtual HRESULT RotateVector(double angle, HvVect const* d) = 0;
  virtual HRESULT RotateLine(double angle, Line_Qz const* line) = 0;
  virtual HRESULT RotateAxisIndex(double angle, LONG k) = 0;
  // 22, 23: as IFrame::SetAxes and IFrame2::SetAxisRand.
  virtual HRESULT SetAxes(LONG a, HvVect const* va, LONG b, HvVect const* vb) = 0;
  virtual HRESULT SetAxisRand(LONG a, HvVect const* v, LONG b) = 0;
  // 24, 25: as IFrame::Reset and IFrame::ResetOrientation.
  virtual HRESULT Reset() = 0;
  virtual HRESULT ResetOrientation() = 0;
  // 26: origin and axes from another frame.
  virtual HRESULT CopyFrom(IFrame_Qz* other) = 0;
  // 27, 28: the undo stack.
  virtual HRESULT Push() = 0;
  virtual HRESULT Pop() = 0;
  // 29 to 36: points and vectors to local or parent coordinates, into out (the "To" forms)
  // or in place.
  virtual HRESULT ToLocalPointTo(HvPoint const* in, HvPoint* out) = 0;
  virtual HRESULT ToLocalPoint(HvPoint* p) = 0;
  virtual HRESULT ToGlobalPointTo(HvPoint const* in, HvPoint* out) = 0;
  virtual HRESULT ToGlobalPoint(HvPoint* p) = 0;
  virtual HRESULT ToLocalVectorTo(HvVect const* in, HvVect* out) = 0;
  virtual HRESULT ToLocalVector(HvVect* v) = 0;
  virtual HRESULT ToGlobalVectorTo(HvVect const* in, HvVect* out) = 0;
  virtual HRESULT ToGlobalVector(HvVect* v) = 0;
  // 37, 38: as IFrame3::ToLocalFrame and IFrame3::ToGlobalFrame.
  virtual HRESULT ToLocalFrame(IUnknown* other) = 0;
  virtual HRESULT ToGlobalFrame(IUnknown* other) = 0;
  // 39: the inverse transform.
  virtual HRESULT Invert() = 0;
  // 40: a new wrapper owning a copy of the frame.
  virtual HRESULT Clone(IFrame_Qz** out) = 0;
  // 41: *same := -1 when the other object's frame equals this one within tol, else 0.
  virtual HRESULT IsSame(IUnknown* other, double tol, VARIANT_BOOL* same) = 0;
  // 42: *identity := 1 (not -1) when the frame is the identity within tol, else 0.
  virtual HRESULT IsIdentity(double tol, std::int16_t* identity) = 0;

 protected:
  ~IFrame_Qz() = default;
};

inline constexpr GUID IID_IFrameEx = {
    0x5a1c0d01, 0x7e21, 0x4b6e, {0x9d, 0x11, 0x3c, 0x52, 0x7a, 0x10, 0x00, 0x04}};
inline constexpr GUID IID_IFrame3 = {
    0x5a1c0d01, 0x7e21, 0x4b6e, {0x9d, 0x11, 0x3c, 0x52, 0x7a, 0x10, 0x00, 0x05}};
inline constexpr GUID IID_IFrame_Qz = {
    0x5a1c0d01, 0x7e21, 0x4b6e, {0x9d, 0x11, 0x3c, 0x52, 0x7a, 0x10, 0x00, 0x06}};

// An ordered array of frames. Indices are 0-based; a frame object is one whose frame can be
// read (a frame wrapper, or an object answering the object-pointer identifier with a
// frame); an array object is a frame array wrapper. Bad indices and objects: 0x8002000F.
struct IFrameArray_Qz : public IUnknown {
  // 3: *count (when given) := the number of frames.
  virtual HRESULT GetCount(LONG* count) = 0;
  // 4: n frames: the last ones dropped, or identity frames appended.
  virtual HRESULT SetCount(LONG n) = 0;
  // 5: a frame interface on element i.
  virtual HRESULT GetItem(LONG i, IFrame_Qz** item) = 0;
  // 6: element i := the object's frame.
  virtual HRESULT SetItem(LONG i, IUnknown* frame) = 0;
  // 7: a copy of the object's frame at the end.
  virtual HRESULT Append(IUnknown* frame) = 0;
  // 8: a copy of the object's frame before element i (i below the count).
  virtual HRESULT Insert(LONG i, IUnknown* frame) = 0;
  // 9: element i removed, the later ones moving down.
  virtual HRESULT RemoveAt(LONG i) = 0;
  // 10: no frames.
  virtual HRESULT RemoveAll() = 0;
  // 11: the elements := copies of the other array's.
  virtual HRESULT CopyFrom(IUnknown* array) = 0;
  // 12: copies of the other array's elements at the end.
  virtual HRESULT AppendArray(IUnknown* array) = 0;
  // 13: copies of the other array's elements before element i (i below the count).
  virtual HRESULT InsertArray(LONG i, IUnknown* array) = 0;

 protected:
  ~IFrameArray_Qz() = default;
};

inline constexpr GUID IID_IFrameArray_Qz = {
    0x5a1c0d01, 0x7e21, 0x4b6e, {0x9d, 0x11, 0x3c, 0x52, 0x7a, 0x10, 0x00, 0x07}};

}  // namespace Qz
