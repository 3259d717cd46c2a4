#include <zumbra/platform/file.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Qz {

CFile::~CFile() {
  Close();
}

bool CFile::Open(char const* path, UINT flags) {
  Close();
  if (path == nullptr || *path == '\0') return false;
  int mode = O_RDONLY;
  if (flags & modeReadWrite) {
    mode = O_RDWR;
  } else if (flags & modeWrite) {
    mode = O_WRONLY;
  }
  bool const truncate = (flags & modeCreate) && !(flags & modeNoTruncate);
  if (flags & modeCreate) mode |= O_CREAT;
  // Not O_TRUNC: the file is emptied only once the lock below is held, so that an open
  // refused because someone else holds the file leaves its contents alone.
  int fd = ::open(path, mode | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  if (flags & shareDenyWrite) {
    // Advisory: a holder of a lock on the same file makes this open fail.
    int lock = (mode & (O_WRONLY | O_RDWR)) ? LOCK_EX : LOCK_SH;
    if (::flock(fd, lock | LOCK_NB) != 0) {
      ::close(fd);
      return false;
    }
  }
  if (truncate && (mode & (O_WRONLY | O_RDWR)) && ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return false;
  }
  m_fd = fd;
  return true;
}

UINT CFile::Read(void* buffer, UINT count) {
  if (m_fd < 0 || buffer == nullptr) return 0;
  UINT done = 0;
  auto* p = static_cast<char*>(buffer);
  while (done < count) {
    ssize_t n = ::read(m_fd, p + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<UINT>(n);
  }
  return done;
}

bool CFile::Write(void const* buffer, UINT count) {
  if (m_fd < 0 || (buffer == nullptr && count != 0)) return false;
  UINT done = 0;
  auto const* p = static_cast<char const*>(buffer);
  while (done < count) {
    ssize_t n = ::write(m_fd, p + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<UINT>(n);
  }
  return true;
}

UINT64 CFile::GetLength() const {
  struct stat st {};
  if (m_fd < 0 || ::fstat(m_fd, &st) != 0) return 0;
  return static_cast<UINT64>(st.st_size);
}

void CFile::Close() {
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
}

}  // namespace Qz
