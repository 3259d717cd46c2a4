// The eight interfaces of FrameOI. Each method checks its arguments, then works on the
// wrapper's frame under Guard (nothing escapes), with Begin/End around every change that the
// interfaces bracket.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <zumbra/frames/frame.h>
#include <zumbra/interfaces/frameoi.h>
#include <zumbra/lines/ray.h>
#include <zumbra/module/constants.h>

#include "interfaces/oi_internal.h"

namespace Qz {

namespace {

using internal::Put;
using internal::ToSMat;

// Axis numbers run from 0 to 2. Frame::axes is indexed directly with them, so each method that
// takes an index from outside has to test it first.
bool IsAxis(LONG i) {
  return i >= 0 && i <= 2;
}

// A reading method: E_UNEXPECTED without a frame.
template <class Body>
HRESULT Read(FrameOI& oi, Body&& body) noexcept {
  return internal::OnOIValue(oi, body);
}

// A changing method: E_UNEXPECTED without a frame, otherwise the body between Begin and End.
template <class Body>
HRESULT Change(FrameOI& oi, Body&& body) noexcept {
  return internal::OnOIValue(oi, [&](Frame& f) -> HRESULT {
    // The scope object opens after the frame is known to exist and closes when the body returns or
    // throws. A change that the body refuses is therefore still bracketed by both notices, while
    // arguments refused before Change send none.
    internal::NoticeScope<FrameOI> notices(oi);
    return body(f);
  });
}

// Turns f by `degrees` about the parent line through p along d. A direction that does not
// normalise (1e-10), or is not finite, turns nothing.
HRESULT RotateAboutParentLine(Frame& f, double degrees, SMat const& p, SMat d) {
  // d is a copy, so it is normalised here without touching the caller's vector. The test stands
  // before the turn, and a refused direction leaves f as it was.
  if (!internal::MakeUnitDirection(d)) return kHrParamNotOptional;
  Ray line;
  line.origin = p;
  line.direction = d;
  // Frame::Rotate takes radians: 90 degrees goes in as about 1.5708.
  f.Rotate(line, degrees * kDegToRad);
  return S_OK;
}

// The same about a line given in f's own coordinates (read with f as it is before the turn).
HRESULT RotateAboutLocalLine(Frame& f, double degrees, SMat p, SMat d) {
  if (!internal::MakeUnitDirection(d)) return kHrParamNotOptional;
  // The point takes the frame's origin into account and the direction does not. With the frame at
  // (10, 0, 0) and axes parallel to the parent's, p = (1, 0, 0) becomes (11, 0, 0) while d = (0,
  // 0, 1) stays the same. Both are converted before Rotate, since f is different afterwards.
  f.ToGlobal(p);
  f.ToGlobalVector(d);
  Ray line;
  line.origin = p;
  line.direction = d;
  f.Rotate(line, degrees * kDegToRad);
  return S_OK;
}

// Axes a and b set on a copy, so that a failing Frame::SetAxes leaves f untouched; the origin
// is kept. The indices are checked by the callers.
HRESULT SetAxesThroughCopy(Frame& f, LONG a, SMat const& va, LONG b, SMat const& vb) {
  Frame copy(f);
  if (!copy.SetAxes(a, va, b, vb, true)) return kHrParamNotOptional;
  // All three axes are taken over, not just a and b, because the remaining one has to fit the two
  // that were set.
  for (int i = 0; i < 3; ++i) f.axes[i] = copy.axes[i];
  // The axes were written directly into the frame, so the change has to be marked by hand.
  f.SetModifiedNow();
  return S_OK;
}

// The unit vector along coordinate axis k (0..2).
HvVect UnitAxis(LONG k) {
  // The choice below tests only for 0 and 1; other values end up on z. For k = 1 the result is (0,
  // 1, 0). Callers check the index beforehand.
  HvVect e{0, 0, 0};
  (k == 0 ? e.x : k == 1 ? e.y : e.z) = 1;
  return e;
}

// Notices to the other object's wrapper (when it has one) around a change of its frame.
class OtherNotices {
 public:
  // The wrapper is looked up once and kept as a plain pointer without a reference, so the other
  // object must stay alive for as long as this scope does.
  explicit OtherNotices(IUnknown* other) noexcept : m_pOI(FrameOI::GetOI(other)) {
    if (m_pOI) m_pOI->Begin();
  }
  ~OtherNotices() {
    if (m_pOI) m_pOI->End();
  }
  OtherNotices(OtherNotices const&) = delete;
  OtherNotices& operator=(OtherNotices const&) = delete;

