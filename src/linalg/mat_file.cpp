// The raw file form of a matrix: its elements as IEEE doubles in the machine's byte order,
// column by column, with no header.
#include <zumbra/linalg/mat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <zumbra/platform/file.h>

namespace Qz {

namespace {
// The joining buffer of Send2F never exceeds this many characters, terminator included.
constexpr UINT64 kMaxPathBuffer = 56;
}  // namespace

int Mat::Load(char const* path) {
  if (!path) return 0;
  // Plain descriptors here: the read must tell a failure from the end of a short file.
  int const fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  // Others may read the file meanwhile, but not write it.
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    ::close(fd);
    return 0;
  }
  int const n = GetCount();
  std::vector<double> raw(static_cast<size_t>(n));
  const size_t want = raw.size() * sizeof(double);
  auto* bytes = reinterpret_cast<char*>(raw.data());
  size_t got = 0;
  bool failed = false;
  while (got < want) {
    const ssize_t r = ::read(fd, bytes + got, want - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) failed = true;
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  ::close(fd);
  if (failed) return -1;
  // A file shorter than the matrix fills the leading positions; a partial double is dropped.
  int const filled = static_cast<int>(got / sizeof(double));
  for (int p = 0; p < filled; ++p) {
    int const i = p % m_nRows, j = p / m_nRows;
    m_pData[i * m_nCols + j] = raw[static_cast<size_t>(p)];
  }
  return 1;
}

int Mat::Send2F(char const* dir, char const* name, UINT64 size) const {
  if (!dir || !name) return 0;
  // dir + "/" + name must fit the joining buffer with its terminator: a path that does not
  // fit is refused, never cut short (a cut path would name some other file).
  const UINT64 capacity = std::min(size, kMaxPathBuffer);
  const size_t ld = std::strlen(dir), ln = std::strlen(name);
  if (static_cast<UINT64>(ld) + 1 + ln + 1 > capacity) return 0;
  char path[kMaxPathBuffer];
  std::memcpy(path, dir, ld);
  path[ld] = '/';
  std::memcpy(path + ld + 1, name, ln + 1);

  CFile file;
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite)) return 0;
  int const n = GetCount();
  std::vector<double> raw(static_cast<size_t>(n));
  for (int p = 0; p < n; ++p) {
    int const i = p % m_nRows, j = p / m_nRows;
    raw[static_cast<size_t>(p)] = m_pData[i * m_nCols + j];
  }
  if (n > 0 && !file.Write(raw.data(), static_cast<UINT>(n * sizeof(double)))) return 0;
  return n;
}

}  // namespace Qz
