#pragma once
// FrameOI: the object-interface wrapper of a Frame. The suite's scripts and documents reach a
// frame through its eight interfaces (I3DObject, IFrame, IFrameEx, IFrame2, IFrame3,
// IObject_Wb, IFrame_Qz, IInverse_Qz), each a nested object of the wrapper; the wrapper
// follows the rules of wrapperrule.h (count from 0, nested objects on the wrapper's count,
// the private identifier, the reading rule, noexcept methods returning codes).
//
// The frame is the wrapper's own (FrameOI(1), Create(), Clone: deleted with the wrapper),
// the caller's (FrameOI(Frame&): it must outlive the wrapper), or shared (FrameOI(shared
// frame): the wrapper holds a share, as a frame array's element interfaces do).
//
// Changes made through the interfaces are bracketed by notices to the owner: an operation
// record of category "Orientation" and name "BeginFrameModification" before the change and
// "EndFrameModification" after it, on every path once the first is sent; the origin setters
// of IFrame_Qz send "FrameModified" instead, when the origin moved by more than 1e-10.
#include <memory>
#include <zumbra/export.h>
#include <zumbra/interfaces/wrapperrule.h>
#include <zumbra/platform/com.h>
#include <zumbra/suite/base/objectqz.h>
#include <zumbra/suite/planix/frameinterfaces.h>
#include <zumbra/suite/types.h>

namespace Qz {

class Frame;

class ZUMBRA_API FrameOI : public ObjectQz, public OIIdentity {
 public:
  // The reading rule (wrapperrule.h): a foreign object's object-pointer answer is a Frame*.
  using OIValue = Frame;
  static constexpr bool kForeignValue = true;
  // The suite's type code of frames (the type-information answer).
  static constexpr LONG kTypeCode = 6;
  // The command of the rendering-service request.
  static constexpr int kRenderCommand = 26;

  // --- nested interface objects, in the wrapper's order ----------------------------------
  class X3DObject : public internal::NestedOI<I3DObject, FrameOI> {
   public:
    explicit X3DObject(FrameOI& oi) noexcept : NestedOI(oi) {}
    // I3DObject and IUnknown: this object; others go to the wrapper.
    HRESULT QueryInterface(REFIID iid, void** out) noexcept override;
    // 3: the origin. A null pointer: 0x8002000F; no frame: E_UNEXPECTED (as below).
    HRESULT GetOrigin(double* x, double* y, double* z) noexcept override;
    // 4: notices; origin := (x, y, z); stamp.
    HRESULT SetOrigin(double x, double y, double z) noexcept override;
    // 5: axis `axis`; outside 0..2: 0x8002000B.
    HRESULT GetAxis(LONG axis, double* x, double* y, double* z) noexcept override;
    // 6: notices; Frame::Translate(dx, dy, dz), a local displacement.
    HRESULT Translate(double dx, double dy, double dz) noexcept override;
    // 7: notices; turns the frame by angle degrees about the parent line through p along d.
    // A d that does not normalise (1e-10, or not finite): 0x8002000F, frame unchanged.
    HRESULT Rotate(double angle, double px, double py, double pz, double dx, double dy,
                   double dz) noexcept override;
  };

  class XFrame : public internal::NestedOI<IFrame, FrameOI> {
   public:
    explicit XFrame(FrameOI& oi) noexcept : NestedOI(oi) {}
    // IFrame and IUnknown: this object; others go to the wrapper.
    HRESULT QueryInterface(REFIID iid, void** out) noexcept override;
    // 3 to 7: I3DObject's, through X3DObject.
    HRESULT GetOrigin(double* x, double* y, double* z) noexcept override;
    HRESULT SetOrigin(double x, double y, double z) noexcept override;
    HRESULT GetAxis(LONG axis, double* x, double* y, double* z) noexcept override;
    HRESULT Translate(double dx, double dy, double dz) noexcept override;
    HRESULT Rotate(double angle, double px, double py, double pz, double dx, double dy,
                   double dz) noexcept override;
    // 8: about the line through the parent origin along axis k; outside 0..2: 0x8002000B.
    HRESULT RotateAroundAxis(double angle, LONG k) noexcept override;
    // 9: a or b outside 0..2, or a = b: 0x8002000B; a null vector: 0x8002000F. Notices;
    // Frame::SetAxes(a, va, b, vb, true) on a copy, taken over (origin kept) only when it
    // succeeds; otherwise 0x8002000F and the frame unchanged.
    HRESULT SetAxes(LONG a, HvVect const* va, LONG b, HvVect const* vb) noexcept override;
    // 10: notices; identity geometry. 11: notices; identity axes, same origin.
    HRESULT Reset() noexcept override;
    HRESULT ResetOrientation() noexcept override;
  };

