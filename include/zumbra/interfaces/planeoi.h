#pragma once
// PlaneOI: the object-interface wrapper of a Plane of its own, reached through its position
// (ILocation), its point and normal (IAxis) and a named section (ISection). It is built on
// MRefObj and starts with count 1 (the creator holds the first reference); it follows the
// rules of wrapperrule.h (the private identifier, noexcept methods returning codes). Its
// object-pointer answer is the Plane* itself.
#include <zumbra/export.h>
#include <zumbra/interfaces/geominterfaces.h>
#include <zumbra/interfaces/mrefobj.h>
#include <zumbra/interfaces/wrapperrule.h>
#include <zumbra/platform/com.h>
#include <zumbra/suite/planix/viewer.h>

namespace Qz {

class Plane;

class ZUMBRA_API PlaneOI : public MRefObj, public OIIdentity {
 public:
  // The reading rule: a foreign object's object-pointer answer is its Plane*.
  using OIValue = Plane;
  static constexpr bool kForeignValue = true;

  class XAxis : public internal::NestedOI<IAxis, PlaneOI> {
   public:
    explicit XAxis(PlaneOI& oi) noexcept : NestedOI(oi) {}
    // IAxis and IUnknown: this object; others as the wrapper answers them.
    HRESULT QueryInterface(REFIID iid, void** out) noexcept override;
    // 3, 4: ILocation's.
    HRESULT GetLocation(double* x, double* y, double* z) noexcept override;
    HRESULT SetLocation(double x, double y, double z) noexcept override;
    // 5: any null: 0x8002000F; the normal.
    HRESULT GetDirection(double* x, double* y, double* z) noexcept override;
    // 6: normal := (x, y, z) normalised (1e-10); a vector that does not normalise (or is not
    // finite): 0x8002000F, the normal as it was.
    HRESULT SetDirection(double x, double y, double z) noexcept override;
  };

  class XLocation : public internal::NestedOI<ILocation, PlaneOI> {
   public:
    explicit XLocation(PlaneOI& oi) noexcept : NestedOI(oi) {}
    // ILocation and IUnknown: this object; others as the wrapper answers them.
    HRESULT QueryInterface(REFIID iid, void** out) noexcept override;
    // 3: any null: 0x8002000F; the plane's point.
    HRESULT GetLocation(double* x, double* y, double* z) noexcept override;
    // 4: the plane's point := (x, y, z).
    HRESULT SetLocation(double x, double y, double z) noexcept override;
  };

  // ISection: "Plane" with its terminating zero from GetName; every other slot
  // E_NOTIMPL (see NamedSectionOI).
  class XShape : public internal::NamedSectionOI<PlaneOI> {
   public:
    explicit XShape(PlaneOI& oi) noexcept : NamedSectionOI(oi, "Plane") {}
  };

  // Count 1; a new default plane (point (0, 0, 0), normal (1, 0, 0), kind tag -1), owned.
  // std::bad_alloc when memory is exhausted.
  PlaneOI();
  // Deletes the plane.
  ~PlaneOI() override;
  PlaneOI(PlaneOI const&) = delete;
  PlaneOI& operator=(PlaneOI const&) = delete;

  // Null out: 0x8002000F. The private identifier first (no reference); IAxis or IUnknown,
  // ILocation, ISection: the nested objects, with a reference; the object-pointer
  // identifier: the Plane*, no reference; anything else: null, E_NOINTERFACE.
  HRESULT QueryInterface(REFIID iid, void** out) noexcept;

  Plane* GetOIValue() const noexcept { return m_pPlane; }
  Plane* GetPlane() const noexcept { return m_pPlane; }

 private:
  XAxis m_xAxis{*this};
  XLocation m_xLocation{*this};
  XShape m_xShape{*this};
  Plane* m_pPlane = nullptr;
};

}  // namespace Qz
