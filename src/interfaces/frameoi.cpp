// FrameOI as an object: ownership, the interface table, comparison, copying, cloning,
// notices and the static operations.
#include <zumbra/interfaces/frameoi.h>

#include <cstring>
#include <new>

#include <zumbra/frames/frame.h>
#include <zumbra/module/constants.h>
#include <zumbra/module/state.h>
#include <zumbra/suite/base/dictionary.h>
#include <zumbra/suite/base/dynamodule.h>

#include "interfaces/oi_internal.h"

namespace Qz {

namespace {
constexpr char const* kCategory = "Orientation";
// Used in the notices and also as the type name that GetOI sends to IInverse_Qz. XInverse_Qz::Get
// compares it with its own literal, so the two must stay equal.
constexpr char const* kTypeName = "FrameOI";
}  // namespace

// --- construction and ownership ------------------------------------------------------------

FrameOI::FrameOI() noexcept = default;

// A nonzero value makes a default frame that this wrapper deletes. With zero no frame is made, and
// the wrapper stays empty until it is given one.
FrameOI::FrameOI(int own) {
  if (own) {
    m_pFrame = new Frame();
    m_bOwn = own;
  }
}

// The frame is only referred to and must outlive the wrapper.
FrameOI::FrameOI(Frame& frame) noexcept : m_pFrame(&frame) {}

FrameOI::FrameOI(Frame& frame, WbObject* owner) noexcept : m_pFrame(&frame), m_pOwner(owner) {}

// The raw pointer is taken before the share is moved from. Members are initialised in the order of
// their declaration, so m_pFrame has to stay declared before m_share; otherwise it would be read
// from an empty share and be null.
FrameOI::FrameOI(std::shared_ptr<Frame> share) noexcept
    : m_pFrame(share.get()), m_share(std::move(share)) {}

// The copy follows the way the source holds its frame: an owned frame is duplicated, a shared one
// is shared once more, and a caller's frame is referred to by both. The owner is taken over too,
// so notices of the copy go to the same object.
FrameOI::FrameOI(FrameOI const& other)
    : ObjectQz(other), OIIdentity(other), m_pOwner(other.m_pOwner), m_share(other.m_share) {
  // An owned frame is copied, so that each wrapper deletes only its own.
  if (other.m_bOwn && other.m_pFrame) {
    m_pFrame = new Frame(*other.m_pFrame);
    m_bOwn = other.m_bOwn;
  } else {
    m_pFrame = other.m_pFrame;
  }
}

FrameOI& FrameOI::operator=(FrameOI const& other) {
  if (this == &other) return *this;
  ObjectQz::operator=(other);
  // The new frame is made before the old one goes, so that a failure leaves this as it was.
  Frame* frame = other.m_pFrame;
  if (other.m_bOwn && other.m_pFrame) frame = new Frame(*other.m_pFrame);
  // This also gives up this wrapper's share. A frame taken from a sharing wrapper survives it,
  // because the other wrapper still holds its own share.
  DropFrame();
  m_pFrame = frame;
  // Ownership is recorded only together with a frame, so the flag is never set on an empty wrapper
  // by an assignment.
  m_bOwn = other.m_bOwn && other.m_pFrame ? other.m_bOwn : 0;
  m_share = other.m_share;
  m_pOwner = other.m_pOwner;
  return *this;
}

FrameOI::~FrameOI() {
  DropFrame();
}

// Leaves the wrapper empty with all three ways of holding a frame cleared, so a second call has
// nothing to delete.
void FrameOI::DropFrame() noexcept {
  if (m_bOwn && m_pFrame) delete m_pFrame;
  m_pFrame = nullptr;
  m_bOwn = 0;
  m_share.reset();
}

// Returns the wrapper to an empty state: no frame, a reset reference count and no owner to notify.
void FrameOI::Construct() noexcept {
  DropFrame();
  ResetRefCount();
  m_pOwner = nullptr;
}

// --- notices -------------------------------------------------------------------------------

void FrameOI::Notify(char const* name) noexcept {
  // Without an owner no record is built, so changes to a free-standing frame cost nothing here.
  if (!m_pOwner) return;
  // A notice is no part of the change: what the owner throws (or a record that cannot be
  // made) is dropped, and the change goes on.
  internal::Guard([&] {
    OpC op(kCategory, name, this, kTypeName);
    m_pOwner->OnOperation(op);
    return S_OK;
  });
}

// Each Begin needs its End, on failing paths as well; the interface methods get this from scope
// objects.
void FrameOI::Begin() noexcept {
  Notify("BeginFrameModification");
}

void FrameOI::End() noexcept {
  Notify("EndFrameModification");
}

void FrameOI::SetOwnerModified() noexcept {
  Notify("FrameModified");
}

// --- static operations ---------------------------------------------------------------------

FrameOI* FrameOI::GetOI(IUnknown* object) noexcept {
  // Finds the FrameOI behind an interface pointer. An object of this library answers through its
  // identity, and one that is not a FrameOI gives null at once; only foreign objects are asked for
  // IInverse_Qz.
  return internal::GuardOr<FrameOI*>(nullptr, [&]() -> FrameOI* {
    if (!object) return nullptr;
    if (OIIdentity* id = internal::QueryOIIdentity(object)) return dynamic_cast<FrameOI*>(id);
    // A foreign object: the suite's way back to the wrapper. The answer takes no reference.
    void* inverse = nullptr;
    if (FAILED(object->QueryInterface(IID_IInverse_Qz, &inverse)) || !inverse) return nullptr;
    void* oi = nullptr;
    if (FAILED(static_cast<IInverse_Qz*>(inverse)->Get("Get", kTypeName, "FrameOI**", &oi)))
      return nullptr;
    return static_cast<FrameOI*>(oi);
  });
}

// Goes from an interface to its frame. One of ours is read directly; a foreign object that leads
// back to a wrapper gives that wrapper's frame, which may be null; what remains is left to
// ReadOIValue.
Frame* FrameOI::GetFrame(IUnknown* object) noexcept {
  return internal::GuardOr<Frame*>(nullptr, [&]() -> Frame* {
    if (!object) return nullptr;
    if (internal::QueryOIIdentity(object)) return internal::ReadOIValue<FrameOI>(object);
    if (FrameOI* oi = GetOI(object)) return oi->m_pFrame;
    return internal::ReadOIValue<FrameOI>(object);
  });
}

// An object with no FrameOI behind it is passed over silently, so callers need not find out first
// what they hold.
void FrameOI::Begin(IUnknown* object) noexcept {
  if (FrameOI* oi = GetOI(object)) oi->Begin();
}

void FrameOI::End(IUnknown* object) noexcept {
  if (FrameOI* oi = GetOI(object)) oi->End();
}

// The new wrapper owns a default frame. The reference from the query is the one the caller
// receives.
IUnknown* FrameOI::Create() noexcept {
  return internal::GuardOr<IUnknown*>(nullptr, []() -> IUnknown* {
    FrameOI* oi = new FrameOI(1);
    void* out = nullptr;
    if (FAILED(oi->QueryInterface(IID_IFrame, &out))) {
      delete oi;
      return nullptr;
    }
    return static_cast<IFrame*>(out);
  });
}

// The wrapper refers to the caller's frame without owning it, so the interface must not be used
// after that frame is gone.
IFrame* FrameOI::Create(Frame& frame) noexcept {
  return internal::GuardOr<IFrame*>(nullptr, [&]() -> IFrame* {
    FrameOI* oi = new FrameOI(frame);
    void* out = nullptr;
    if (FAILED(oi->QueryInterface(IID_IFrame, &out))) {
      delete oi;
      return nullptr;
    }
    return static_cast<IFrame*>(out);
  });
}

// Tests for the general frame interfaces only: IFrame_Qz and IUnknown give false, although
// QueryInterface answers both.
bool FrameOI::IsFrameInterface(GUID const& iid) noexcept {
  return iid == IID_I3DObject || iid == IID_IFrame || iid == IID_IFrame2 || iid == IID_IFrameEx ||
         iid == IID_IFrame3;
}

// --- overrides of the base -----------------------------------------------------------------

HRESULT FrameOI::QueryInterface(REFIID iid, void** out) noexcept {
  if (!out) return kHrParamNotOptional;
  *out = nullptr;
  if (internal::AnswerOIIdentity(iid, out, this)) return S_OK;
  auto give = [&](IUnknown* nested) { return internal::GiveNested(*this, out, nested); };
  // IUnknown is answered with the same nested object on each call, as COM requires for comparing
  // identities.
  if (iid == IID_I3DObject || iid == IID_IUnknown) return give(&m_x3DObject);
  if (iid == IID_IFrame_Qz) return give(&m_xFrame_Qz);
  if (iid == IID_IFrame) return give(&m_xFrame);
  if (iid == IID_IFrame2) return give(&m_xFrame2);
  if (iid == IID_IFrameEx) return give(&m_xFrameEx);
  if (iid == IID_IFrame3) return give(&m_xFrame3);
  // The answer is the Frame itself, not the wrapper, and no reference is added. An empty wrapper
  // gives S_OK with a null pointer, so the caller must test the pointer too.
  if (iid == IID_ObjectPointer_Qz) {
    *out = m_pFrame;
    return S_OK;
  }
  // Handed out without a reference, so the receiver must not release it; GetOI uses it in this
  // way.
  if (iid == IID_IInverse_Qz) {
    *out = static_cast<IInverse_Qz*>(&m_xInverse_Qz);
    return S_OK;
  }
  if (iid == IID_RenderService_Qz) {
    return internal::Guard([&]() -> HRESULT {
      QC request(&DMID_RENDER, iid);
      request.m_pSubject = static_cast<ObjectQz*>(this);
      request.SetCommand(0, kRenderCommand);
      void* service = nullptr;
      // A nonzero code and a missing service both become E_NOINTERFACE, so a caller cannot tell
      // them apart.
      if (dynaModuleMatr.GetInterface(request, &service) != 0 || !service) {
        *out = nullptr;
        return E_NOINTERFACE;
      }
      // The service refers to this wrapper as its subject.
      AddRef();
      *out = service;
      return S_OK;
    });
  }
  if (iid == IID_ITypeBasic) return TypeBasicOI::Answer(kTypeCode, iid, out);
  if (iid == IID_IObject_Wb) return give(&m_xObject_Wb);
  if (iid == IID_IObjectQzOI) return ObjectQzOI::Answer(this, iid, out);
  return E_NOINTERFACE;
}

ThreeState_Qz FrameOI::IsSame(ObjectQz* other, Dictionary* options) noexcept {
  return internal::IsSameAnswer(
      m_pFrame, other, [](ObjectQz* o) { return internal::ReadOIValue<FrameOI>(o); },
      [&](Frame const& a, Frame const& b) { return a.IsSame(b, internal::ToleranceOf(options)); });
}

void FrameOI::Copy(ObjectQz* other, Dictionary*) noexcept {
  internal::CopyAnswer<FrameOI>(m_pFrame, other);
}

// The clone owns its frame even when this wrapper shares or borrows one. An empty wrapper gives an
// empty clone.
ObjectQz* FrameOI::Clone() noexcept {
  return internal::GuardOr<ObjectQz*>(nullptr, [&]() -> ObjectQz* {
    FrameOI* clone = new FrameOI();
    if (m_pFrame) {
      // If copying the frame throws, the half-made clone is deleted first; the exception then goes
      // on to GuardOr, which turns it into null.
      try {
        clone->m_pFrame = new Frame(*m_pFrame);
      } catch (...) {
        delete clone;
        throw;
      }
      clone->m_bOwn = 1;
    }
    // The clone reports its later changes to the same owner as this wrapper.
    clone->m_pOwner = m_pOwner;
    return clone;
  });
}

}  // namespace Qz
