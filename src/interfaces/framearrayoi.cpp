// FrameArrayOI: the array of shared frames and IFrameArray_Qz.
#include <zumbra/interfaces/framearrayoi.h>

#include <new>

#include <zumbra/frames/frame.h>
#include <zumbra/interfaces/frameoi.h>

namespace Qz {

namespace {

using Elements = std::vector<std::shared_ptr<Frame>>;

// What one element takes: its slot, the frame and the share's control block.
constexpr double kElementBytes =
    static_cast<double>(sizeof(std::shared_ptr<Frame>) + sizeof(Frame) + 4 * sizeof(void*));

// True when n more elements could fit in the machine's memory.
bool MemoryCouldHold(double n) {
  // The product is taken in double, so a count near the top of LONG cannot wrap round to a small
  // number of bytes as it could in a 32-bit size_t.
  return internal::MemoryCouldHold(n * kElementBytes);
}

// The index must name an existing element: with three elements 0, 1 and 2 pass while -1 and 3
// fail. An empty array has no valid index.
bool InRange(LONG i, Elements const& e) {
  return i >= 0 && static_cast<size_t>(i) < e.size();
}

// New shares holding copies of the frames (read in full before the array changes, so that a
// source that is this array or one of its elements is read as it was).
Elements CopiesOf(Elements const& from) {
  Elements out;
  out.reserve(from.size());
  // Each slot is dereferenced without a test, so no slot may hold a null share. The methods here
  // keep to that by filling slots only with results of make_shared.
  for (auto const& f : from) out.push_back(std::make_shared<Frame>(*f));
  return out;
}

}  // namespace

// --- object level --------------------------------------------------------------------------

FrameArrayOI::FrameArrayOI() noexcept = default;

// The copy gets frames of its own, so a later change to an element of one array does not show in
// the other.
FrameArrayOI::FrameArrayOI(FrameArrayOI const& other)
    : ObjectQz(other), OIIdentity(other), m_frames(CopiesOf(other.m_frames)) {}

FrameArrayOI& FrameArrayOI::operator=(FrameArrayOI const& other) {
  ObjectQz::operator=(other);
  // The right side is complete before m_frames is replaced; if making a copy throws, the old
  // elements are still there.
  if (this != &other) m_frames = CopiesOf(other.m_frames);
  return *this;
}

FrameArrayOI::~FrameArrayOI() = default;

// The pointer is borrowed. It stays good only while the array or some other share keeps that
// frame, and it is null for an index out of range.
Frame* FrameArrayOI::GetAt(int i) const noexcept {
  return i >= 0 && static_cast<size_t>(i) < m_frames.size() ? m_frames[i].get() : nullptr;
}

HRESULT FrameArrayOI::QueryInterface(REFIID iid, void** out) noexcept {
  if (!out) return kHrParamNotOptional;
  *out = nullptr;
  if (internal::AnswerOIIdentity(iid, out, this)) return S_OK;
  if (iid == IID_IFrameArray_Qz || iid == IID_IUnknown)
    return internal::GiveNested(*this, out, static_cast<IFrameArray_Qz*>(&m_xFrameArray_Qz));
  // The object pointer is this wrapper itself, whereas FrameOI answers the same identifier with
  // its Frame. No reference is added here.
  if (iid == IID_ObjectPointer_Qz) {
    *out = this;
    return S_OK;
  }
  return E_NOINTERFACE;
}

// --- IFrameArray_Qz ------------------------------------------------------------------------

HRESULT FrameArrayOI::XFrameArray_Qz::GetCount(LONG* count) noexcept {
  if (count) *count = OI().GetCount();
  return S_OK;
}

// Sets the length, either by dropping elements from the end or by adding default frames. With two
// elements, SetCount(5) makes three new frames and SetCount(1) drops the second one.
HRESULT FrameArrayOI::XFrameArray_Qz::SetCount(LONG n) noexcept {
  if (n < 0) return kHrParamNotOptional;
  return internal::Guard([&]() -> HRESULT {
    Elements& e = OI().m_frames;
    const size_t want = static_cast<size_t>(n);
    if (want <= e.size()) {
      e.resize(want);
      return S_OK;
    }
    const size_t more = want - e.size();
    // Checked before the reserve, so that an absurd count is refused at once and not after a long
    // run of allocations.
    if (!MemoryCouldHold(static_cast<double>(more))) return E_OUTOFMEMORY;
    // Made aside first: a failure on the way leaves the array as it was.
    Elements added;
    added.reserve(more);
    for (size_t k = 0; k < more; ++k) added.push_back(std::make_shared<Frame>());
    e.insert(e.end(), added.begin(), added.end());
    return S_OK;
  });
}

// The item is a new wrapper that shares the element's frame: changes made through it show in the
// array, and it keeps the frame alive after the element is removed.
HRESULT FrameArrayOI::XFrameArray_Qz::GetItem(LONG i, IFrame_Qz** item) noexcept {
  if (!item) return kHrParamNotOptional;
  *item = nullptr;
  if (!InRange(i, OI().m_frames)) return kHrParamNotOptional;
  return internal::Guard([&]() -> HRESULT {
    FrameOI* oi = new FrameOI(OI().m_frames[i]);
    const HRESULT hr = oi->QueryInterface(IID_IFrame_Qz, reinterpret_cast<void**>(item));
    // A failed query leaves the caller with no reference, so the wrapper has to be deleted here.
    if (FAILED(hr)) delete oi;
    return hr;
  });
}

// Writes the value into the frame already in the slot and keeps the share, so wrappers handed out
// earlier by GetItem see the new value.
HRESULT FrameArrayOI::XFrameArray_Qz::SetItem(LONG i, IUnknown* frame) noexcept {
  if (!frame || !InRange(i, OI().m_frames)) return kHrParamNotOptional;
  return internal::Guard([&]() -> HRESULT {
    Frame* source = internal::ReadOIValue<FrameOI>(frame);
    if (!source) return kHrParamNotOptional;
    *OI().m_frames[i] = *source;
    return S_OK;
  });
}

HRESULT FrameArrayOI::XFrameArray_Qz::Append(IUnknown* frame) noexcept {
  if (!frame) return kHrParamNotOptional;
  return internal::Guard([&]() -> HRESULT {
    Frame* source = internal::ReadOIValue<FrameOI>(frame);
    if (!source) return kHrParamNotOptional;
    // The array stores a copy, so later changes to the caller's frame do not reach it. If the copy
    // cannot be made, the array has not been touched yet.
    auto copy = std::make_shared<Frame>(*source);
    OI().m_frames.push_back(std::move(copy));
    return S_OK;
  });
}

// The new element takes index i and those from i on move up: in [A, B], inserting X at 1 gives [A,
// X, B]. The end is not a valid place, so adding there, or to an empty array, needs Append.
HRESULT FrameArrayOI::XFrameArray_Qz::Insert(LONG i, IUnknown* frame) noexcept {
  if (!frame || !InRange(i, OI().m_frames)) return kHrParamNotOptional;
  return internal::Guard([&]() -> HRESULT {
    Frame* source = internal::ReadOIValue<FrameOI>(frame);
    if (!source) return kHrParamNotOptional;
    auto copy = std::make_shared<Frame>(*source);
    Elements& e = OI().m_frames;
    e.insert(e.begin() + i, std::move(copy));
    return S_OK;
  });
}

HRESULT FrameArrayOI::XFrameArray_Qz::RemoveAt(LONG i) noexcept {
  Elements& e = OI().m_frames;
  if (!InRange(i, e)) return kHrParamNotOptional;
  // Later elements move down by one. The frame itself goes only when no wrapper from GetItem still
  // shares it.
  e.erase(e.begin() + i);
  return S_OK;
}

HRESULT FrameArrayOI::XFrameArray_Qz::RemoveAll() noexcept {
  OI().m_frames.clear();
  return S_OK;
}

HRESULT FrameArrayOI::XFrameArray_Qz::CopyFrom(IUnknown* array) noexcept {
  if (!array) return kHrParamNotOptional;
  return internal::Guard([&]() -> HRESULT {
    FrameArrayOI* source = internal::ReadOIValue<FrameArrayOI>(array);
    if (!source) return kHrParamNotOptional;
    // Copying an array onto itself does nothing. Otherwise all slots get new frames, so wrappers
    // handed out before no longer refer to elements of this array.
    if (source != &OI()) OI().m_frames = CopiesOf(source->m_frames);
    return S_OK;
  });
}

HRESULT FrameArrayOI::XFrameArray_Qz::AppendArray(IUnknown* array) noexcept {
  if (!array) return kHrParamNotOptional;
  return internal::Guard([&]() -> HRESULT {
    FrameArrayOI* source = internal::ReadOIValue<FrameArrayOI>(array);
    if (!source) return kHrParamNotOptional;
    // Copied in full before the insertion, so an array can be appended to itself: two elements
    // become four separate frames.
    const Elements added = CopiesOf(source->m_frames);
    Elements& e = OI().m_frames;
    e.insert(e.end(), added.begin(), added.end());
    return S_OK;
  });
}

// Puts copies of all the source's frames in front of element i, in their order. Inserting [A, B]
// into itself at 1 gives [A, A, B, B], with the middle two as copies.
HRESULT FrameArrayOI::XFrameArray_Qz::InsertArray(LONG i, IUnknown* array) noexcept {
  if (!array || !InRange(i, OI().m_frames)) return kHrParamNotOptional;
  return internal::Guard([&]() -> HRESULT {
    FrameArrayOI* source = internal::ReadOIValue<FrameArrayOI>(array);
    if (!source) return kHrParamNotOptional;
    const Elements added = CopiesOf(source->m_frames);
    Elements& e = OI().m_frames;
    e.insert(e.begin() + i, added.begin(), added.end());
    return S_OK;
  });
}

}  // namespace Qz
