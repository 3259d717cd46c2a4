/*
 * Turns an HRESULT into a thrown _com_error and into text, using the symbolic name where the table
 * has one.
 */
#include <zumbra/platform/comerror.h>

#include <cstdio>

namespace Qz {

_com_error::~_com_error() = default;

char const* _com_error::ErrorMessage() const {
  struct Named {
    HRESULT hr;
    char const* name;
  };
  static constexpr Named kNames[] = {
      {E_NOTIMPL, "E_NOTIMPL"},
      {E_NOINTERFACE, "E_NOINTERFACE"},
      {E_POINTER, "E_POINTER"},
      {E_ABORT, "E_ABORT"},
      {E_FAIL, "E_FAIL"},
      {E_UNEXPECTED, "E_UNEXPECTED"},
      {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
      {E_INVALIDARG, "E_INVALIDARG"},
  };
  for (Named const& n : kNames)
    if (n.hr == m_hr) return n.name;
  // The returned text lives in this object and must not outlive it. The cast prints the raw bits,
  // so -1 becomes 0xFFFFFFFF.
  std::snprintf(m_text, sizeof m_text, "Unknown error 0x%08X", static_cast<unsigned>(m_hr));
  return m_text;
}

void _com_issue_error(HRESULT hr) {
  throw _com_error(hr);
}

}  // namespace Qz