  class XFrameEx : public internal::NestedOI<IFrameEx, FrameOI> {
   public:
    explicit XFrameEx(FrameOI& oi) noexcept : NestedOI(oi) {}
    // IFrameEx only (not IUnknown); others go to the wrapper.
    HRESULT QueryInterface(REFIID iid, void** out) noexcept override;
    // 3 to 6: in place; null: 0x8002000F; no frame: E_UNEXPECTED.
    HRESULT ToLocal(HvPoint* p) noexcept override;
    HRESULT ToGlobal(HvPoint* p) noexcept override;
    HRESULT ToLocalVector(HvVect* v) noexcept override;
    HRESULT ToGlobalVector(HvVect* v) noexcept override;
  };

  class XFrame2 : public internal::NestedOI<IFrame2, FrameOI> {
   public:
    explicit XFrame2(FrameOI& oi) noexcept : NestedOI(oi) {}
    // IFrame2 only; others go to the wrapper.
    HRESULT QueryInterface(REFIID iid, void** out) noexcept override;
    // 3: as I3DObject::Translate.
    HRESULT Translate(double dx, double dy, double dz) noexcept override;
    // 4: RotateLocal with the point (0, 0, 0): about the frame's origin along local d.
    HRESULT RotateLocalAxis(double angle, double dx, double dy, double dz) noexcept override;
    // 5: notices; about the local line through p along d (d normalised, 1e-10; failure
    // 0x8002000F), taken to parent coordinates first.
    HRESULT RotateLocal(double angle, double px, double py, double pz, double dx, double dy,
                        double dz) noexcept override;
    // 6: null: 0x8002000F. Notices; the other's origin and axes 0 and 1 (SetAxes(0, 1)); the
    // first failing result, else S_OK. A failed read leaves that part as it was.
    HRESULT SetFrom(I3DObject* other) noexcept override;
    // 7: v null, a = b, or every coordinate of v below 1e-10: 0x8002000F; no frame:
    // E_UNEXPECTED; a outside 0..2: 0x8002000B. Notices; Frame::SetAxisRand(a, v, b), b
    // outside 0..2 meaning any orthogonal direction; a false from it gives 0x8002000F with
    // the axes as they were.
    HRESULT SetAxisRand(LONG a, HvVect const* v, LONG b) noexcept override;
  };

  class XFrame3 : public internal::NestedOI<IFrame3, FrameOI> {
   public:
    explicit XFrame3(FrameOI& oi) noexcept : NestedOI(oi) {}
    // Every identifier goes to the wrapper (the NestedOI default).
    HRESULT GetOrigin(double* x, double* y, double* z) noexcept override;
    HRESULT SetOrigin(double x, double y, double z) noexcept override;
    HRESULT GetAxis(LONG axis, double* x, double* y, double* z) noexcept override;
    HRESULT Translate(double dx, double dy, double dz) noexcept override;
    // 7: notices; origin += (dx, dy, dz); stamp.
    HRESULT TranslateGlobal(double dx, double dy, double dz) noexcept override;
    HRESULT RotateLocal(double angle, double px, double py, double pz, double dx, double dy,
                        double dz) noexcept override;
    HRESULT Rotate(double angle, double px, double py, double pz, double dx, double dy,
                   double dz) noexcept override;
    HRESULT SetAxes(LONG a, HvVect const* va, LONG b, HvVect const* vb) noexcept override;
    HRESULT SetAxisRand(LONG a, HvVect const* v, LONG b) noexcept override;
    HRESULT Reset() noexcept override;
    HRESULT ResetOrientation() noexcept override;
    // 14: null: 0x8002000F; the other's IFrame (none: 0x8002000F) to IFrame2::SetFrom.
    HRESULT SetFromObject(IUnknown* other) noexcept override;
    // 15, 16: any null: 0x8002000F; the point in place.
    HRESULT ToLocal(double* x, double* y, double* z) noexcept override;
    HRESULT ToGlobal(double* x, double* y, double* z) noexcept override;
    // 17: Frame::Push, no notices. 18: notices; Frame::Pop.
    HRESULT Push() noexcept override;
    HRESULT Pop() noexcept override;
    HRESULT ToLocalVector(HvVect* v) noexcept override;
    HRESULT ToGlobalVector(HvVect* v) noexcept override;
    // 21, 22: null, or an object without a frame (read by the rule): 0x8002000F. The other's
    // wrapper hears Begin and End around the change of its frame.
    HRESULT ToLocalFrame(IUnknown* other) noexcept override;
    HRESULT ToGlobalFrame(IUnknown* other) noexcept override;
    // 23: notices; Frame::Invert.
    HRESULT Invert() noexcept override;
  };

