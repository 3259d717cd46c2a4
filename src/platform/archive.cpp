#include <zumbra/platform/archive.h>
#include <zumbra/platform/exception.h>
#include <zumbra/platform/file.h>

#include <algorithm>

namespace Qz {

namespace {
constexpr UINT kMinBuffer = 64;
}  // namespace

CArchive::CArchive(CFile* file, UINT mode, int bufSize)
    : m_file(file),
      m_loading((mode & load) != 0),
      m_flushOnDelete((mode & bNoFlushOnDelete) == 0),
      m_buf(nullptr),
      m_size(std::max(kMinBuffer, static_cast<UINT>(std::max(bufSize, 0)))),
      m_cur(nullptr),
      m_end(nullptr) {
  m_buf = new BYTE[m_size];
  m_cur = m_buf;
  // A loading archive starts empty; a storing one has its whole buffer free. Without a file
  // neither has room, so that the inline transfers take the checked path.
  m_end = m_loading || m_file == nullptr ? m_buf : m_buf + m_size;
}

CArchive::~CArchive() {
  if (m_file != nullptr && !m_loading && m_flushOnDelete && m_cur != m_buf) {
    const UINT n = static_cast<UINT>(m_cur - m_buf);
    m_file->Write(m_buf, n);  // the result cannot be reported from here
  }
  delete[] m_buf;
}

void CArchive::CheckStoring() const {
  if (m_loading) AfxThrowArchiveException(CArchiveException::readOnly);
  if (m_file == nullptr) AfxThrowArchiveException(CArchiveException::genericException);
}

void CArchive::CheckLoading() const {
  if (!m_loading) AfxThrowArchiveException(CArchiveException::writeOnly);
  if (m_file == nullptr) AfxThrowArchiveException(CArchiveException::genericException);
}

void CArchive::Write(void const* buffer, UINT count) {
  CheckStoring();
  if (count == 0) return;
  if (buffer == nullptr) AfxThrowArchiveException(CArchiveException::genericException);
  auto const* p = static_cast<const BYTE*>(buffer);
  while (count > 0) {
    if (m_cur == m_end) Flush();
    const UINT n = std::min(count, static_cast<UINT>(m_end - m_cur));
    std::memcpy(m_cur, p, n);
    m_cur += n;
    p += n;
    count -= n;
  }
}

bool CArchive::Fill() {
  const UINT n = m_file->Read(m_buf, m_size);
  m_cur = m_buf;
  m_end = m_buf + n;
  return n > 0;
}

UINT CArchive::Read(void* buffer, UINT count) {
  CheckLoading();
  if (count == 0) return 0;
  if (buffer == nullptr) AfxThrowArchiveException(CArchiveException::genericException);
  auto* p = static_cast<BYTE*>(buffer);
  UINT done = 0;
  while (done < count) {
    if (m_cur == m_end && !Fill()) break;
    const UINT n = std::min(count - done, static_cast<UINT>(m_end - m_cur));
    std::memcpy(p + done, m_cur, n);
    m_cur += n;
    done += n;
  }
  return done;
}

void CArchive::ReadExact(void* buffer, UINT count) {
  // Into a scratch copy first, so that a short read leaves the caller's value alone.
  BYTE scratch[16];
  BYTE* into = count <= sizeof scratch ? scratch : static_cast<BYTE*>(buffer);
  if (Read(into, count) != count) AfxThrowArchiveException(CArchiveException::endOfFile);
  if (into == scratch) std::memcpy(buffer, scratch, count);
}

void CArchive::Flush() {
  if (m_loading || m_file == nullptr) return;
  const UINT n = static_cast<UINT>(m_cur - m_buf);
  // The buffer is emptied either way: bytes the file refused are not offered again.
  m_cur = m_buf;
  if (n > 0 && !m_file->Write(m_buf, n))
    AfxThrowArchiveException(CArchiveException::genericException);
}

void CArchive::Close() {
  if (m_file == nullptr) return;
  // Detached before the flush can raise, so that the destructor does not write again.
  struct Detach {
    CArchive* a;
    ~Detach() { a->Abort(); }
  } detach{this};
  Flush();
}

void CArchive::Abort() {
  m_file = nullptr;
  m_cur = m_end = m_buf;
}

}  // namespace Qz
