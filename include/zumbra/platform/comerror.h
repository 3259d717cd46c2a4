#pragma once
// The COM error: what a failing call of a COM interface raises when it is reached through the
// platform's checked wrappers (the XML DOM of the persistence context among them). Unlike the
// class library's exceptions it is thrown by value and caught by reference; it carries the
// failing call's result code.
#include <zumbra/export.h>
#include <zumbra/platform/com.h>

namespace Qz {

class ZUMBRA_API _com_error {
 public:
  explicit _com_error(HRESULT hr) : m_hr(hr) {}
  _com_error(_com_error const&) = default;
  _com_error& operator=(_com_error const&) = default;
  virtual ~_com_error();

  // The result code of the call that failed.
  HRESULT Error() const { return m_hr; }
  // A short English description of the code: the name of a code of com.h ("E_POINTER",
  // "E_FAIL", ...) or "Unknown error 0x%08X" for any other; never null, valid as long as
  // this object.
  char const* ErrorMessage() const;

 private:
  HRESULT m_hr;
  mutable char m_text[32] = {};
};

// Throws _com_error(hr). Callers raise it only for a failure code (FAILED(hr)).
[[noreturn]] ZUMBRA_API void _com_issue_error(HRESULT hr);

// Nothing for a success code; _com_issue_error(hr) for a failure code: the check that the
// platform's wrappers put around every COM call.
inline void ComCheck(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

}  // namespace Qz
