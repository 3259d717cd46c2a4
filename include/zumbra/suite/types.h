#pragma once
// Plain records and small interfaces that the suite's modules exchange with this library.
// They carry numbers only: no invariant is kept, nothing is normalised on the way in or out.
#include <zumbra/platform/com.h>

namespace Qz {

// A point of the suite's own record types: three doubles.
struct Point_Qz {
  double x, y, z;
};

// The suite's plain point and vector records (three doubles each).
struct HvPoint {
  double x, y, z;
};
struct HvVect {
  double x, y, z;
};

// The suite's plain frame record: the origin, then axes 0 and 1 (axis 2 is implied).
struct Frame_Wb_ {
  HvPoint origin;
  HvVect axis0;
  HvVect axis1;
};

// The suite's plain index triple: three ints (i, j, k).
struct WbN3 {
  int i, j, k;
};

// The suite's plain 2D point record; only x and y are read or written.
struct Qz2d {
  double x, y;
};

// A line as six doubles: a point, then a direction (not necessarily of unit length).
struct Line_Qz {
  double x, y, z;
  double dx, dy, dz;
};

// A plane as six doubles: a point of the plane, then its normal.
struct Plane_Qz {
  double x, y, z;
  double nx, ny, nz;
};

// The suite's code for the mutual position of two lines (same numbers as Ray::ELinePosn).
enum LineVsLineLocation_Qz {
  eLineVsLineUndefined_Qz = 0,
  eLineVsLineSkew_Qz = 1,
  eLineVsLineIntersect_Qz = 2,
  eLineVsLineParallel_Qz = 3,
  eLineVsLineCoincident_Qz = 4,
  eLineVsLineSameOrigin_Qz = 5,
};

// The suite's code for a point against a line (same numbers as Ray::ELocation; 3 and 4 are
// not produced by this library, and codes it does not know arrive as 7).
enum PointVsLineLocation_Qz {
  ePointVsLineOrigin_Qz = 0,
  ePointVsLineBack_Qz = 1,
  ePointVsLineFront_Qz = 2,
  ePointVsLineReserved3_Qz = 3,
  ePointVsLineReserved4_Qz = 4,
  ePointVsLineAbeam_Qz = 5,
  ePointVsLineBehind_Qz = 6,
  ePointVsLineAhead_Qz = 7,
};

// The suite's line interface: the point and the direction of a line, three doubles each.
// The library only reads it (Ray::Copy(ILine_Qz*)).
struct ILine_Qz : public IUnknown {
  // Writes the line's point; any null pointer gives E_POINTER.
  virtual HRESULT GetPoint(double* x, double* y, double* z) = 0;
  // Writes the line's direction as the suite holds it (not necessarily of unit length).
  virtual HRESULT GetDirection(double* dx, double* dy, double* dz) = 0;

 protected:
  ~ILine_Qz() = default;
};
inline constexpr GUID IID_ILine_Qz = {
    0x5a1e7c21, 0x3b0d, 0x4f6e, {0x9a, 0x31, 0x6c, 0x0e, 0x27, 0xd4, 0x51, 0x8b}};

// The suite's plane interface: a point of the plane and its normal, three doubles each.
// The library only reads it (Plane::Init(IPlane_Qz*)).
struct IPlane_Qz : public IUnknown {
  // Writes the plane's point; any null pointer gives E_POINTER.
  virtual HRESULT GetPoint(double* x, double* y, double* z) = 0;
  // Writes the plane's normal as the suite holds it (not necessarily of unit length).
  virtual HRESULT GetNormal(double* nx, double* ny, double* nz) = 0;

 protected:
  ~IPlane_Qz() = default;
};
inline constexpr GUID IID_IPlane_Qz = {
    0x5a1e7c22, 0x3b0d, 0x4f6e, {0x9a, 0x31, 0x6c, 0x0e, 0x27, 0xd4, 0x51, 0x8b}};

// The suite's location of an object against another: below, on or above (odd numbers; the
// even ones are the suite's own intermediate codes).
enum EObjectLocn {
  eObjLocnNone = 0,
  eObjLocnBelow = 1,
  eObjLocnOn = 3,
  eObjLocnAbove = 5,
};

}  // namespace Qz
