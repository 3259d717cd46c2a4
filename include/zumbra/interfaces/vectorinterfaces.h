#pragma once
// The suite's interfaces of single points, dense matrices, point arrays and lines, in slot
// order after IUnknown. "Point" and "vector" arguments are three doubles (HvPoint, HvVect).
// Every method returns a result code and never throws: 0x8002000F (kHrParamNotOptional) for
// a required pointer that is null or an argument that cannot be used, 0x8002000B
// (kHrBadIndex) for an index outside what the object holds, E_UNEXPECTED when the object
// holds nothing or another object gives nothing, E_OUTOFMEMORY when memory cannot hold what
// is asked (the object then unchanged).
#include <cstdint>
#include <zumbra/platform/com.h>
#include <zumbra/suite/planix/frameinterfaces.h>
#include <zumbra/suite/types.h>

namespace Qz {

// A point that is also a vector. "Another point" is an object whose point can be read (a
// point wrapper, or an object answering the object-pointer identifier with its point).
struct I3Dpt : public IUnknown {
  // 3: the coordinates.
  virtual HRESULT GetXYZ(double* x, double* y, double* z) = 0;
  // 4: the coordinates := (x, y, z).
  virtual HRESULT SetXYZ(double x, double y, double z) = 0;
  // 5: coordinate i (0, 1, 2).
  virtual HRESULT GetCoord(std::int16_t i, double* value) = 0;
  // 6: coordinate i := value.
  virtual HRESULT SetCoord(std::int16_t i, double value) = 0;
  // 7, 8: p += / -= the other's point.
  virtual HRESULT Add(IUnknown* other) = 0;
  virtual HRESULT Subtract(IUnknown* other) = 0;
  // 9: p := s p.
  virtual HRESULT Scale(double s) = 0;
  // 10: p := the other's GetXYZ.
  virtual HRESULT SetFrom(I3Dpt* other) = 0;
  // 11: |p|.
  virtual HRESULT GetLength(double* length) = 0;
  // 12: p normalised; *done := -1, or 0 when p was too short (1e-10).
  virtual HRESULT Normalize(VARIANT_BOOL* done) = 0;
  // 13: |p - other|.
  virtual HRESULT DistanceTo(IUnknown* other, double* distance) = 0;
  // 14: p . other.
  virtual HRESULT Dot(IUnknown* other, double* dot) = 0;
  // 15: p := a x b.
  virtual HRESULT SetCross(IUnknown* a, IUnknown* b) = 0;
  // 16: the angle between p and the other, in [0, pi].
  virtual HRESULT AngleTo(IUnknown* other, double* angle) = 0;

 protected:
  ~I3Dpt() = default;
};

// A dense matrix of doubles, row after row. Element (i, j) is storage element i * cols + j;
// a column -1 (reading) or -2 (writing) addresses storage element i directly.
struct IMatrix_Qz : public IUnknown {
  // 3: the dimensions.
  virtual HRESULT GetSize(LONG* rows, LONG* cols) = 0;
  // 4: the dimensions := rows x cols (each at least 1).
  virtual HRESULT SetSize(LONG rows, LONG cols) = 0;
  // 5: *value := element (i, j), or storage element i for j = -1.
  virtual HRESULT GetElement(LONG i, LONG j, double* value) = 0;
  // 6: element (i, j), or storage element i for j = -2, := value.
  virtual HRESULT SetElement(LONG i, LONG j, double value) = 0;
  // 7: this matrix := the other matrix object's dimensions and elements.
  virtual HRESULT CopyFrom(IUnknown* other) = 0;
  // 8, 9: the row and column counts.
  virtual HRESULT GetRows(LONG* rows) = 0;
  virtual HRESULT GetCols(LONG* cols) = 0;

 protected:
  ~IMatrix_Qz() = default;
};

// An ordered, growable array of points, indices from 0. New points are (0, 0, 0). An array
// object is a point-array wrapper.
struct IPointArray_Qz : public IUnknown {
  // 3: the number of points.
  virtual HRESULT GetCount(LONG* count) = 0;
  // 4: n points: the last ones dropped, or new ones appended.
  virtual HRESULT SetCount(LONG n) = 0;
  // 5: *p := point i.
  virtual HRESULT GetAt(LONG i, HvPoint* p) = 0;
  // 6, 7: point i := p, the array growing to i + 1 points when needed.
  virtual HRESULT SetAtGrow(LONG i, HvPoint const* p) = 0;
  virtual HRESULT SetAtGrowXYZ(LONG i, double x, double y, double z) = 0;
  // 8, 9: p appended.
  virtual HRESULT Add(HvPoint const* p) = 0;
  virtual HRESULT AddXYZ(double x, double y, double z) = 0;
  // 10: p inserted before point i (past the end: after growing to i points).
  virtual HRESULT InsertAt(LONG i, HvPoint const* p) = 0;
  // 11: point i removed; the later ones move down.
  virtual HRESULT RemoveAt(LONG i) = 0;
  // 12: no points.
  virtual HRESULT RemoveAll() = 0;
  // 13: *index := the first point among 0 .. count - 2 closer to p than tol, or -1.
  virtual HRESULT FindNear(HvPoint const* p, double tol, LONG* index) = 0;
  // 14: the points := the other array's (an empty other changes nothing).
  virtual HRESULT CopyFrom(IUnknown* other) = 0;
  // 15: the other array's points appended.
  virtual HRESULT Append(IUnknown* other) = 0;
  // 16: the other array's points inserted before point i, in order.
  virtual HRESULT InsertArray(LONG i, IUnknown* other) = 0;

 protected:
  ~IPointArray_Qz() = default;
};

// A line: a point and a unit direction.
struct ILine : public IUnknown {
  // 3: the line's point := p.
  virtual HRESULT SetPoint(HvPoint const* p) = 0;
  // 4: *p := the line's point.
  virtual HRESULT GetPoint(HvPoint* p) = 0;
  // 5: the direction := v normalised.
  virtual HRESULT SetDirection(HvVect const* v) = 0;
  // 6: *v := the direction.
  virtual HRESULT GetDirection(HvVect* v) = 0;
  // 7: *p := point + t direction.
  virtual HRESULT GetPointAt(double t, HvPoint* p) = 0;

 protected:
  ~ILine() = default;
};

inline constexpr GUID IID_I3Dpt = {
    0x5a1c0d05, 0x7e21, 0x4b6e, {0x9d, 0x11, 0x3c, 0x52, 0x7a, 0x10, 0x05, 0x01}};
inline constexpr GUID IID_IMatrix_Qz = {
    0x5a1c0d05, 0x7e21, 0x4b6e, {0x9d, 0x11, 0x3c, 0x52, 0x7a, 0x10, 0x05, 0x02}};
inline constexpr GUID IID_IPointArray_Qz = {
    0x5a1c0d05, 0x7e21, 0x4b6e, {0x9d, 0x11, 0x3c, 0x52, 0x7a, 0x10, 0x05, 0x03}};
inline constexpr GUID IID_ILine = {
    0x5a1c0d05, 0x7e21, 0x4b6e, {0x9d, 0x11, 0x3c, 0x52, 0x7a, 0x10, 0x05, 0x04}};

}  // namespace Qz
