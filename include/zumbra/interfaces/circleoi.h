#pragma once
// CircleOI: the object-interface wrapper of a Circle. The suite reaches a circle through
// seven interfaces, each a nested object of the wrapper: its axis (IAxis) and centre
// (ILocation), its radius and disk flag (ICircle3D_Wb2), distances (IMetrics2, with an empty
// IMetrics64), a named section (ISection) and the generic object interface (IObject_Wb). The
// wrapper follows the rules of wrapperrule.h (count from 0, nested objects on the wrapper's
// count, the private identifier, noexcept methods returning codes); it has no owner and sends
// no notices: the setters change the circle at once.
//
// The circle is the wrapper's own (CircleOI(), CircleOI(nullptr), Clone, IObject_Wb::Clone:
// deleted with the wrapper) or the caller's (CircleOI(circle): it must outlive the wrapper).
// A wrapper always holds a circle.
//
// Another object is a circle when it is a CircleOI (its circle read through the wrapper, also
// when a foreign proxy hands out the wrapper's section) or a foreign object whose section
// (ISection) is named "Circle", whose object-pointer answer is then taken as its Circle*. Any
// other wrapper of this library is not a circle.
#include <zumbra/export.h>
#include <zumbra/interfaces/geominterfaces.h>
#include <zumbra/interfaces/wrapperrule.h>
#include <zumbra/platform/com.h>
#include <zumbra/suite/base/objectqz.h>
#include <zumbra/suite/planix/viewer.h>
#include <zumbra/suite/types.h>

namespace Qz {

class Circle;

// The suite's circle interface: radius and disk flag. Slots 0 to 2 are IUnknown's.
struct ICircle3D_Wb2 : public IUnknown {
  // 3: *radius := the radius (a negative one as stored).
  virtual HRESULT GetRadius(double* radius) = 0;
  // 4: radius := the value, as given.
  virtual HRESULT SetRadius(double radius) = 0;
  // 5: *disk := -1 when the object stands for the filled disk, else 0.
  virtual HRESULT GetIsDisk(VARIANT_BOOL* disk) = 0;
  // 6: the disk flag := disk is non-zero.
  virtual HRESULT SetIsDisk(VARIANT_BOOL disk) = 0;

 protected:
  ~ICircle3D_Wb2() = default;
};

inline constexpr GUID IID_ICircle3D_Wb2 = {
    0x5a1c0d03, 0x7e21, 0x4b6e, {0x9d, 0x11, 0x3c, 0x52, 0x7a, 0x10, 0x02, 0x05}};

class ZUMBRA_API CircleOI : public ObjectQz, public OIIdentity {
 public:
  // The reading rule (wrapperrule.h): the object-pointer answer is the wrapper itself, so no
  // foreign object passes ReadOIValue; foreign circles are recognised by their section's name
  // instead (see above).
  using OIValue = Circle;
  static constexpr bool kForeignValue = false;
  // The suite's type code of circles (the type-information answer).
  static constexpr LONG kTypeCode = 17;
  // The command of the surface-service request.
  static constexpr int kSurfaceCommand = 7;
  // The section name of a circle, with its terminating zero (7 bytes).
  static constexpr char kSectionName[] = "Circle";

  // --- nested interface objects, in the wrapper's order ----------------------------------
  // Every method below catches what the circle's members raise and answers 0x8002000F;
  // E_UNEXPECTED stands for a wrapper without a circle, which the constructors never make.

  class XAxis : public internal::NestedOI<IAxis, CircleOI> {
   public:
    explicit XAxis(CircleOI& oi) noexcept : NestedOI(oi) {}
    // IAxis and IUnknown: this object; others go to the wrapper. Null out: 0x8002000F.
    HRESULT QueryInterface(REFIID iid, void** out) noexcept override;
    // 3, 4: ILocation's (the centre).
    HRESULT GetLocation(double* x, double* y, double* z) noexcept override;
    HRESULT SetLocation(double x, double y, double z) noexcept override;
    // 5: any null: 0x8002000F; the circle's normal.
    HRESULT GetDirection(double* x, double* y, double* z) noexcept override;
    // 6: normal := (x, y, z) normalised (1e-10). A direction that cannot be normalised (no
    // longer than 1e-10, or not finite) gives 0x8002000F and the circle keeps its normal, so
    // that no member later meets a zero normal.
    HRESULT SetDirection(double x, double y, double z) noexcept override;
  };

