// Slot order of the frame interfaces (slot_check.h): each slot by its index and by name on
// twin wrappers, the same codes, outputs and frames, and an effect of its own.
#include <cstdio>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <zumbra/frames/frame.h>
#include <zumbra/interfaces.h>

#include "interfaces/oi_testutil.h"
#include "interfaces/slot_check.h"

using namespace Qz;
using QzTest::Slot;

namespace {

// What a call may read or write, the same on both sides before the call.
struct Buf {
  // The three numbers differ and none is zero, so swapped, skipped or unwritten arguments show up
  // in the printed state.
  double x = 1, y = 2, z = 3;
  HvPoint p{1, 2, 3}, po{0, 0, 0};
  HvVect v{0.3, -0.2, 0.9}, w{-1, 0.5, 0.25}, vo{0, 0, 0};
  // The direction has length 1, since 0.36 + 0.64 = 1.
  Line_Qz l{1, 2, 3, 0, 0.6, 0.8};
  // 7 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a written answer of either kind
  // differs from the start value. The same start value serves s below.
  VARIANT_BOOL b = 7;
  std::int16_t s = 7;
  LONG id = 0;
  void* out = nullptr;
  // The constructor of Side leaves this null, unlike the three pointers below it.
  IUnknown* self = nullptr;   // the interface under test
  // Borrowed: it is the same pointer as theirs and holds no reference of its own. The two typed
  // pointers below come from queries and do hold one each.
  IUnknown* other = nullptr;  // another frame wrapper of the same side
  I3DObject* other3D = nullptr;
  IFrame_Qz* otherQz = nullptr;
};

// One side: a wrapper with a random frame that has one saved state, and another wrapper.
struct Side {
  // Two sides built from one seed draw the same numbers in the same order and so start with equal
  // frames. Keep the order of the draws, mine first and then theirs, if anything is added here.
  explicit Side(std::uint64_t seed) {
    QzTest::Rng rng(seed);
    mine = FrameOI::Create();
    theirs = FrameOI::Create();
    Frame& f = *FrameOI::GetFrame(mine);
    f = QzTest::RandomFrame(rng);
    // The state is saved before the move, so the saved frame and the current one differ and a Pop
    // has a visible effect. After this the stack count is 1.
    f.Push();
    f.Translate(0.25, 0.5, 1);
    *FrameOI::GetFrame(theirs) = QzTest::RandomFrame(rng);
    buf.other = theirs;
    buf.other3D = QzTest::Query<I3DObject>(theirs, IID_I3DObject);
    buf.otherQz = QzTest::Query<IFrame_Qz>(theirs, IID_IFrame_Qz);
  }
  // Gives back the two queried references and the two from Create. An interface left in buf.out is
  // not released here; Settle has to have done that.
  ~Side() {
    buf.other3D->Release();
    buf.otherQz->Release();
    theirs->Release();
    mine->Release();
  }
  // Everything a call can change, in full digits.
  std::string State(HRESULT hr) {
    // Two states are compared as text. 17 significant digits are enough to tell any two different
    // doubles apart, so equal text means equal numbers.
    std::string s;
    auto add = [&s](double d) {
      // The longest output needs sign, digit, point, 16 digits, a five-character exponent, the
      // blank and the end mark: 26 characters.
      char t[32];
      std::snprintf(t, sizeof t, "%.17g ", d);
      s += t;
    };
    // The other wrapper's frame is printed too, because several rows pass it as an argument and a
    // call may change it.
    for (Frame* f : {FrameOI::GetFrame(mine), FrameOI::GetFrame(theirs)}) {
      add(f->origin.x), add(f->origin.y), add(f->origin.z);
      for (auto& a : f->axes) add(a.x), add(a.y), add(a.z);
      // The depth of the saved states makes a Push count as a change even where origin and axes
      // stay as they were.
      add(f->GetStackCount());
    }
    for (double d : {buf.x,    buf.y,    buf.z,   buf.p.x, buf.p.y,  buf.p.z,  buf.po.x,
                     buf.po.y, buf.po.z, buf.v.x, buf.v.y, buf.v.z,  buf.vo.x, buf.vo.y,
                     buf.vo.z, buf.l.x,  buf.l.y, buf.l.z, buf.l.dx, buf.l.dy, buf.l.dz})
      add(d);
    add(buf.b), add(buf.s), add(buf.id);
    // An address would differ between the two sides, so just null or not null goes into the text.
    add(buf.out ? 1 : 0);
    add(hr);
    return s;
  }
  // The outputs that name objects are read as what they are, then let go.
  void Settle(void* iface) {
    // Turns addresses into small numbers that are equal on both sides. Run it once after a call
    // that filled buf.out: a second run would take the marker 2 for an interface and call Release
    // on it.
    void* wrapper = FrameOI::GetOI(mine);
    // GetId is compared with the low 32 bits of the interface address: for 0x7FF612345678 that is
    // 0x12345678. A match becomes 1; any other id stays and shows as a difference.
    auto const low = static_cast<LONG>(reinterpret_cast<std::uintptr_t>(iface) & 0xFFFFFFFFu);
    if (buf.id == low) buf.id = 1;
    // The wrapper's own class pointer carries no reference to give back, so this case has to be
    // told apart before the branch that releases.
    if (buf.out == wrapper) {
      buf.out = reinterpret_cast<void*>(1);
    } else if (buf.out) {
      static_cast<IUnknown*>(buf.out)->Release();
      buf.out = reinterpret_cast<void*>(2);
    }
  }
  IUnknown* mine;
  IUnknown* theirs;
  Buf buf;
};

#define ROW ZQ_SLOT_ROW

// Fixes Side as the state for all interfaces. In each test below slots is the last row's index
// plus one, because slots 0 to 2 belong to IUnknown: rows 3 to 7 give 8.
template <class I>
void CheckSlots(REFIID iid, std::vector<QzTest::SlotRow<I, Buf>> const& rows, int slots,
                bool counted = true) {
  QzTest::CheckSlots<Side, I>(iid, rows, slots, counted);
}

TEST(FrameSlots, I3DObject) {
  using I = I3DObject;
  CheckSlots<I>(IID_I3DObject,
                {ROW(3, GetOrigin, &b.x, &b.y, &b.z), ROW(4, SetOrigin, 1.5, -2.0, 0.25),
                 ROW(5, GetAxis, 1, &b.x, &b.y, &b.z), ROW(6, Translate, 0.5, 1.0, -1.5),
                 ROW(7, Rotate, 30.0, 1.0, 0.0, 0.0, 0.2, 0.3, 0.9)},
                8);
}

// Slots 3 to 7 match those of I3DObject, and the frame's own methods follow from 8. The vectors
// given to SetAxes are neither unit length nor perpendicular: their dot product is -0.3 - 0.1 +
// 0.225 = -0.175.
TEST(FrameSlots, IFrame) {
  using I = IFrame;
  CheckSlots<I>(
      IID_IFrame,
      {ROW(3, GetOrigin, &b.x, &b.y, &b.z), ROW(4, SetOrigin, 1.5, -2.0, 0.25),
       ROW(5, GetAxis, 1, &b.x, &b.y, &b.z), ROW(6, Translate, 0.5, 1.0, -1.5),
       ROW(7, Rotate, 30.0, 1.0, 0.0, 0.0, 0.2, 0.3, 0.9), ROW(8, RotateAroundAxis, 40.0, 1),
       ROW(9, SetAxes, 2, &b.v, 0, &b.w), ROW(10, Reset), ROW(11, ResetOrientation)},
      12);
}

// These calls have one argument for both input and result, so their effect is read from p and v in
// the Buf.
TEST(FrameSlots, IFrameEx) {
  using I = IFrameEx;
  CheckSlots<I>(IID_IFrameEx,
                {ROW(3, ToLocal, &b.p), ROW(4, ToGlobal, &b.p), ROW(5, ToLocalVector, &b.v),
                 ROW(6, ToGlobalVector, &b.v)},
                7);
}

// This table starts with Translate where IFrame has GetOrigin. SetFrom takes an I3DObject, hence
// the separately queried other3D.
TEST(FrameSlots, IFrame2) {
  using I = IFrame2;
  CheckSlots<I>(IID_IFrame2,
                {ROW(3, Translate, 0.5, 1.0, -1.5), ROW(4, RotateLocalAxis, 25.0, 0.1, 0.2, 0.9),
                 ROW(5, RotateLocal, 25.0, 1.0, 2.0, 0.5, 0.1, 0.2, 0.9),
                 ROW(6, SetFrom, b.other3D), ROW(7, SetAxisRand, 1, &b.v, 2)},
                8);
}

// The numbering is its own: Rotate is slot 9 here and slot 7 in IFrame. Pop relies on the state
// saved in the constructor of Side.
TEST(FrameSlots, IFrame3) {
  using I = IFrame3;
  CheckSlots<I>(IID_IFrame3,
                {ROW(3, GetOrigin, &b.x, &b.y, &b.z),
                 ROW(4, SetOrigin, 1.5, -2.0, 0.25),
                 ROW(5, GetAxis, 1, &b.x, &b.y, &b.z),
                 ROW(6, Translate, 0.5, 1.0, -1.5),
                 ROW(7, TranslateGlobal, 0.5, 1.0, -1.5),
                 ROW(8, RotateLocal, 25.0, 1.0, 2.0, 0.5, 0.1, 0.2, 0.9),
                 ROW(9, Rotate, 30.0, 1.0, 0.0, 0.0, 0.2, 0.3, 0.9),
                 ROW(10, SetAxes, 2, &b.v, 0, &b.w),
                 ROW(11, SetAxisRand, 1, &b.v, 2),
                 ROW(12, Reset),
                 ROW(13, ResetOrientation),
                 ROW(14, SetFromObject, b.other),
                 ROW(15, ToLocal, &b.x, &b.y, &b.z),
                 ROW(16, ToGlobal, &b.x, &b.y, &b.z),
                 ROW(17, Push),
                 ROW(18, Pop),
                 ROW(19, ToLocalVector, &b.v),
                 ROW(20, ToGlobalVector, &b.v),
                 ROW(21, ToLocalFrame, b.other),
                 ROW(22, ToGlobalFrame, b.other),
                 ROW(23, Invert)},
                24);
}

// Clone and CloneAsKind store their new interface in b.out through the cast, and Settle releases
// it. GetId gives a number taken from the address, which Settle also evens out.
TEST(FrameSlots, IObject_Wb) {
  using I = IObject_Wb;
  CheckSlots<I>(
      IID_IObject_Wb,
      {ROW(3, IsSameObject, b.self, &b.b), ROW(4, GetId, &b.id), ROW(5, CopyFrom, b.other),
       ROW(6, Clone, reinterpret_cast<IObject_Wb**>(&b.out)),
       ROW(7, CloneAsKind, 28, reinterpret_cast<IObject_Wb**>(&b.out)), ROW(8, Reserved8)},
      9);
}

// The methods ending in To write to po or vo and the ones without it work in place, so both the
// inputs and the outputs are part of the printed state. IsSame and IsIdentity answer into b and s,
// which start at 7.
TEST(FrameSlots, IFrame_Qz) {
  using I = IFrame_Qz;
  CheckSlots<I>(IID_IFrame_Qz,
                {ROW(3, GetOriginPoint, &b.p),
                 ROW(4, GetOrigin, &b.x, &b.y, &b.z),
                 ROW(5, SetOriginPoint, &b.p),
                 ROW(6, SetOrigin, 1.5, -2.0, 0.25),
                 ROW(7, GetAxis, 2, &b.v),
                 ROW(8, GetAxisLine, 1, &b.l),
                 ROW(9, GetAxisLine2, 0, &b.l),
                 ROW(10, TranslateVector, &b.v),
                 ROW(11, Translate, 0.5, 1.0, -1.5),
                 ROW(12, TranslateGlobalVector, &b.v),
                 ROW(13, TranslateGlobal, 0.5, 1.0, -1.5),
                 ROW(14, RotateLocalVector, 0.4, &b.v),
                 ROW(15, RotateLocalAxis, 0.4, 0.1, 0.2, 0.9),
                 ROW(16, RotateLocalLine, 0.4, &b.l),
                 ROW(17, RotateLocalLineXYZ, 0.4, 1.0, 2.0, 0.5, 0.1, 0.2, 0.9),
                 ROW(18, RotateLocalAxisIndex, 0.4, 1),
                 ROW(19, RotateVector, 0.4, &b.v),
                 ROW(20, RotateLine, 0.4, &b.l),
                 ROW(21, RotateAxisIndex, 0.4, 1),
                 ROW(22, SetAxes, 2, &b.v, 0, &b.w),
                 ROW(23, SetAxisRand, 1, &b.v, 2),
                 ROW(24, Reset),
                 ROW(25, ResetOrientation),
                 ROW(26, CopyFrom, b.otherQz),
                 ROW(27, Push),
                 ROW(28, Pop),
                 ROW(29, ToLocalPointTo, &b.p, &b.po),
                 ROW(30, ToLocalPoint, &b.p),
                 ROW(31, ToGlobalPointTo, &b.p, &b.po),
                 ROW(32, ToGlobalPoint, &b.p),
                 ROW(33, ToLocalVectorTo, &b.v, &b.vo),
                 ROW(34, ToLocalVector, &b.v),
                 ROW(35, ToGlobalVectorTo, &b.v, &b.vo),
                 ROW(36, ToGlobalVector, &b.v),
                 ROW(37, ToLocalFrame, b.other),
                 ROW(38, ToGlobalFrame, b.other),
                 ROW(39, Invert),
                 ROW(40, Clone, reinterpret_cast<IFrame_Qz**>(&b.out)),
                 ROW(41, IsSame, b.other, 1e-10, &b.b),
                 ROW(42, IsIdentity, 1e-7, &b.s)},
                43);
}

// Get hands out the class pointer itself, which Settle recognises and does not release. This is
// the one table checked with counted set to false.
TEST(FrameSlots, IInverse_Qz) {
  using I = IInverse_Qz;
  CheckSlots<I>(IID_IInverse_Qz,
                {ROW(3, Get, static_cast<char const*>("Get"), static_cast<char const*>("FrameOI"),
                     static_cast<char const*>("FrameOI**"), &b.out)},
                4, false);
}

}  // namespace
