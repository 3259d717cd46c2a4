#pragma once
// Binary file access, as the class library's file class gives it. Failures are reported
// by results (false, 0), never thrown.
#include <zumbra/export.h>
#include <zumbra/platform/types.h>

namespace Qz {

class ZUMBRA_API CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareDenyWrite = 0x0020,
    shareDenyNone = 0x0040,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeBinary = 0x8000,
  };

  CFile() = default;
  ~CFile();
  CFile(CFile const&) = delete;
  CFile& operator=(CFile const&) = delete;

  // Opens the file; false when it cannot be opened in that mode. shareDenyWrite takes an
  // advisory lock: another holder of a lock on the file makes the open fail. modeCreate
  // creates the file and, unless modeNoTruncate, empties it, but only once the lock is
  // held: a refused open leaves the file as it was.
  bool Open(char const* path, UINT flags);
  bool IsOpen() const { return m_fd >= 0; }
  // Reads up to count bytes; returns how many were read (0 at the end or on failure).
  UINT Read(void* buffer, UINT count);
  // Writes every byte; false when a write fails.
  bool Write(void const* buffer, UINT count);
  // The file's length in bytes, or 0 when it is not open.
  UINT64 GetLength() const;
  void Close();

 private:
  int m_fd = -1;
};

}  // namespace Qz