  class XLocation : public internal::NestedOI<ILocation, CircleOI> {
   public:
    explicit XLocation(CircleOI& oi) noexcept : NestedOI(oi) {}
    // ILocation and IUnknown: this object; others go to the wrapper.
    HRESULT QueryInterface(REFIID iid, void** out) noexcept override;
    // 3: any null: 0x8002000F; the centre.
    HRESULT GetLocation(double* x, double* y, double* z) noexcept override;
    // 4: centre := (x, y, z).
    HRESULT SetLocation(double x, double y, double z) noexcept override;
  };

  class XCircle3D_Wb2 : public internal::NestedOI<ICircle3D_Wb2, CircleOI> {
   public:
    explicit XCircle3D_Wb2(CircleOI& oi) noexcept : NestedOI(oi) {}
    // ICircle3D_Wb2 and IUnknown: this object; others go to the wrapper.
    HRESULT QueryInterface(REFIID iid, void** out) noexcept override;
    // 3 to 6: S_OK; a null output is ignored.
    HRESULT GetRadius(double* radius) noexcept override;
    HRESULT SetRadius(double radius) noexcept override;
    HRESULT GetIsDisk(VARIANT_BOOL* disk) noexcept override;
    HRESULT SetIsDisk(VARIANT_BOOL disk) noexcept override;
  };

  class XMetrics : public internal::NestedOI<IMetrics64, CircleOI> {
   public:
    explicit XMetrics(CircleOI& oi) noexcept : NestedOI(oi) {}
    // IMetrics64 and IUnknown: this object; others go to the wrapper.
    HRESULT QueryInterface(REFIID iid, void** out) noexcept override;
    // 3 to 6: E_NOTIMPL (a circle gives no bounds; nothing is written).
    HRESULT Reserved3() noexcept override;
    HRESULT GetBounds(HvPoint* low, HvPoint* high) noexcept override;
    HRESULT Reserved5() noexcept override;
    HRESULT Reserved6() noexcept override;
  };

  class XMetrics2 : public internal::NestedOI<IMetrics2, CircleOI> {
   public:
    explicit XMetrics2(CircleOI& oi) noexcept : NestedOI(oi) {}
    // IMetrics2 and IUnknown: this object; others go to the wrapper.
    HRESULT QueryInterface(REFIID iid, void** out) noexcept override;
    // 3: E_NOTIMPL.
    HRESULT Reserved3() noexcept override;
    // 4: other null: 0x8002000F. An other that is not a circle (see above): 0x8002000F; a
    // foreign circle whose object-pointer answer is null: E_UNEXPECTED; *out untouched
    // either way. Otherwise *out (when given) := Circle::DistDisk of this circle against the
    // other as a disk (-1 on penetration, 1e307 when no distance was found). A given onThis
    // or onOther asks for the nearest points on that side; they are computed in scratch
    // storage and neither pointer is written.
    HRESULT DistanceTo(IUnknown* other, HvPoint* onThis, HvPoint* onOther,
                       double* out) noexcept override;
    // 5: p null: 0x8002000F. The nearest point of the disk (FindNearestDiscPoint) when the
    // disk flag is set, of the ring (FindNearestPoint) otherwise; *out := its distance and
    // *nearest := the point, each when given.
    HRESULT NearestPoint(HvPoint const* p, HvPoint* nearest, double* out) noexcept override;
  };

  // ISection: "Circle" with its terminating zero from GetName; every other slot
  // E_NOTIMPL (see NamedSectionOI).
  class XShape : public internal::NamedSectionOI<CircleOI> {
   public:
    explicit XShape(CircleOI& oi) noexcept : NamedSectionOI(oi, kSectionName) {}
  };