 private:
  FrameOI* m_pOI;
};

// ToLocalFrame and ToGlobalFrame: the other object's frame changes, not this one.
template <class Convert>
HRESULT ConvertOther(FrameOI& oi, IUnknown* other, Convert convert) noexcept {
  // The null test and the two frame lookups come before any notice, so a call that fails on them
  // tells the other object's owner nothing. This wrapper sends no notices, as its own frame is
  // only read.
  if (!other) return kHrParamNotOptional;
  return internal::Guard([&]() -> HRESULT {
    Frame* f = oi.GetFrame();
    if (!f) return E_UNEXPECTED;
    Frame* g = FrameOI::GetFrame(other);
    if (!g) return kHrParamNotOptional;
    OtherNotices notices(other);
    convert(*f, *g);
    return S_OK;
  });
}

// The "To" forms: out null is no error and does nothing; in null is.
template <class In, class Out, class Convert>
requires std::is_nothrow_invocable_v<Convert, Frame&, SMat&> HRESULT ConvertTo(FrameOI& oi,
                                                                               In const* in,
                                                                               Out* out,
                                                                               Convert convert)
noexcept {
  // The output is tested first, so a call with both pointers null still succeeds.
  if (!out) return S_OK;
  if (!in) return kHrParamNotOptional;
  // The conversions are plain arithmetic that cannot throw: they need no guard, and the
  // point conversions are the inner steps of the callers' loops.
  Frame* f = oi.GetFrame();
  if (!f) return E_UNEXPECTED;
  // The value is converted in a local copy and written at the end, which lets in and out be the
  // same address. ConvertInPlace relies on this.
  SMat s = ToSMat(*in);
  convert(*f, s);
  Put(s, *out);
  return S_OK;
}

// The in-place forms: a null pointer is an error.
template <class Value, class Convert>
HRESULT ConvertInPlace(FrameOI& oi, Value* p, Convert convert) noexcept {
  // The test is needed here because ConvertTo would take the same null pointer as a missing output
  // and answer S_OK.
  if (!p) return kHrParamNotOptional;
  return ConvertTo(oi, p, p, convert);
}

// The noexcept on these four lambdas is required: ConvertTo accepts only conversions that cannot
// throw, and without it the calls would not compile. Points and vectors have separate conversions
// because only a point depends on the frame's origin.
constexpr auto kToLocal = [](Frame& f, SMat& s) noexcept { f.ToLocal(s); };
constexpr auto kToGlobal = [](Frame& f, SMat& s) noexcept { f.ToGlobal(s); };
constexpr auto kToLocalVector = [](Frame& f, SMat& s) noexcept { f.ToLocalVector(s); };
constexpr auto kToGlobalVector = [](Frame& f, SMat& s) noexcept { f.ToGlobalVector(s); };
}  // namespace

// --- I3DObject -----------------------------------------------------------------------------

HRESULT FrameOI::X3DObject::QueryInterface(REFIID iid, void** out) noexcept {
  return QueryOwn(iid, out, IID_I3DObject, true);
}

HRESULT FrameOI::X3DObject::GetOrigin(double* x, double* y, double* z) noexcept {
  // All three pointers are required, and they are tested before the frame is, so no coordinate is
  // written on failure.
  if (!x || !y || !z) return kHrParamNotOptional;
  return Read(OI(), [&](Frame& f) {
    f.origin.GetCoord(*x, *y, *z);
    return S_OK;
  });
}

// Begin and End are sent even when the new origin equals the old one. XFrame_Qz::SetOrigin reports
// differently, so the two are not interchangeable for an owner that listens.
HRESULT FrameOI::X3DObject::SetOrigin(double x, double y, double z) noexcept {
  return Change(OI(), [&](Frame& f) {
    f.SetOrigin(x, y, z);
    return S_OK;
  });
}

HRESULT FrameOI::X3DObject::GetAxis(LONG axis, double* x, double* y, double* z) noexcept {
  // The index is judged before the pointers: axis 3 with null pointers gives kHrBadIndex.
  if (!IsAxis(axis)) return kHrBadIndex;
  if (!x || !y || !z) return kHrParamNotOptional;
  return Read(OI(), [&](Frame& f) {
    f.axes[axis].GetCoord(*x, *y, *z);
    return S_OK;
  });
}

HRESULT FrameOI::X3DObject::Translate(double dx, double dy, double dz) noexcept {
  return Change(OI(), [&](Frame& f) {
    f.Translate(dx, dy, dz);
    return S_OK;
  });
}

// The angle is in degrees, and the line, a point and a direction, is given in parent coordinates.
// Other interfaces forward here, so a change to this method affects them as well.
HRESULT FrameOI::X3DObject::Rotate(double angle, double px, double py, double pz, double dx,
                                   double dy, double dz) noexcept {
  return Change(OI(), [&](Frame& f) {
    return RotateAboutParentLine(f, angle, SMat(px, py, pz), SMat(dx, dy, dz));
  });
}

// --- IFrame --------------------------------------------------------------------------------

HRESULT FrameOI::XFrame::QueryInterface(REFIID iid, void** out) noexcept {
  return QueryOwn(iid, out, IID_IFrame, true);
}

// IFrame repeats the I3DObject methods by forwarding, so the checks, results and notices are the
// same through both.
HRESULT FrameOI::XFrame::GetOrigin(double* x, double* y, double* z) noexcept {
  return OI().m_x3DObject.GetOrigin(x, y, z);
}

HRESULT FrameOI::XFrame::SetOrigin(double x, double y, double z) noexcept {
  return OI().m_x3DObject.SetOrigin(x, y, z);
}

HRESULT FrameOI::XFrame::GetAxis(LONG axis, double* x, double* y, double* z) noexcept {
  return OI().m_x3DObject.GetAxis(axis, x, y, z);
}

HRESULT FrameOI::XFrame::Translate(double dx, double dy, double dz) noexcept {
  return OI().m_x3DObject.Translate(dx, dy, dz);
}

HRESULT FrameOI::XFrame::Rotate(double angle, double px, double py, double pz, double dx, double dy,
                                double dz) noexcept {
  return OI().m_x3DObject.Rotate(angle, px, py, pz, dx, dy, dz);
}

HRESULT FrameOI::XFrame::RotateAroundAxis(double angle, LONG k) noexcept {
  if (!IsAxis(k)) return kHrBadIndex;
  Frame* f = OI().GetFrame();
  if (!f) return E_UNEXPECTED;
  // The axis is a direction in parent coordinates, so it can be passed to the parent-line rotation
  // as it is, with (0, 0, 0) as the line's point. Reading it needs a frame, which is why the frame
  // is tested here ahead of Rotate.
  const SMat d = f->axes[k];
  return OI().m_x3DObject.Rotate(angle, 0, 0, 0, d.x, d.y, d.z);
}

HRESULT FrameOI::XFrame::SetAxes(LONG a, HvVect const* va, LONG b, HvVect const* vb) noexcept {
  // Two different axes are needed to fix an orientation, so equal indices count as a bad index.
  // This test comes before the null test.
  if (!IsAxis(a) || !IsAxis(b) || a == b) return kHrBadIndex;
  if (!va || !vb) return kHrParamNotOptional;
  return Change(OI(),
                [&](Frame& f) { return SetAxesThroughCopy(f, a, ToSMat(*va), b, ToSMat(*vb)); });
}

HRESULT FrameOI::XFrame::Reset() noexcept {
  // Reset works on the whole frame under one pair of notices, while ResetOrientation below is the
  // call for the axes alone.
  return Change(OI(), [&](Frame& f) {
    f.Reset();
    return S_OK;
  });
}

HRESULT FrameOI::XFrame::ResetOrientation() noexcept {
  return Change(OI(), [&](Frame& f) {
    f.ResetOrientation();
    return S_OK;
  });
}

// --- IFrameEx ------------------------------------------------------------------------------

HRESULT FrameOI::XFrameEx::QueryInterface(REFIID iid, void** out) noexcept {
  return QueryOwn(iid, out, IID_IFrameEx, false);
}

HRESULT FrameOI::XFrameEx::ToLocal(HvPoint* p) noexcept {
  // The four conversions of this interface only read the frame, so they send no notices; the
  // caller's value is overwritten with the result.
  return ConvertInPlace(OI(), p, kToLocal);
}

HRESULT FrameOI::XFrameEx::ToGlobal(HvPoint* p) noexcept {
  return ConvertInPlace(OI(), p, kToGlobal);
}

HRESULT FrameOI::XFrameEx::ToLocalVector(HvVect* v) noexcept {
  return ConvertInPlace(OI(), v, kToLocalVector);
}

HRESULT FrameOI::XFrameEx::ToGlobalVector(HvVect* v) noexcept {
  return ConvertInPlace(OI(), v, kToGlobalVector);
}

// --- IFrame2 -------------------------------------------------------------------------------

HRESULT FrameOI::XFrame2::QueryInterface(REFIID iid, void** out) noexcept {
  return QueryOwn(iid, out, IID_IFrame2, false);
}

HRESULT FrameOI::XFrame2::Translate(double dx, double dy, double dz) noexcept {
  return OI().m_x3DObject.Translate(dx, dy, dz);
}

HRESULT FrameOI::XFrame2::RotateLocalAxis(double angle, double dx, double dy, double dz) noexcept {
  // The point (0, 0, 0) in local coordinates is the frame's own origin, so the line runs through
  // it and the turn leaves the origin in place.
  return RotateLocal(angle, 0, 0, 0, dx, dy, dz);
}

HRESULT FrameOI::XFrame2::RotateLocal(double angle, double px, double py, double pz, double dx,
                                      double dy, double dz) noexcept {
  // Degrees again, but with the line in the frame's own coordinates; I3DObject::Rotate takes it in
  // the parent's.
  return Change(OI(), [&](Frame& f) {
    return RotateAboutLocalLine(f, angle, SMat(px, py, pz), SMat(dx, dy, dz));
  });
}

// Takes position and orientation from another object through its interface alone, so it works for
// objects that are no FrameOI. It can succeed in part: the origin may be set although the call
// reports a failure for the axes.
HRESULT FrameOI::XFrame2::SetFrom(I3DObject* other) noexcept {
  if (!other) return kHrParamNotOptional;
  return Change(OI(), [&](Frame& f) -> HRESULT {
    // Each part is read in full before it is set; a part whose read fails is left as it
    // was, and the first failure is the answer.
    HRESULT first = S_OK;
    // Keeps the first failure and ignores later ones, and returns whether this step succeeded. If
    // the origin fails with E_FAIL and axis 0 with another code, the answer is E_FAIL.
    auto note = [&first](HRESULT hr) {
      if (FAILED(hr) && SUCCEEDED(first)) first = hr;
      return SUCCEEDED(hr);
    };
    SMat o, a0, a1;
    if (note(other->GetOrigin(&o.x, &o.y, &o.z))) f.SetOrigin(o);
    // Both axes are read before the test, so a failure of axis 0 does not stop the reading of axis
    // 1. Two axes are enough, since SetAxes works out the third.
    const bool got0 = note(other->GetAxis(0, &a0.x, &a0.y, &a0.z));
    const bool got1 = note(other->GetAxis(1, &a1.x, &a1.y, &a1.z));
    if (got0 && got1) note(SetAxesThroughCopy(f, 0, a0, 1, a1));
    return first;
  });
}

HRESULT FrameOI::XFrame2::SetAxisRand(LONG a, HvVect const* v, LONG b) noexcept {
  // Equal indices are refused here with kHrParamNotOptional, where SetAxes answers kHrBadIndex.
  if (!v || a == b) return kHrParamNotOptional;
  const SMat dir = ToSMat(*v);
  // A vector is refused as having no direction when all three components are below kTol in size;
  // one component at or above it is enough to pass. NaN and infinite values are refused as well.
  if (!dir.IsFinite() ||
      (std::fabs(dir.x) < kTol && std::fabs(dir.y) < kTol && std::fabs(dir.z) < kTol))
    return kHrParamNotOptional;
  if (!OI().GetFrame()) return E_UNEXPECTED;
  // Tested after the direction and the frame, so a bad index is reported only when both of those
  // are in order.
  if (!IsAxis(a)) return kHrBadIndex;
  return Change(OI(), [&](Frame& f) -> HRESULT {
    const SMat kept[3] = {f.axes[0], f.axes[1], f.axes[2]};
    // An index b outside 0 to 2 is no error: b = 7 is passed on as -1. Only a has to be valid.
    if (f.SetAxisRand(a, dir, IsAxis(b) ? b : -1)) return S_OK;
    // A refused direction leaves the axes as they were, not holding what was refused.
    for (int i = 0; i < 3; ++i) f.axes[i] = kept[i];
    return kHrParamNotOptional;
  });
}

// --- IFrame3 -------------------------------------------------------------------------------

HRESULT FrameOI::XFrame3::GetOrigin(double* x, double* y, double* z) noexcept {
  // IFrame3 gathers the operations of the other interfaces, and most of its methods forward, so
  // that each operation has a single body.
  return OI().m_x3DObject.GetOrigin(x, y, z);
}

HRESULT FrameOI::XFrame3::SetOrigin(double x, double y, double z) noexcept {
  return OI().m_x3DObject.SetOrigin(x, y, z);
}

HRESULT FrameOI::XFrame3::GetAxis(LONG axis, double* x, double* y, double* z) noexcept {
  return OI().m_x3DObject.GetAxis(axis, x, y, z);
}

HRESULT FrameOI::XFrame3::Translate(double dx, double dy, double dz) noexcept {
  return OI().m_x3DObject.Translate(dx, dy, dz);
}

HRESULT FrameOI::XFrame3::TranslateGlobal(double dx, double dy, double dz) noexcept {
  return Change(OI(), [&](Frame& f) {
    // Calls TranslateGlob, whereas Translate on this interface calls Frame::Translate; the offsets
    // are handed over unchanged in both.
    f.TranslateGlob(SMat(dx, dy, dz));
    return S_OK;
  });
}

HRESULT FrameOI::XFrame3::RotateLocal(double angle, double px, double py, double pz, double dx,
                                      double dy, double dz) noexcept {
  return OI().m_xFrame2.RotateLocal(angle, px, py, pz, dx, dy, dz);
}

HRESULT FrameOI::XFrame3::Rotate(double angle, double px, double py, double pz, double dx,
                                 double dy, double dz) noexcept {
  return OI().m_x3DObject.Rotate(angle, px, py, pz, dx, dy, dz);
}

HRESULT FrameOI::XFrame3::SetAxes(LONG a, HvVect const* va, LONG b, HvVect const* vb) noexcept {
  return OI().m_xFrame.SetAxes(a, va, b, vb);
}

HRESULT FrameOI::XFrame3::SetAxisRand(LONG a, HvVect const* v, LONG b) noexcept {
  return OI().m_xFrame2.SetAxisRand(a, v, b);
}

HRESULT FrameOI::XFrame3::Reset() noexcept {
  return OI().m_xFrame.Reset();
}

HRESULT FrameOI::XFrame3::ResetOrientation() noexcept {
  return OI().m_xFrame.ResetOrientation();
}

HRESULT FrameOI::XFrame3::SetFromObject(IUnknown* other) noexcept {
  // Accepts any object that answers IFrame, so the source need not be a wrapper of this library.
  if (!other) return kHrParamNotOptional;
  return internal::Guard([&]() -> HRESULT {
    void* p = nullptr;
    if (FAILED(other->QueryInterface(IID_IFrame, &p)) || !p) return kHrParamNotOptional;
    IFrame* frame = static_cast<IFrame*>(p);
    // An IFrame pointer serves as the I3DObject that SetFrom expects. SetFrom lets no exception
    // out, so the Release below is reached in each case and the reference from the query is not
    // lost.
    const HRESULT hr = OI().m_xFrame2.SetFrom(frame);
    frame->Release();
    return hr;
  });
}

HRESULT FrameOI::XFrame3::ToLocal(double* x, double* y, double* z) noexcept {
  if (!x || !y || !z) return kHrParamNotOptional;
  return Read(OI(), [&](Frame& f) {
    // All three coordinates are read before any is overwritten, as each result can depend on all
    // of them.
    SMat s(*x, *y, *z);
    f.ToLocal(s);
    s.GetCoord(*x, *y, *z);
    return S_OK;
  });
}

HRESULT FrameOI::XFrame3::ToGlobal(double* x, double* y, double* z) noexcept {
  if (!x || !y || !z) return kHrParamNotOptional;
  return Read(OI(), [&](Frame& f) {
    SMat s(*x, *y, *z);
    f.ToGlobal(s);
    s.GetCoord(*x, *y, *z);
    return S_OK;
  });
}

HRESULT FrameOI::XFrame3::Push() noexcept {
  // Push goes through Read and sends no notices; Pop replaces the frame's values and so goes
  // through Change.
  return Read(OI(), [&](Frame& f) {
    f.Push();
    return S_OK;
  });
}

HRESULT FrameOI::XFrame3::Pop() noexcept {
  return Change(OI(), [&](Frame& f) {
    f.Pop();
    return S_OK;
  });
}

HRESULT FrameOI::XFrame3::ToLocalVector(HvVect* v) noexcept {
  return OI().m_xFrameEx.ToLocalVector(v);
}

HRESULT FrameOI::XFrame3::ToGlobalVector(HvVect* v) noexcept {
  return OI().m_xFrameEx.ToGlobalVector(v);
}

// The other object's frame is rewritten relative to this one, and its own owner gets the notices.
HRESULT FrameOI::XFrame3::ToLocalFrame(IUnknown* other) noexcept {
  return ConvertOther(OI(), other, [](Frame& f, Frame& g) { f.ToLocal(g, false); });
}

HRESULT FrameOI::XFrame3::ToGlobalFrame(IUnknown* other) noexcept {
  return ConvertOther(OI(), other, [](Frame& f, Frame& g) { f.ToGlobal(g, false); });
}

HRESULT FrameOI::XFrame3::Invert() noexcept {
  // The frame is inverted in place; a caller that still needs the old one has to clone or push it
  // first.
  return Change(OI(), [&](Frame& f) {
    f.Invert();
    return S_OK;
  });
}

// --- IObject_Wb ----------------------------------------------------------------------------

HRESULT FrameOI::XObject_Wb::IsSameObject(IUnknown* other, VARIANT_BOOL* same) noexcept {
  return internal::SameObjectAnswer(static_cast<IObject_Wb*>(this), other, same);
}

HRESULT FrameOI::XObject_Wb::GetId(LONG* id) noexcept {
  return internal::IdAnswer(static_cast<IObject_Wb*>(this), id);
}

HRESULT FrameOI::XObject_Wb::CopyFrom(IUnknown* other) noexcept {
  if (!other) return kHrParamNotOptional;
  return Change(OI(), [&](Frame& f) -> HRESULT {
    Frame* theirs = internal::ReadOIValue<FrameOI>(other);
    // Found out inside Change, so an object that is no frame still causes a Begin and an End
    // although nothing changes.
    if (!theirs) return E_UNEXPECTED;
    f = *theirs;
    return S_OK;
  });
}

HRESULT FrameOI::XObject_Wb::Clone(IObject_Wb** out) noexcept {
  // A null output succeeds without making a clone. Clone on IFrame_Qz treats the same call as an
  // error.
  if (!out) return S_OK;
  return Read(OI(), [&](Frame&) -> HRESULT {
    // The body does not use the frame; Read supplies the test that there is one. The clone holds
    // its own copy of the frame.
    return internal::CloneAnswer(OI().Clone(), IID_IObject_Wb, reinterpret_cast<void**>(out));
  });
}

HRESULT FrameOI::XObject_Wb::CloneAsKind(LONG, IObject_Wb**) noexcept {
  return E_NOTIMPL;
}

HRESULT FrameOI::XObject_Wb::Reserved8() noexcept {
  return E_NOTIMPL;
}

// --- IFrame_Qz -----------------------------------------------------------------------------

HRESULT FrameOI::XFrame_Qz::GetOriginPoint(HvPoint* p) noexcept {
  if (!p) return kHrParamNotOptional;
  return Read(OI(), [&](Frame& f) {
    Put(f.origin, *p);
    return S_OK;
  });
}

HRESULT FrameOI::XFrame_Qz::GetOrigin(double* x, double* y, double* z) noexcept {
  return OI().m_x3DObject.GetOrigin(x, y, z);
}

HRESULT FrameOI::XFrame_Qz::SetOriginPoint(HvPoint const* p) noexcept {
  if (!p) return kHrParamNotOptional;
  // Goes through SetOrigin of this interface, so the point form reports to the owner in the same
  // way.
  return SetOrigin(p->x, p->y, p->z);
}

// This setter uses Read, not Change: in place of Begin and End the owner gets one FrameModified
// notice, and only when a coordinate moved by more than kTol.
HRESULT FrameOI::XFrame_Qz::SetOrigin(double x, double y, double z) noexcept {
  return Read(OI(), [&](Frame& f) {
    // A coordinate that is NaN on either side counts as moved.
    const bool moved = !(std::fabs(f.origin.x - x) <= kTol) ||
                       !(std::fabs(f.origin.y - y) <= kTol) || !(std::fabs(f.origin.z - z) <= kTol);
    // The comparison above has to come first, as the old origin is lost here. The new values are
    // stored even when the difference is too small to report, so small steps are not dropped.
    f.SetOrigin(x, y, z);
    if (moved) OI().SetOwnerModified();
    return S_OK;
  });
}

HRESULT FrameOI::XFrame_Qz::GetAxis(LONG axis, HvVect* v) noexcept {
  if (!IsAxis(axis)) return kHrBadIndex;
  if (!v) return kHrParamNotOptional;
  return Read(OI(), [&](Frame& f) {
    Put(f.axes[axis], *v);
    return S_OK;
  });
}

// Gives the axis as a line in parent coordinates: the frame's origin as the point and the axis
// vector as the direction.
HRESULT FrameOI::XFrame_Qz::GetAxisLine(LONG axis, Line_Qz* line) noexcept {
  if (!IsAxis(axis)) return kHrBadIndex;
  if (!line) return kHrParamNotOptional;
  return Read(OI(), [&](Frame& f) {
    const SMat o = f.origin, d = f.axes[axis];
    *line = Line_Qz{o.x, o.y, o.z, d.x, d.y, d.z};
    return S_OK;
  });
}

HRESULT FrameOI::XFrame_Qz::GetAxisLine2(LONG axis, Line_Qz* line) noexcept {
  // Both methods give the same answer, errors included.
  return GetAxisLine(axis, line);
}

HRESULT FrameOI::XFrame_Qz::TranslateVector(HvVect const* d) noexcept {
  if (!d) return kHrParamNotOptional;
  return OI().m_x3DObject.Translate(d->x, d->y, d->z);
}

HRESULT FrameOI::XFrame_Qz::Translate(double dx, double dy, double dz) noexcept {
  return OI().m_x3DObject.Translate(dx, dy, dz);
}

HRESULT FrameOI::XFrame_Qz::TranslateGlobalVector(HvVect const* d) noexcept {
  if (!d) return kHrParamNotOptional;
  // The vector forms only unpack their argument after the null test; the work and the notices
  // belong to the method with three numbers.
  return OI().m_xFrame3.TranslateGlobal(d->x, d->y, d->z);
}

HRESULT FrameOI::XFrame_Qz::TranslateGlobal(double dx, double dy, double dz) noexcept {
  return OI().m_xFrame3.TranslateGlobal(dx, dy, dz);
}

HRESULT FrameOI::XFrame_Qz::RotateLocalVector(double angle, HvVect const* d) noexcept {
  if (!d) return kHrParamNotOptional;
  // This interface takes angles in radians while IFrame2 and I3DObject take degrees, so each
  // rotation here converts first: pi/2 becomes 90. Leaving the factor out would turn the frame by
  // about a fifty-seventh of the angle meant.
  return OI().m_xFrame2.RotateLocal(angle * kRadToDeg, 0, 0, 0, d->x, d->y, d->z);
}

HRESULT FrameOI::XFrame_Qz::RotateLocalAxis(double angle, double dx, double dy,
                                            double dz) noexcept {
  return OI().m_xFrame2.RotateLocal(angle * kRadToDeg, 0, 0, 0, dx, dy, dz);
}

HRESULT FrameOI::XFrame_Qz::RotateLocalLine(double angle, Line_Qz const* line) noexcept {
  if (!line) return kHrParamNotOptional;
  // The line's point and direction are both read in the frame's own coordinates; RotateLine below
  // takes them in the parent's.
  return OI().m_xFrame2.RotateLocal(angle * kRadToDeg, line->x, line->y, line->z, line->dx,
                                    line->dy, line->dz);
}

HRESULT FrameOI::XFrame_Qz::RotateLocalLineXYZ(double angle, double px, double py, double pz,
                                               double dx, double dy, double dz) noexcept {
  return OI().m_xFrame2.RotateLocal(angle * kRadToDeg, px, py, pz, dx, dy, dz);
}

HRESULT FrameOI::XFrame_Qz::RotateLocalAxisIndex(double angle, LONG k) noexcept {
  // A bad index gives kHrParamNotOptional here and in RotateAxisIndex, not the kHrBadIndex of the
  // other methods.
  if (!IsAxis(k)) return kHrParamNotOptional;
  // In local coordinates the unit vector along k is the frame's own axis k, so k = 2 turns the
  // frame about its own z axis.
  const HvVect e = UnitAxis(k);
  return RotateLocalVector(angle, &e);
}

HRESULT FrameOI::XFrame_Qz::RotateVector(double angle, HvVect const* d) noexcept {
  if (!d) return kHrParamNotOptional;
  // The line passes through the parent's origin, not the frame's.
  return OI().m_x3DObject.Rotate(angle * kRadToDeg, 0, 0, 0, d->x, d->y, d->z);
}

HRESULT FrameOI::XFrame_Qz::RotateLine(double angle, Line_Qz const* line) noexcept {
  if (!line) return kHrParamNotOptional;
  return OI().m_x3DObject.Rotate(angle * kRadToDeg, line->x, line->y, line->z, line->dx, line->dy,
                                 line->dz);
}

HRESULT FrameOI::XFrame_Qz::RotateAxisIndex(double angle, LONG k) noexcept {
  if (!IsAxis(k)) return kHrParamNotOptional;
  // Here the unit vector is read in parent coordinates: k = 2 means (0, 0, 1) of the parent.
  // XFrame::RotateAroundAxis with the same k uses the frame's own axis.
  const HvVect e = UnitAxis(k);
  return RotateVector(angle, &e);
}

HRESULT FrameOI::XFrame_Qz::SetAxes(LONG a, HvVect const* va, LONG b, HvVect const* vb) noexcept {
  // The pointers are tested before the indices on this interface, so a null vector together with a
  // bad index gives kHrParamNotOptional; the same call on IFrame gives kHrBadIndex.
  if (!va || !vb) return kHrParamNotOptional;
  return OI().m_xFrame.SetAxes(a, va, b, vb);
}

HRESULT FrameOI::XFrame_Qz::SetAxisRand(LONG a, HvVect const* v, LONG b) noexcept {
  if (!v) return kHrParamNotOptional;
  const HvVect copy = *v;
  return OI().m_xFrame2.SetAxisRand(a, &copy, b);
}

HRESULT FrameOI::XFrame_Qz::Reset() noexcept {
  return OI().m_xFrame.Reset();
}

HRESULT FrameOI::XFrame_Qz::ResetOrientation() noexcept {
  return OI().m_xFrame.ResetOrientation();
}

HRESULT FrameOI::XFrame_Qz::CopyFrom(IFrame_Qz* other) noexcept {
  if (!other) return kHrParamNotOptional;
  return Change(OI(), [&](Frame& f) {
    // The frame takes its values from the interface itself, so the source is not looked up as a
    // wrapper first.
    f.Copy(other);
    return S_OK;
  });
}

HRESULT FrameOI::XFrame_Qz::Push() noexcept {
  return OI().m_xFrame3.Push();
}

HRESULT FrameOI::XFrame_Qz::Pop() noexcept {
  return OI().m_xFrame3.Pop();
}

HRESULT FrameOI::XFrame_Qz::ToLocalPointTo(HvPoint const* in, HvPoint* out) noexcept {
  // The forms ending in To leave the input alone and treat a null output as nothing to do; the
  // in-place forms answer null with an error.
  return ConvertTo(OI(), in, out, kToLocal);
}

HRESULT FrameOI::XFrame_Qz::ToLocalPoint(HvPoint* p) noexcept {
  return OI().m_xFrameEx.ToLocal(p);
}

HRESULT FrameOI::XFrame_Qz::ToGlobalPointTo(HvPoint const* in, HvPoint* out) noexcept {
  return ConvertTo(OI(), in, out, kToGlobal);
}

HRESULT FrameOI::XFrame_Qz::ToGlobalPoint(HvPoint* p) noexcept {
  return OI().m_xFrameEx.ToGlobal(p);
}

HRESULT FrameOI::XFrame_Qz::ToLocalVectorTo(HvVect const* in, HvVect* out) noexcept {
  return ConvertTo(OI(), in, out, kToLocalVector);
}

HRESULT FrameOI::XFrame_Qz::ToLocalVector(HvVect* v) noexcept {
  return OI().m_xFrameEx.ToLocalVector(v);
}

HRESULT FrameOI::XFrame_Qz::ToGlobalVectorTo(HvVect const* in, HvVect* out) noexcept {
  return ConvertTo(OI(), in, out, kToGlobalVector);
}

HRESULT FrameOI::XFrame_Qz::ToGlobalVector(HvVect* v) noexcept {
  return OI().m_xFrameEx.ToGlobalVector(v);
}

HRESULT FrameOI::XFrame_Qz::ToLocalFrame(IUnknown* other) noexcept {
  return OI().m_xFrame3.ToLocalFrame(other);
}

HRESULT FrameOI::XFrame_Qz::ToGlobalFrame(IUnknown* other) noexcept {
  return OI().m_xFrame3.ToGlobalFrame(other);
}

HRESULT FrameOI::XFrame_Qz::Invert() noexcept {
  return OI().m_xFrame3.Invert();
}

HRESULT FrameOI::XFrame_Qz::Clone(IFrame_Qz** out) noexcept {
  // Checked before anything is made: a clone with nowhere to go would be lost.
  if (!out) return kHrParamNotOptional;
  *out = nullptr;
  return Read(OI(), [&](Frame&) -> HRESULT {
    // The caller gets a wrapper with its own copy of the frame, so changes to the clone do not
    // reach this one.
    return internal::CloneAnswer(OI().Clone(), IID_IFrame_Qz, reinterpret_cast<void**>(out));
  });
}

HRESULT FrameOI::XFrame_Qz::IsSame(IUnknown* other, double tol, VARIANT_BOOL* same) noexcept {
  // With nowhere to put the answer no comparison is made, and the other object is not even looked
  // at.
  if (!same) return S_OK;
  return Read(OI(), [&](Frame& f) -> HRESULT {
    // A null object, or one with no frame behind it, ends in an error and leaves *same unwritten;
    // it is not reported as different.
    Frame* theirs = FrameOI::GetFrame(other);
    if (!theirs) return kHrParamNotOptional;
    *same = f.IsSame(*theirs, tol) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  });
}

HRESULT FrameOI::XFrame_Qz::IsIdentity(double tol, std::int16_t* identity) noexcept {
  return Read(OI(), [&](Frame& f) {
    // The answer is 1 or 0, not VARIANT_TRUE, so it should be tested for nonzero.
    if (identity) *identity = f.IsIdentity(tol) ? 1 : 0;
    return S_OK;
  });
}

// --- IInverse_Qz ---------------------------------------------------------------------------

HRESULT FrameOI::XInverse_Qz::Get(char const* verb, char const* type, char const* pointerType,
                                  void** out) noexcept {
  if (!verb || !type || !pointerType || !out) return kHrParamNotOptional;
  // The strings are compared by content, and all three must match. This is the call that
  // FrameOI::GetOI makes to get from a foreign object back to the wrapper; the pointer it receives
  // carries no reference.
  if (std::strcmp(verb, "Get") != 0 || std::strcmp(type, "FrameOI") != 0 ||
      std::strcmp(pointerType, "FrameOI**") != 0) {
    *out = nullptr;
    return kHrParamNotOptional;
  }
  *out = &OI();
  return S_OK;
}

}  // namespace Qz
