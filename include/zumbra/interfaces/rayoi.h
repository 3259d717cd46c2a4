#pragma once
// RayOI: the object-interface wrapper of a Ray read as a line, reached through ILine,
// ILineMetr, ILineMetr2, ILineGeom, IMetrics2 and IObject_Wb. It follows the rules of
// wrapperrule.h (count from 0, nested objects on the wrapper's count, the private
// identifier, the reading rule, noexcept methods returning codes). Its object-pointer answer
// is the wrapper itself.
//
// The line is the wrapper's own (RayOI(1), RayOI(true, k), Clone: deleted with the wrapper)
// or the caller's (RayOI(Ray&): it must outlive the wrapper). A copy of a wrapper that owns
// its line owns a copy of it, so that one line never has two owners. Every wrapper, copies
// included, holds one application lock from construction to destruction.
//
// The line's kind tag carries the suite's kind: 1 is reported with the type code 28, any
// other value with 1. Intersections with the suite's sections and models are asked of the
// solids module (DMID_SOLIDS) through dynaModuleMatr.
//
// Codes: a null required pointer 0x8002000F (checked first); no line E_UNEXPECTED; a line
// whose direction is shorter than 1e-10 (the zero direction) 0x0801A001 in ILineGeom; what a
// line member raises 0x8002000F.
#include <zumbra/export.h>
#include <zumbra/interfaces/geominterfaces.h>
#include <zumbra/interfaces/lineinterfaces.h>
#include <zumbra/interfaces/vectorinterfaces.h>
#include <zumbra/interfaces/wrapperrule.h>
#include <zumbra/platform/applock.h>
#include <zumbra/platform/com.h>
#include <zumbra/suite/base/objectqz.h>

namespace Qz {

class Ray;

class ZUMBRA_API RayOI : public ObjectQz, public OIIdentity {
 public:
  // The reading rule: a line object is one of ours (its object-pointer answer is the
  // wrapper, which no foreign object is).
  using OIValue = Ray;
  static constexpr bool kForeignValue = false;
  // The suite's type codes: of a line whose kind tag is 1, and of any other.
  static constexpr LONG kTypeCodeKind1 = 28;
  static constexpr LONG kTypeCodeOther = 1;
  // The command of the modelling- and surface-service requests.
  static constexpr int kServiceCommand = 35;
  // The fixed numbers of the solids module's intersection requests (group, command, count),
  // the operand kinds and the request codes.
  static constexpr int kSolidsGroup = 26;
  static constexpr int kSolidsCommand = 7;
  static constexpr int kSolidsCount = 35;
  static constexpr int kOperandSection = 1;
  static constexpr int kOperandModel = 2;
  static constexpr unsigned kRequestSection = 0x11519F5u;
  static constexpr unsigned kRequestModel = 0x1616535u;

  class XLineMetr : public internal::NestedOI<ILineMetr, RayOI> {
   public:
    explicit XLineMetr(RayOI& oi) noexcept : NestedOI(oi) {}
    // ILineMetr and IUnknown: this object; others as the wrapper answers them (so below).
    HRESULT QueryInterface(REFIID iid, void** out) noexcept override;
    // 3, 4: RayOI::IntersectObject / IntersectModel with the flag false.
    HRESULT IntersectObject(ISection* section, IData** out) noexcept override;
    HRESULT IntersectModel(IModel* model, IData** out) noexcept override;
  };

  class XLineMetr2 : public internal::NestedOI<ILineMetr2, RayOI> {
   public:
    explicit XLineMetr2(RayOI& oi) noexcept : NestedOI(oi) {}
    HRESULT QueryInterface(REFIID iid, void** out) noexcept override;
    // 3, 4: with the flag true.
    HRESULT IntersectObject(ISection* section, IData** out) noexcept override;
    HRESULT IntersectModel(IModel* model, IData** out) noexcept override;
  };

  class XLine : public internal::NestedOI<ILine, RayOI> {
   public:
    explicit XLine(RayOI& oi) noexcept : NestedOI(oi) {}
    HRESULT QueryInterface(REFIID iid, void** out) noexcept override;
    // 3: origin := p. 4: *p := the origin.
    HRESULT SetPoint(HvPoint const* p) noexcept override;
    HRESULT GetPoint(HvPoint* p) noexcept override;
    // 5: direction := v normalised (1e-10); a vector that does not normalise (or is not
    // finite): 0x8002000F, the direction as it was.
    HRESULT SetDirection(HvVect const* v) noexcept override;
    // 6: *v := the direction.
    HRESULT GetDirection(HvVect* v) noexcept override;
    // 7: *p := origin + t direction.
    HRESULT GetPointAt(double t, HvPoint* p) noexcept override;
  };