  class XObject_Wb : public internal::NestedOI<IObject_Wb, FrameOI> {
   public:
    explicit XObject_Wb(FrameOI& oi) noexcept : NestedOI(oi) {}
    // 3: *same (when given) := -1 when other is this very interface pointer, else 0.
    HRESULT IsSameObject(IUnknown* other, VARIANT_BOOL* same) noexcept override;
    // 4: *id (when given) := the low 32 bits of this interface pointer's address.
    HRESULT GetId(LONG* id) noexcept override;
    // 5: null: 0x8002000F; no frame: E_UNEXPECTED. Notices; the other's frame (by the
    // reading rule; none: E_UNEXPECTED) is copied into this one.
    HRESULT CopyFrom(IUnknown* other) noexcept override;
    // 6: null out: S_OK and nothing; no frame: E_UNEXPECTED; the wrapper's Clone() as
    // IObject_Wb into *out.
    HRESULT Clone(IObject_Wb** out) noexcept override;
    // 7, 8: E_NOTIMPL.
    HRESULT CloneAsKind(LONG typeCode, IObject_Wb** out) noexcept override;
    HRESULT Reserved8() noexcept override;
  };

  class XFrame_Qz : public internal::NestedOI<IFrame_Qz, FrameOI> {
   public:
    explicit XFrame_Qz(FrameOI& oi) noexcept : NestedOI(oi) {}
    // Null pointers the methods need: 0x8002000F; no frame: E_UNEXPECTED; an axis index
    // outside 0..2: 0x8002000B (0x8002000F for the two rotations about axis k). Angles in
    // radians, turned into degrees (x 57.29577951308238) for the degree methods.
    HRESULT GetOriginPoint(HvPoint* p) noexcept override;
    HRESULT GetOrigin(double* x, double* y, double* z) noexcept override;
    // 5, 6: origin := p; stamp; "FrameModified" when a coordinate moved by more than 1e-10;
    // no Begin/End.
    HRESULT SetOriginPoint(HvPoint const* p) noexcept override;
    HRESULT SetOrigin(double x, double y, double z) noexcept override;
    HRESULT GetAxis(LONG axis, HvVect* v) noexcept override;
    // 8, 9: (origin, axis).
    HRESULT GetAxisLine(LONG axis, Line_Qz* line) noexcept override;
    HRESULT GetAxisLine2(LONG axis, Line_Qz* line) noexcept override;
    HRESULT TranslateVector(HvVect const* d) noexcept override;
    HRESULT Translate(double dx, double dy, double dz) noexcept override;
    HRESULT TranslateGlobalVector(HvVect const* d) noexcept override;
    HRESULT TranslateGlobal(double dx, double dy, double dz) noexcept override;
    HRESULT RotateLocalVector(double angle, HvVect const* d) noexcept override;
    HRESULT RotateLocalAxis(double angle, double dx, double dy, double dz) noexcept override;
    HRESULT RotateLocalLine(double angle, Line_Qz const* line) noexcept override;
    HRESULT RotateLocalLineXYZ(double angle, double px, double py, double pz, double dx, double dy,
                               double dz) noexcept override;
    HRESULT RotateLocalAxisIndex(double angle, LONG k) noexcept override;
    HRESULT RotateVector(double angle, HvVect const* d) noexcept override;
    HRESULT RotateLine(double angle, Line_Qz const* line) noexcept override;
    HRESULT RotateAxisIndex(double angle, LONG k) noexcept override;
    HRESULT SetAxes(LONG a, HvVect const* va, LONG b, HvVect const* vb) noexcept override;
    HRESULT SetAxisRand(LONG a, HvVect const* v, LONG b) noexcept override;
    HRESULT Reset() noexcept override;
    HRESULT ResetOrientation() noexcept override;
    // 26: null: 0x8002000F; notices; Frame::Copy(IFrame_Qz*) (a read that fails keeps that
    // part).
    HRESULT CopyFrom(IFrame_Qz* other) noexcept override;
    HRESULT Push() noexcept override;
    HRESULT Pop() noexcept override;
    // 29, 31, 33, 35: out null: S_OK and nothing; in null: 0x8002000F.
    HRESULT ToLocalPointTo(HvPoint const* in, HvPoint* out) noexcept override;
    HRESULT ToLocalPoint(HvPoint* p) noexcept override;
    HRESULT ToGlobalPointTo(HvPoint const* in, HvPoint* out) noexcept override;
    HRESULT ToGlobalPoint(HvPoint* p) noexcept override;
    HRESULT ToLocalVectorTo(HvVect const* in, HvVect* out) noexcept override;
    HRESULT ToLocalVector(HvVect* v) noexcept override;
    HRESULT ToGlobalVectorTo(HvVect const* in, HvVect* out) noexcept override;
    HRESULT ToGlobalVector(HvVect* v) noexcept override;
    HRESULT ToLocalFrame(IUnknown* other) noexcept override;
    HRESULT ToGlobalFrame(IUnknown* other) noexcept override;
    HRESULT Invert() noexcept override;
    // 40: null out: 0x8002000F (nothing is made); no frame: E_UNEXPECTED; the wrapper's
    // Clone() as IFrame_Qz into *out.
    HRESULT Clone(IFrame_Qz** out) noexcept override;
    // 41: out null: S_OK and nothing; no frame: E_UNEXPECTED; the other's frame (by the
    // reading rule) null: 0x8002000F; *same := -1 when Frame::IsSame(other, tol), else 0.
    HRESULT IsSame(IUnknown* other, double tol, VARIANT_BOOL* same) noexcept override;
    // 42: *identity (when given) := 1 when Frame::IsIdentity(tol), else 0.
    HRESULT IsIdentity(double tol, std::int16_t* identity) noexcept override;
  };

