#pragma once
// The library throws exceptions by pointer; the catcher must Delete() them. These helpers
// check that a call raises one of the given class, or read what it raised, and free it.
#include <functional>
#include <string>
#include <gtest/gtest.h>
#include <zumbra/module/exception.h>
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

// The message of the MatrExeption* that f throws ("" when it throws none); it is freed.
inline std::string MatrMessage(const std::function<void()>& f) {
  try {
    f();
  } catch (Qz::MatrExeption* e) {
    std::string m = e->GetMessage();
    e->Delete();
    return m;
  }
  return "";
}

// The code of the MatrExeption* that f throws (0 when it throws none); it is freed.
inline unsigned MatrCode(const std::function<void()>& f) {
  try {
    f();
  } catch (Qz::MatrExeption* e) {
    const unsigned c = e->GetCode();
    e->Delete();
    return c;
  }
  return 0;
}

}  // namespace QzTest