  class XLineGeom : public internal::NestedOI<ILineGeom, RayOI> {
   public:
    explicit XLineGeom(RayOI& oi) noexcept : NestedOI(oi) {}
    HRESULT QueryInterface(REFIID iid, void** out) noexcept override;
    // 3: p null: 0x8002000F; zero direction: 0x0801A001; Ray::RotatePoint(p, degrees x
    // 0.017453292519943278).
    HRESULT RotatePointAbout(double degrees, HvPoint* p) noexcept override;
    // 4: kind null: 0x8002000F; *kind := 0; P, N or t null: 0x8002000F; zero direction, or
    // an N that does not normalise (1e-10): 0x0801A001. With n := N normalised, c := n .
    // direction and d := (P - origin) . n: |c| >= 1e-10 gives *t := d / c and *kind := 1;
    // otherwise the line is parallel to the plane and *kind := 2 when |d| < 1e-10 (the line
    // lies in the plane), else 3, *t not written. S_OK.
    HRESULT IntersectPlane(HvPoint const* P, HvVect const* N, double* t,
                           LONG* kind) noexcept override;
    // 5: p null: 0x8002000F; zero direction: 0x0801A001; *dist := the line's Dist of p with
    // its foot f, *t := (f - origin) . direction (each when given).
    HRESULT ProjectPoint(HvPoint const* p, double* t, double* dist) noexcept override;
  };

  class XMetrics2 : public internal::NestedOI<IMetrics2, RayOI> {
   public:
    explicit XMetrics2(RayOI& oi) noexcept : NestedOI(oi) {}
    HRESULT QueryInterface(REFIID iid, void** out) noexcept override;
    HRESULT Reserved3() noexcept override;
    // 4: other null: 0x8002000F. An other answering ILine: its line (GetLine; none:
    // E_UNEXPECTED), *out := sqrt(Ray::SquareDist(this line, that line)); onThis and onOther
    // are not written. Otherwise an other answering I3Dpt (else 0x8002000F): p its GetXYZ,
    // *out := the line's Dist of p with its foot f, *onThis := f, *onOther := p. Each output
    // when given; the interface asked for is released.
    HRESULT DistanceTo(IUnknown* other, HvPoint* onThis, HvPoint* onOther,
                       double* out) noexcept override;
    // 5: p null: 0x8002000F; *out := the line's Dist of p, *nearest := its foot (each when
    // given).
    HRESULT NearestPoint(HvPoint const* p, HvPoint* nearest, double* out) noexcept override;
  };

  class XObject_Wb : public internal::NestedOI<IObject_Wb, RayOI> {
   public:
    explicit XObject_Wb(RayOI& oi) noexcept : NestedOI(oi) {}
    HRESULT QueryInterface(REFIID iid, void** out) noexcept override;
    // 3: *same (when given) := -1 when other is this very interface pointer, else 0.
    HRESULT IsSameObject(IUnknown* other, VARIANT_BOOL* same) noexcept override;
    // 4: *id (when given) := the low 32 bits of this interface pointer's address.
    HRESULT GetId(LONG* id) noexcept override;
    // 5: null: 0x8002000F; the other's line (by the reading rule; none: E_UNEXPECTED): its
    // origin, direction and kind tag into this line.
    HRESULT CopyFrom(IUnknown* other) noexcept override;
    // 6: null out: S_OK and nothing; a new RayOI(1) with a copy of this line, as IObject_Wb
    // into *out.
    HRESULT Clone(IObject_Wb** out) noexcept override;
    // 7: null out: S_OK and nothing; a type code other than 28 or 1: 0x8002000F; as Clone,
    // the copy's kind tag then 1 for 28 and 0 for 1; the query's result.
    HRESULT CloneAsKind(LONG typeCode, IObject_Wb** out) noexcept override;
    // 8: E_NOTIMPL.
    HRESULT Reserved8() noexcept override;
  };