  class XObject_Wb : public internal::NestedOI<IObject_Wb, CircleOI> {
   public:
    explicit XObject_Wb(CircleOI& oi) noexcept : NestedOI(oi) {}
    // 3: *same (when given) := -1 when other is this very interface pointer, else 0.
    HRESULT IsSameObject(IUnknown* other, VARIANT_BOOL* same) noexcept override;
    // 4: *id (when given) := the low 32 bits of this interface pointer's address.
    HRESULT GetId(LONG* id) noexcept override;
    // 5: null: 0x8002000F; an other that is not a circle, or a foreign circle without one:
    // E_UNEXPECTED, this circle unchanged. Otherwise this circle := the other's centre,
    // normal, kind tag, radius and disk flag.
    HRESULT CopyFrom(IUnknown* other) noexcept override;
    // 6: null out: S_OK and nothing; a new CircleOI owning a copy of this circle, as
    // IObject_Wb into *out (count 1); E_OUTOFMEMORY when it cannot be made.
    HRESULT Clone(IObject_Wb** out) noexcept override;
    // 7, 8: E_NOTIMPL.
    HRESULT CloneAsKind(LONG typeCode, IObject_Wb** out) noexcept override;
    HRESULT Reserved8() noexcept override;
  };

  // --- construction and ownership ---------------------------------------------------------
  // A new default circle (centre (0,0,0), normal (0,0,1), radius 1, a ring), owned.
  // std::bad_alloc when memory is exhausted.
  CircleOI();
  // The caller's circle, not owned (it must outlive the wrapper); null: a new default
  // circle, owned.
  explicit CircleOI(Circle* circle);
  // The copy has count 0 and, so that one circle never has two owners: a new copy of the
  // circle, owned, when the source owns its circle; the same circle, not owned, when it is
  // the caller's.
  CircleOI(CircleOI const& other);
  CircleOI& operator=(CircleOI const& other);
  // Deletes an owned circle.
  ~CircleOI() override;

  // The wrapped circle, as the reading rule reads it.
  Circle* GetOIValue() const noexcept { return m_pCircle; }
  Circle* GetCircle() const noexcept { return m_pCircle; }
  // Whether the wrapper deletes its circle.
  bool OwnsCircle() const noexcept { return m_bOwn; }

  // The circle of another object (an interface or a suite object) by the rule above; null
  // when it is null, not a circle, or a foreign circle without one.
  static Circle* ReadCircle(IUnknown* object) noexcept;
  static Circle* ReadCircle(ObjectQz* object) noexcept;

  // --- overrides of the base --------------------------------------------------------------
  // Null out: 0x8002000F. The private identifier first (no reference), then in this order:
  // the object-pointer identifier (the wrapper itself, no reference); IAxis or IUnknown,
  // ILocation, ICircle3D_Wb2, ISection, IMetrics64, IMetrics2 (nested objects, with a
  // reference); the surface service (what DMID_SURF delivers for command 7 with the
  // requested identifier and this wrapper as subject, no reference taken by the wrapper: a
  // failure code of the registry is passed on, any other non-zero answer or nothing
  // delivered gives E_UNEXPECTED, a null result either way); type information (a
  // TypeBasicOI(17)); IObject_Wb; IObjectQzOI (a new ObjectQzOI). Anything else: null,
  // E_NOINTERFACE.
  HRESULT QueryInterface(REFIID iid, void** out) noexcept override;
  // -1 when other is null or not a circle (by the rule above); otherwise 1 when
  // Circle::IsSame holds with the dictionary's "Tolerance" (a double) or 1e-10 for the
  // radii (centres and normals within 1e-10), else 0.
  ThreeState_Qz IsSame(ObjectQz* other, Dictionary* options) noexcept override;
  // When other is a CircleOI (by run-time type), this circle := its circle. The dictionary
  // is not used.
  void Copy(ObjectQz* other, Dictionary* options) noexcept override;
  // A new CircleOI (count 0) owning a copy of this circle; null when memory is exhausted.
  ObjectQz* Clone() noexcept override;

 private:
  XAxis m_xAxis{*this};
  XLocation m_xLocation{*this};
  XCircle3D_Wb2 m_xCircle3D_Wb2{*this};
  XMetrics m_xMetrics{*this};
  XMetrics2 m_xMetrics2{*this};
  XShape m_xShape{*this};
  XObject_Wb m_xObject_Wb{*this};

  Circle* m_pCircle = nullptr;
  bool m_bOwn = false;

  void DropCircle() noexcept;
};

}  // namespace Qz
