/*
 * Defines exceptions that are thrown as heap pointers, so a handler catches a pointer and finishes
 * with Delete. Derived classes supply their text through GetErrorMessage; ReportError uses it, or
 * the runtime class name when there is none, and writes to the debug output.
 */
#include <zumbra/platform/debug_output.h>
#include <zumbra/platform/exception.h>

#include <cstdio>
#include <cstring>

namespace Qz {

namespace {
// Text that does not fit is cut, terminated and still reported as success: with maxChars 7, "Out
// of memory." becomes "Out of".
bool CopyMessage(char const* text, char* buffer, unsigned maxChars) {
  if (buffer == nullptr || maxChars == 0) return false;
  std::snprintf(buffer, maxChars, "%s", text);
  return true;
}
}  // namespace

CException::CException() : m_bAutoDelete(true) {}
// Pass false for an object that new did not create, so that Delete leaves it alone.
CException::CException(bool autoDelete) : m_bAutoDelete(autoDelete) {}
CException::~CException() = default;

void CException::Delete() {
  // The object may be gone after this, so the caller must not touch the pointer again.
  if (m_bAutoDelete) delete this;
}

bool CException::GetErrorMessage(char* buffer, unsigned maxChars, unsigned* helpContext) const {
  if (helpContext) *helpContext = 0;
  // Even without a message the buffer becomes a valid empty string.
  if (buffer && maxChars) buffer[0] = '\0';
  return false;
}

int CException::ReportError(unsigned, unsigned) const {
  char text[512];
  if (!GetErrorMessage(text, sizeof text))
    std::snprintf(text, sizeof text, "%s", GetRuntimeClass()->m_lpszClassName);
  OutputDebugStringA(text);
  OutputDebugStringA("\n");
  return 0;
}

IMPLEMENT_DYNAMIC(CException, CObject)

bool CInvalidArgException::GetErrorMessage(char* buffer, unsigned maxChars,
                                           unsigned* helpContext) const {
  if (helpContext) *helpContext = 0;
  return CopyMessage("Invalid argument.", buffer, maxChars);
}
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)

bool CMemoryException::GetErrorMessage(char* buffer, unsigned maxChars,
                                       unsigned* helpContext) const {
  if (helpContext) *helpContext = 0;
  return CopyMessage("Out of memory.", buffer, maxChars);
}
IMPLEMENT_DYNAMIC(CMemoryException, CException)

CArchiveException::CArchiveException(int cause, char const* fileName)
    : m_cause(cause), m_strFileName{} {
  // The name is copied, and cut if too long, so the caller's string need not outlive the throw.
  if (fileName) std::snprintf(m_strFileName, sizeof m_strFileName, "%s", fileName);
}

bool CArchiveException::GetErrorMessage(char* buffer, unsigned maxChars,
                                        unsigned* helpContext) const {
  if (helpContext) *helpContext = 0;
  if (buffer == nullptr || maxChars == 0) return false;
  // Cause 3 with file "a.bin" gives "Archive error 3 in a.bin"; without a name the text stops
  // after the number.
  std::snprintf(buffer, maxChars, "Archive error %d%s%s", m_cause, m_strFileName[0] ? " in " : "",
                m_strFileName);
  return true;
}
IMPLEMENT_DYNAMIC(CArchiveException, CException)

void AfxThrowInvalidArgException() {
  throw new CInvalidArgException();
}
void AfxThrowMemoryException() {
  throw new CMemoryException();
}
void AfxThrowArchiveException(int cause, char const* fileName) {
  throw new CArchiveException(cause, fileName);
}

}  // namespace Qz