  // --- construction and ownership ---------------------------------------------------------
  // No line.
  RayOI() noexcept;
  // own non-zero: a new default line (origin (0, 0, 0), direction (1, 0, 0), kind tag -1),
  // owned; otherwise no line. std::bad_alloc when memory is exhausted.
  explicit RayOI(int own);
  // make: a new default line whose kind tag := kind1 (1 or 0), owned; otherwise no line.
  RayOI(bool make, bool kind1);
  // The caller's line, not owned (it must outlive the wrapper).
  explicit RayOI(Ray& line) noexcept;
  // Count 0, a lock of its own; a copy of the line, owned, when the other owns its line; the
  // same caller's line otherwise.
  RayOI(RayOI const& other);
  // The line as in the copy; no lock is taken (each keeps its own).
  RayOI& operator=(RayOI const& other);
  // Deletes an owned line; gives its lock back.
  ~RayOI() override;
  // Back to no line (an owned one deleted), own flag 0, count 0, for a wrapper that no one
  // holds. The lock the wrapper holds stays (one per wrapper).
  void Construct() noexcept;

  Ray* GetOIValue() const noexcept { return m_pRay; }
  Ray* GetRay() const noexcept { return m_pRay; }
  int GetOwn() const noexcept { return m_bOwn; }
  // The suite's type code of the line: 28 for kind tag 1, else 1 (without a line: 1).
  LONG GetTypeCode() const noexcept;

  // The line of an object that answers ILine: a line wrapper's line (null when it has none;
  // one of ours of another class: null), a foreign object's object-pointer answer taken as
  // a Ray* as the suite's convention says. Null for null.
  static Ray* GetLine(IUnknown* object) noexcept;

  // --- intersections through the solids module --------------------------------------------
  // section (model) null or out null: 0x8002000F; no line: E_UNEXPECTED. *out := null; a
  // request to DMID_SOLIDS with SetCommand(26, 7, 35), the line as subject, the section
  // (model) as operand of kind 1 (2), out as result pointer, the flag, and the request code
  // 0x11519F5 (0x1616535), handed to dynaModuleMatr.Execute: 0x8002000F when it reports no
  // success, else S_OK (the result arrives through out).
  HRESULT IntersectObject(ISection* section, IData** out, bool flag) noexcept;
  HRESULT IntersectModel(IModel* model, IData** out, bool flag) noexcept;

  // --- overrides of the base --------------------------------------------------------------
  // Null out: 0x8002000F. The private identifier first (no reference); then in this order:
  // ILine or IUnknown; the modelling service (what DMID_BUILDER delivers for command 35 with
  // the identifier and the line as subject); ILineMetr; ILineMetr2; ILineGeom; IMetrics2;
  // the surface or rendering service (the same from DMID_SURF); type information (a
  // TypeBasicOI of GetTypeCode()); IObject_Wb; IObjectQzOI; the object-pointer identifier
  // (the wrapper, no reference); anything else: null, E_NOINTERFACE. The services and type
  // information without a line: E_UNEXPECTED, *out null. A service: the registry's code when
  // it is a failure code, E_UNEXPECTED for another non-zero code or nothing delivered.
  HRESULT QueryInterface(REFIID iid, void** out) noexcept override;
  // -1 when other is null, this wrapper has no line or the other has none by the reading
  // rule; otherwise 1 when Ray::IsSame holds, else 0. The dictionary is not used.
  ThreeState_Qz IsSame(ObjectQz* other, Dictionary* options) noexcept override;
  // When other is a RayOI and both have a line: origin, direction and kind tag copied.
  void Copy(ObjectQz* other, Dictionary* options) noexcept override;
  // Null without a line (or when memory is exhausted); otherwise a new RayOI(1) (count 0)
  // whose line has this one's origin, direction and kind tag.
  ObjectQz* Clone() noexcept override;

 private:
  XLineMetr m_xLineMetr{*this};
  XLineMetr2 m_xLineMetr2{*this};
  XLine m_xLine{*this};
  XLineGeom m_xLineGeom{*this};
  XMetrics2 m_xMetrics2{*this};
  XObject_Wb m_xObject_Wb{*this};

  Ray* m_pRay = nullptr;
  int m_bOwn = 0;
  AppLockHold m_lock;

  HRESULT AskSolids(void* operand, int kind, unsigned request, IData** out, bool flag) noexcept;
  HRESULT AskService(GUID const& module, REFIID iid, void** out) noexcept;
  // A new RayOI(1) with a copy of this line (this wrapper must hold one).
  RayOI* NewCopy() const;
  void DropRay() noexcept;
};

}  // namespace Qz
