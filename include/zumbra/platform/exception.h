#pragma once
// The class library's exceptions. They are thrown by pointer: the raiser allocates with
// new, the catcher reads the object and calls Delete().
#include <zumbra/export.h>
#include <zumbra/platform/object.h>

namespace Qz {

class ZUMBRA_API CException : public CObject {
 public:
  // Auto-deleting: Delete() frees the object.
  CException();
  explicit CException(bool autoDelete);
  ~CException() override;

  // Frees the exception when it was allocated to be auto-deleting.
  void Delete();
  // Copies a description into `buffer` (at most maxChars including the terminator);
  // false when the exception has none. The base class has none.
  virtual bool GetErrorMessage(char* buffer, unsigned maxChars,
                               unsigned* helpContext = nullptr) const;
  // Reports the description through the debug output; returns 0.
  virtual int ReportError(unsigned type = 0, unsigned messageId = 0) const;

  bool m_bAutoDelete;
  DECLARE_DYNAMIC(CException)
};

class ZUMBRA_API CInvalidArgException : public CException {
 public:
  bool GetErrorMessage(char* buffer, unsigned maxChars,
                       unsigned* helpContext = nullptr) const override;
  DECLARE_DYNAMIC(CInvalidArgException)
};

class ZUMBRA_API CMemoryException : public CException {
 public:
  bool GetErrorMessage(char* buffer, unsigned maxChars,
                       unsigned* helpContext = nullptr) const override;
  DECLARE_DYNAMIC(CMemoryException)
};

class ZUMBRA_API CArchiveException : public CException {
 public:
  enum {
    none = 0,
    genericException = 1,
    readOnly = 2,
    endOfFile = 3,
    writeOnly = 4,
    badIndex = 5,
    badClass = 6,
    badSchema = 7
  };
  explicit CArchiveException(int cause = none, char const* fileName = nullptr);
  bool GetErrorMessage(char* buffer, unsigned maxChars,
                       unsigned* helpContext = nullptr) const override;

  int m_cause;
  char m_strFileName[256];
  DECLARE_DYNAMIC(CArchiveException)
};

// Throw a new CInvalidArgException*.
[[noreturn]] ZUMBRA_API void AfxThrowInvalidArgException();
// Throw a new CMemoryException*.
[[noreturn]] ZUMBRA_API void AfxThrowMemoryException();
// Throw a new CArchiveException* with the cause.
[[noreturn]] ZUMBRA_API void AfxThrowArchiveException(int cause, char const* fileName = nullptr);

}  // namespace Qz
