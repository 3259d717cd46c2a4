#pragma once
// The suite's line interfaces besides ILine (vectorinterfaces.h): intersections with the
// suite's sections and models, which the solids module computes (ILineMetr, ILineMetr2), and
// the line's own geometry (ILineGeom); with the suite's opaque intersection results and
// models. Slots 0 to 2 are IUnknown's; every method returns a result code and never throws
// (the codes of vectorinterfaces.h, and kHrZeroDirection below).
#include <zumbra/platform/com.h>
#include <zumbra/suite/planix/viewer.h>
#include <zumbra/suite/types.h>

namespace Qz {

// A success-class code: the line's direction is (0, 0, 0), so it has no geometry to give.
inline constexpr HRESULT kHrZeroDirection = static_cast<HRESULT>(0x0801A001u);

// The result of an intersection, made by the solids module; this library only passes it on.
struct IData : public IUnknown {
 protected:
  ~IData() = default;
};

// A model of the suite (a set of solids); this library only passes it on.
struct IModel : public IUnknown {
 protected:
  ~IModel() = default;
};

// Intersections of the line with a section or a model, as the solids module finds them
// (*out receives its result).
struct ILineMetr : public IUnknown {
  // 3: with a section.
  virtual HRESULT IntersectObject(ISection* section, IData** out) = 0;
  // 4: with a model.
  virtual HRESULT IntersectModel(IModel* model, IData** out) = 0;

 protected:
  ~ILineMetr() = default;
};

// The same intersections, asked for with the module's flag set.
struct ILineMetr2 : public IUnknown {
  // 3, 4: as ILineMetr's.
  virtual HRESULT IntersectObject(ISection* section, IData** out) = 0;
  virtual HRESULT IntersectModel(IModel* model, IData** out) = 0;

 protected:
  ~ILineMetr2() = default;
};

// The line's geometry with points and planes.
struct ILineGeom : public IUnknown {
  // 3: *p turned about the line by `degrees` (right-hand rule about the direction).
  virtual HRESULT RotatePointAbout(double degrees, HvPoint* p) = 0;
  // 4: where the line meets the plane through P with normal N: *kind := 1 with *t the
  // meeting point's parameter; 2 for a line in the plane, 3 for one parallel beside it.
  virtual HRESULT IntersectPlane(HvPoint const* P, HvVect const* N, double* t, LONG* kind) = 0;
  // 5: *dist := the distance from p to the line, *t := its foot's parameter.
  virtual HRESULT ProjectPoint(HvPoint const* p, double* t, double* dist) = 0;

 protected:
  ~ILineGeom() = default;
};

inline constexpr GUID IID_ILineMetr = {
    0x5a1c0d05, 0x7e21, 0x4b6e, {0x9d, 0x11, 0x3c, 0x52, 0x7a, 0x10, 0x05, 0x11}};
inline constexpr GUID IID_ILineMetr2 = {
    0x5a1c0d05, 0x7e21, 0x4b6e, {0x9d, 0x11, 0x3c, 0x52, 0x7a, 0x10, 0x05, 0x12}};
inline constexpr GUID IID_ILineGeom = {
    0x5a1c0d05, 0x7e21, 0x4b6e, {0x9d, 0x11, 0x3c, 0x52, 0x7a, 0x10, 0x05, 0x13}};
inline constexpr GUID IID_IData = {
    0x5a1c0d05, 0x7e21, 0x4b6e, {0x9d, 0x11, 0x3c, 0x52, 0x7a, 0x10, 0x05, 0x14}};
inline constexpr GUID IID_IModel = {
    0x5a1c0d05, 0x7e21, 0x4b6e, {0x9d, 0x11, 0x3c, 0x52, 0x7a, 0x10, 0x05, 0x15}};

}  // namespace Qz