  class XInverse_Qz : public internal::NestedOI<IInverse_Qz, FrameOI> {
   public:
    explicit XInverse_Qz(FrameOI& oi) noexcept : NestedOI(oi) {}
    // 3: any string null, or out null: 0x8002000F. "Get", "FrameOI", "FrameOI**" (exact):
    // *out := the wrapper, no reference, S_OK; otherwise 0x8002000F.
    HRESULT Get(char const* verb, char const* type, char const* pointerType,
                void** out) noexcept override;
  };

  // --- construction and ownership ---------------------------------------------------------
  // No frame, not owning, no owner.
  FrameOI() noexcept;
  // own non-zero: a new identity frame, owned (std::bad_alloc when memory is exhausted);
  // otherwise no frame.
  explicit FrameOI(int own);
  // The caller's frame, not owned (it must outlive the wrapper); no owner, or `owner`.
  explicit FrameOI(Frame& frame) noexcept;
  FrameOI(Frame& frame, WbObject* owner) noexcept;
  // A share of a frame that others hold too (null: no frame); not owned in the sense of
  // the own flag, kept alive by the share.
  explicit FrameOI(std::shared_ptr<Frame> share) noexcept;
  // The copy has count 0, the same owner and, so that one frame never has two owners: a
  // new copy of the frame, owned, when this wrapper owns its frame; the same frame (caller's
  // or shared) otherwise.
  FrameOI(FrameOI const& other);
  FrameOI& operator=(FrameOI const& other);
  // Deletes an owned frame.
  ~FrameOI() override;
  // Back to the state of FrameOI(), count 0 (for a wrapper that no one holds); an owned
  // frame is deleted first.
  void Construct() noexcept;

