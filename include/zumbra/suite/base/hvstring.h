#pragma once
#include <string>
#include <zumbra/export.h>
#include <zumbra/platform/com.h>
#include <zumbra/platform/cstring.h>

namespace Qz {

// Conversions between the library's strings and the suite's counted strings. Text is
// converted as UTF-8 to and from UTF-16.
class ZUMBRA_API HvString {
 public:
  // A new counted string the caller frees with SysFreeString.
  static BSTR CStringToBSTR(CString const& s);
  static std::string CStringToStd(CString const& s) { return s.str(); }
  static CString BSTRToCString(BSTR s);
};

}  // namespace Qz
