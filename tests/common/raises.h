#pragma once
// The library throws exceptions by pointer; the catcher must Delete() them. These helpers
// check that a call raises one of the given class, and free it.
#include <functional>
#include <gtest/gtest.h>
#include <zumbra/platform/exception.h>

namespace QzTest {

// True when f throws a CException* of class `cls` (or derived); the exception is freed.
inline bool Raises(const std::function<void()>& f, const Qz::CRuntimeClass* cls) {
  try {
    f();
  } catch (Qz::CException* e) {
    bool kind = e->IsKindOf(cls);
    e->Delete();
    return kind;
  }
  return false;
}

}  // namespace QzTest