  WbObject* GetOwner() const noexcept { return m_pOwner; }
  // The wrapped frame (null when none), as the reading rule reads it.
  Frame* GetOIValue() const noexcept { return m_pFrame; }
  Frame* GetFrame() const noexcept { return m_pFrame; }
  // Non-zero when the wrapper deletes its frame.
  int GetOwn() const noexcept { return m_bOwn; }

  // --- notices (nothing without an owner; what the owner throws is swallowed) -------------
  void Begin() noexcept;
  void End() noexcept;
  void SetOwnerModified() noexcept;

  // --- static operations ------------------------------------------------------------------
  // The frame wrapper behind an interface: ours by the private identifier (null for one of
  // ours of another class); a foreign object through its IInverse_Qz ("Get", "FrameOI",
  // "FrameOI**"). Null for null or none.
  static FrameOI* GetOI(IUnknown* object) noexcept;
  // The frame behind an interface: by the reading rule, a foreign object first through its
  // IInverse_Qz, then its object-pointer answer. Null when none.
  static Frame* GetFrame(IUnknown* object) noexcept;
  // Begin() / End() of GetOI(object); nothing when there is none.
  static void Begin(IUnknown* object) noexcept;
  static void End(IUnknown* object) noexcept;
  // A new wrapper owning a new identity frame, as IFrame (count 1); null when it cannot be
  // made.
  static IUnknown* Create() noexcept;
  // A new wrapper of the caller's frame, as IFrame (count 1); null when it cannot be made.
  static IFrame* Create(Frame& frame) noexcept;
  // True for I3DObject, IFrame, IFrame2, IFrameEx and IFrame3 (not IFrame_Qz, not IUnknown).
  static bool IsFrameInterface(GUID const& iid) noexcept;

  // --- overrides of the base --------------------------------------------------------------
  // Null out: 0x8002000F. The private identifier first (no reference), then in this order:
  // I3DObject or IUnknown, IFrame_Qz, IFrame, IFrame2, IFrameEx, IFrame3 (nested objects,
  // with a reference); the object-pointer identifier (the Frame*, may be null, no
  // reference); IInverse_Qz (no reference); the rendering service (what DMID_RENDER
  // delivers for command 26 with this wrapper as subject, the wrapper taking a reference;
  // nothing or a failure: E_NOINTERFACE); type information (a TypeBasicOI(6)); IObject_Wb;
  // IObjectQzOI (a new ObjectQzOI). Anything else: null, E_NOINTERFACE.
  HRESULT QueryInterface(REFIID iid, void** out) noexcept override;
  // -1 when other is null, this wrapper has no frame, or the other has none by the reading
  // rule (one of ours of another class included); otherwise 1 when Frame::IsSame holds with
  // the dictionary's "Tolerance" (a double) or 1e-10, else 0.
  ThreeState_Qz IsSame(ObjectQz* other, Dictionary* options) noexcept override;
  // When other is a FrameOI and both have a frame, this frame := the other's. No notices.
  void Copy(ObjectQz* other, Dictionary* options) noexcept override;
  // A new FrameOI (count 0) with the same owner owning a copy of this frame (no frame when
  // this has none); null when memory is exhausted.
  ObjectQz* Clone() noexcept override;

 private:
  X3DObject m_x3DObject{*this};
  XFrame m_xFrame{*this};
  XFrameEx m_xFrameEx{*this};
  XFrame2 m_xFrame2{*this};
  XFrame3 m_xFrame3{*this};
  XObject_Wb m_xObject_Wb{*this};
  XFrame_Qz m_xFrame_Qz{*this};
  XInverse_Qz m_xInverse_Qz{*this};

  Frame* m_pFrame = nullptr;
  int m_bOwn = 0;
  WbObject* m_pOwner = nullptr;
  std::shared_ptr<Frame> m_share;  // set for a shared frame; m_pFrame is then its pointer

  void Notify(char const* name) noexcept;
  void DropFrame() noexcept;
};

}  // namespace Qz
