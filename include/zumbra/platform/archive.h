#pragma once
// A buffered binary archive over a CFile, as the class library's archive gives it: one
// direction per archive (storing or loading, fixed at construction), values written and read
// as their raw bytes in the machine's byte order, with no headers or counts.
//
// Failures raise CArchiveException* (through AfxThrowArchiveException, a heap object the
// catcher Delete()s): reading from a storing archive raises writeOnly, writing to a loading
// one readOnly, running out of data endOfFile, and an archive without a file (none given, or
// closed) or a file that refuses a write raises genericException.
#include <cstring>

#include <zumbra/export.h>
#include <zumbra/platform/types.h>

namespace Qz {

class CFile;

class ZUMBRA_API CArchive {
 public:
  enum Mode : UINT {
    store = 0,
    load = 1,
    // The destructor of a storing archive does not write out what is still buffered.
    bNoFlushOnDelete = 2,
  };

  // Works on `file` (not owned; it must stay open for the archive's life) in the mode
  // `store` or `load`, possibly with bNoFlushOnDelete. The buffer holds `bufSize` bytes;
  // sizes below 64 are raised to 64. A null file gives an archive on which every transfer
  // raises genericException.
  CArchive(CFile* file, UINT mode, int bufSize = 4096);
  // A storing archive writes out what is buffered (unless bNoFlushOnDelete). A destructor
  // must not throw, so a write that fails here is lost: call Close() to learn of it.
  ~CArchive();
  CArchive(CArchive const&) = delete;
  CArchive& operator=(CArchive const&) = delete;

  bool IsLoading() const { return m_loading; }
  bool IsStoring() const { return !m_loading; }
  // The file the archive works on; null once closed.
  CFile* GetFile() const { return m_file; }

  // Appends the eight bytes of d. Raises readOnly on a loading archive.
  CArchive& operator<<(double d) {
    if (!m_loading && m_end - m_cur >= static_cast<std::ptrdiff_t>(sizeof d)) {
      std::memcpy(m_cur, &d, sizeof d);
      m_cur += sizeof d;
      return *this;
    }
    Write(&d, sizeof d);
    return *this;
  }
  // Reads the next eight bytes into d, bit for bit. Raises writeOnly on a storing archive
  // and endOfFile when fewer than eight bytes are left (d is then unchanged; the bytes that
  // were there are consumed).
  CArchive& operator>>(double& d) {
    if (m_loading && m_end - m_cur >= static_cast<std::ptrdiff_t>(sizeof d)) {
      std::memcpy(&d, m_cur, sizeof d);
      m_cur += sizeof d;
      return *this;
    }
    ReadExact(&d, sizeof d);
    return *this;
  }

  // Appends `count` bytes (buffered). Raises readOnly on a loading archive, genericException
  // without a file or when the file refuses the bytes.
  void Write(void const* buffer, UINT count);
  // Reads up to `count` bytes; returns how many were read, fewer only at the end of the
  // data. Raises writeOnly on a storing archive, genericException without a file.
  UINT Read(void* buffer, UINT count);
  // A storing archive writes out its buffer; a loading one does nothing. Raises
  // genericException when the file refuses the bytes.
  void Flush();
  // Flushes (storing), then detaches from the file, which stays open. Closing a closed
  // archive does nothing.
  void Close();
  // Detaches from the file without writing what is buffered.
  void Abort();

 private:
  // Reads exactly `count` bytes or raises endOfFile.
  void ReadExact(void* buffer, UINT count);
  // Raises the cause unless the archive may transfer in its direction.
  void CheckStoring() const;
  void CheckLoading() const;
  // Refills the (empty) load buffer from the file; false at the end of the file.
  bool Fill();

  CFile* m_file;
  bool m_loading;
  bool m_flushOnDelete;
  BYTE* m_buf;  // owned, m_size bytes
  UINT m_size;
  // Storing: [m_buf, m_cur) is waiting to be written, m_end = m_buf + m_size.
  // Loading: [m_cur, m_end) is read from the file and not yet handed out.
  BYTE* m_cur;
  BYTE* m_end;
};

}  // namespace Qz
