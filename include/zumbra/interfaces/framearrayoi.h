#pragma once
// FrameArrayOI: the object-interface wrapper of an ordered, growable array of frames that it
// owns, reached through IFrameArray_Qz. It follows the rules of wrapperrule.h (count from 0,
// the private identifier, the reading rule, noexcept methods returning codes).
//
// Each element lives at a stable address and is shared: the IFrame_Qz that GetItem hands
// out holds a share of its element, so that it stays usable for its whole life. After the
// array is reordered it still refers to its frame (now at another index); after the frame is
// removed, or the array released, to a frame no longer in the array. A change through it
// changes the array's element while the element is there.
#include <memory>
#include <vector>
#include <zumbra/export.h>
#include <zumbra/interfaces/wrapperrule.h>
#include <zumbra/platform/com.h>
#include <zumbra/suite/base/objectqz.h>
#include <zumbra/suite/planix/frameinterfaces.h>

namespace Qz {

class Frame;

class ZUMBRA_API FrameArrayOI : public ObjectQz, public OIIdentity {
 public:
  // The reading rule: an array object is one of ours (no foreign object is a FrameArrayOI).
  using OIValue = FrameArrayOI;
  static constexpr bool kForeignValue = false;

  class XFrameArray_Qz : public internal::NestedOI<IFrameArray_Qz, FrameArrayOI> {
   public:
    explicit XFrameArray_Qz(FrameArrayOI& oi) noexcept : NestedOI(oi) {}
    // Every identifier goes to the wrapper (the NestedOI default). An index outside
    // 0..count-1, a null object, an object without a frame (or that is not an array) give
    // 0x8002000F; exhausted memory gives E_OUTOFMEMORY, the array as it was.
    // 3: *count (when given) := the count; S_OK.
    HRESULT GetCount(LONG* count) noexcept override;
    // 4: n < 0: 0x8002000F. Drops the elements from n on, or appends identity frames; a
    // count that memory cannot hold: E_OUTOFMEMORY, the array unchanged.
    HRESULT SetCount(LONG n) noexcept override;
    // 5: out null or i outside: 0x8002000F; a new FrameOI sharing element i, as IFrame_Qz.
    HRESULT GetItem(LONG i, IFrame_Qz** item) noexcept override;
    // 6: element i := the object's frame (in place: the element's interfaces see it).
    HRESULT SetItem(LONG i, IUnknown* frame) noexcept override;
    // 7: a copy of the object's frame at the end.
    HRESULT Append(IUnknown* frame) noexcept override;
    // 8: a copy before element i (the end position is not accepted: Append).
    HRESULT Insert(LONG i, IUnknown* frame) noexcept override;
    // 9: element i leaves the array; the later ones move down.
    HRESULT RemoveAt(LONG i) noexcept override;
    // 10: every element leaves the array.
    HRESULT RemoveAll() noexcept override;
    // 11: unless it is this array, the elements := copies of the other's.
    HRESULT CopyFrom(IUnknown* array) noexcept override;
    // 12: copies of the other's elements at the end, in order (of itself: doubled).
    HRESULT AppendArray(IUnknown* array) noexcept override;
    // 13: copies of the other's elements before element i, in order.
    HRESULT InsertArray(LONG i, IUnknown* array) noexcept override;
  };

  // An empty array.
  FrameArrayOI() noexcept;
  // A copy of every frame (the copy's elements are its own); count 0.
  FrameArrayOI(FrameArrayOI const& other);
  // The frames := copies of the other's; nothing for the same object.
  FrameArrayOI& operator=(FrameArrayOI const& other);
  // Lets go of every element (an element still held through GetItem lives on).
  ~FrameArrayOI() override;

  // Null out: 0x8002000F. The private identifier first (no reference); IFrameArray_Qz or
  // IUnknown: the nested object, with a reference; the object-pointer identifier: the
  // wrapper itself, no reference; anything else: null, E_NOINTERFACE.
  HRESULT QueryInterface(REFIID iid, void** out) noexcept override;

  // The reading rule's value: the array itself.
  FrameArrayOI* GetOIValue() noexcept { return this; }
  // The number of frames, and frame i (null outside 0..count-1).
  int GetCount() const noexcept { return static_cast<int>(m_frames.size()); }
  Frame* GetAt(int i) const noexcept;

 private:
  XFrameArray_Qz m_xFrameArray_Qz{*this};
  std::vector<std::shared_ptr<Frame>> m_frames;
};

}  // namespace Qz
