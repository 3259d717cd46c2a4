#pragma once
// The slot-order check of the interface tests: every slot of an interface is called by its
// index through the raw table, as a C caller does, on one wrapper, and by name on a twin; the
// two must leave the same codes, outputs and values, and each call must show an effect of its
// own, so that two slots swapped in the table cannot pass.
//
// A Side (one wrapper under test with its neighbours) provides:
//   Side(seed)            the same state for the same seed;
//   IUnknown* mine        the wrapper under test;
//   Buf buf               what the calls read and write, with a member `IUnknown* self` that
//                         is set to the interface under test;
//   std::string State(hr) everything a call can change, in full digits, and the code;
//   void Settle(iface)    reads outputs that name objects as what they are, then lets go.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interfaces/oi_testutil.h"

namespace QzTest {

template <class I, class Buf>
struct SlotRow {
  int slot;
  char const* name;
  std::function<Qz::HRESULT(I*, Buf&, bool raw)> call;
};

// A row for slot n calling `method` with the arguments (which may name the buffer `b`).
#define ZQ_SLOT_ROW(n, method, ...)                                                        \
  {                                                                                        \
    n, #method, [](I* p, auto& b, bool raw) -> Qz::HRESULT {                               \
      (void)b;                                                                             \
      return raw ? QzTest::Slot(p, n __VA_OPT__(, ) __VA_ARGS__) : p->method(__VA_ARGS__); \
    }                                                                                      \
  }

template <class Side, class I>
void CheckSlots(Qz::REFIID iid, std::vector<SlotRow<I, decltype(Side::buf)>> const& rows, int slots,
                bool counted = true) {
  // Every slot after IUnknown's is in the table, in order.
  ASSERT_EQ(static_cast<int>(rows.size()), slots - 3);
  for (size_t k = 0; k < rows.size(); ++k) {
    auto const& r = rows[k];
    ASSERT_EQ(r.slot, static_cast<int>(k) + 3) << r.name;
    SCOPED_TRACE(std::string("slot ") + std::to_string(r.slot) + " " + r.name);
    Side named(91), raw(91);
    I* a = Query<I>(named.mine, iid);
    I* b = Query<I>(raw.mine, iid);
    ASSERT_TRUE(a && b);
    named.buf.self = a;
    raw.buf.self = b;
    const std::string before = named.State(Qz::S_OK);
    ASSERT_EQ(before, raw.State(Qz::S_OK));
    const Qz::HRESULT ha = r.call(a, named.buf, false);
    const Qz::HRESULT hb = r.call(b, raw.buf, true);
    named.Settle(a);
    raw.Settle(b);
    const std::string after = named.State(ha);
    EXPECT_EQ(after, raw.State(hb));
    EXPECT_NE(after, before) << "the call shows no effect to tell it from its neighbours";
    if (counted) a->Release(), b->Release();
  }
}

}  // namespace QzTest
