// Parsing of numbers, points and query files, the whole-file output and the progress bar.
#include "common.h"

#include <cerrno>
#include <charconv>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zcli {

std::string Where(std::string const& file, long line, int field, std::string const& what) {
  std::string out = file;
  if (line > 0) out += ":" + std::to_string(line);
  if (field > 0) out += ": field " + std::to_string(field);
  return out + ": " + what;
}

bool ParseNumber(std::string_view text, double& value) {
  std::size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r')) --e;
  if (b == e) return false;
  char const* first = text.data() + b;
  char const* last = text.data() + e;
  double v;
  std::from_chars_result r = std::from_chars(first, last, v);
  if (r.ec == std::errc() && r.ptr == last) {
    if (!std::isfinite(v)) return false;
    value = v;
    return true;
  }
  // Out of range ("1e400") is no coordinate either way; anything else from_chars stops at
  // may still be a number strtod reads ("+1", "0x1p-3").
  if (r.ec == std::errc::result_out_of_range) return false;
  // strtod wants a terminated string: a short copy on the stack, the longest number a
  // file can sensibly hold in a form that from_chars does not read.
  char s[64];
  std::size_t len = e - b;
  if (len >= sizeof s) return false;
  std::memcpy(s, first, len);
  s[len] = '\0';
  char* end = nullptr;
  v = std::strtod(s, &end);
  // strtod also takes "nan", "inf" and hexadecimal: only finite numbers are coordinates here.
  if (end != s + len || !std::isfinite(v)) return false;
  value = v;
  return true;
}

namespace {

int OpenToRead(std::string const& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    throw InputError(Where(path, 0, 0, std::string("cannot open: ") + std::strerror(errno)));
  return fd;
}

// The rest of fd, which is closed; `size` is what fstat gave (0: not known).
std::string ReadToEnd(int fd, std::string const& path, std::size_t size) {
  // One read for a file of the size fstat gives, straight into the string; one that grows
  // on the way, or a pipe, is read to its end all the same.
  std::string text(size + 1, '\0');
  std::size_t got = 0;
  for (;;) {
    if (got == text.size()) text.resize(2 * got + (1 << 16));
    ssize_t n = read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      close(fd);
      throw InputError(Where(path, 0, 0, std::string("read error: ") + std::strerror(err)));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  text.resize(got);
  return text;
}

}  // namespace

std::string ReadWhole(std::string const& path) {
  int fd = OpenToRead(path);
  struct stat st;
  std::size_t size = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 0;
  return ReadToEnd(fd, path, size);
}

namespace {

// The one mapped file, for the bus-error handler: a file cut shorter by another program while
// it is mapped faults on the lost pages, and the run then ends as on any unreadable input (the
// file named, exit code 1) instead of dying on the signal. Nothing has been written by then:
// meshes are read before any output is opened.
std::atomic<char const*> g_mapBegin{nullptr};
std::atomic<std::size_t> g_mapSize{0};
char g_mapMessage[512];
std::size_t g_mapMessageLength = 0;
struct sigaction g_previousBus;

void OnBusError(int sig, siginfo_t* info, void*) {
  char const* begin = g_mapBegin.load();
  auto const at = reinterpret_cast<std::uintptr_t>(info->si_addr);
  auto const from = reinterpret_cast<std::uintptr_t>(begin);
  if (begin && at >= from && at - from < g_mapSize.load()) {
    ssize_t const n = write(STDERR_FILENO, g_mapMessage, g_mapMessageLength);
    (void)n;
    _exit(1);
  }
  // Not ours: the signal's own end, as if no handler had been installed.
  signal(sig, SIG_DFL);
  raise(sig);
}

// Takes the slot of the mapped file; false when another file holds it (that one is read).
bool GuardMapping(std::string const& path) {
  char const* none = nullptr;
  static char const kBusy = 0;
  if (!g_mapBegin.compare_exchange_strong(none, &kBusy)) return false;
  std::string const text =
      "zumbra: " + Where(path, 0, 0, "the file changed while it was read") + "\n";
  g_mapMessageLength = std::min(text.size(), sizeof g_mapMessage);
  std::memcpy(g_mapMessage, text.data(), g_mapMessageLength);
  struct sigaction sa = {};
  sa.sa_sigaction = OnBusError;
  sa.sa_flags = SA_SIGINFO;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGBUS, &sa, &g_previousBus);
  return true;
}

void ReleaseMapping() {
  sigaction(SIGBUS, &g_previousBus, nullptr);
  g_mapSize.store(0);
  g_mapBegin.store(nullptr);
}

}  // namespace

WholeFile::WholeFile(std::string const& path) {
  int fd = OpenToRead(path);
  struct stat st;
  bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (regular && st.st_size > 0 && GuardMapping(path)) {
    // Populated at once: one call maps the whole file instead of a fault per few pages.
    void* p = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ,
                   MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (p != MAP_FAILED) {
      close(fd);
      m_map = p;
      m_mapSize = static_cast<std::size_t>(st.st_size);
      m_text = std::string_view(static_cast<char const*>(p), m_mapSize);
      g_mapSize.store(m_mapSize);
      g_mapBegin.store(static_cast<char const*>(p));
      return;
    }
    ReleaseMapping();
  }
  m_read = ReadToEnd(fd, path, regular ? static_cast<std::size_t>(st.st_size) : 0);
  m_text = m_read;
}

WholeFile::~WholeFile() {
  if (!m_map) return;
  munmap(m_map, m_mapSize);
  ReleaseMapping();
}

namespace {

std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> out;
  std::size_t from = 0;
  for (;;) {
    std::size_t at = text.find(sep, from);
    out.push_back(text.substr(from, at == std::string_view::npos ? at : at - from));
    if (at == std::string_view::npos) return out;
    from = at + 1;
  }
}

}  // namespace

bool ParsePoint(std::string_view text, Qz::SMat& p) {
  std::vector<std::string_view> f = Split(text, ',');
  double c[3];
  if (f.size() != 3) return false;
  for (int i = 0; i < 3; ++i)
    if (!ParseNumber(f[i], c[i])) return false;
  p = Qz::SMat(c[0], c[1], c[2]);
  return true;
}

bool ParsePoints(std::string_view text, std::size_t count, std::vector<Qz::SMat>& out) {
  std::vector<std::string_view> parts = Split(text, ':');
  if (parts.size() != count) return false;
  out.assign(count, Qz::SMat());
  for (std::size_t i = 0; i < count; ++i)
    if (!ParsePoint(parts[i], out[i])) return false;
  return true;
}

std::vector<Query> ReadQueries(std::string const& path, bool segmentsOnly) {
  std::string const text = ReadWhole(path);
  std::vector<Query> out;
  // A row a line: about 3 numbers of 20 characters, enough to keep the vector from growing
  // more than once or twice.
  out.reserve(text.size() / 48 + 1);
  bool first = true;
  long n = 0;
  std::string_view f[6];
  for (std::size_t b = 0; b < text.size();) {
    std::size_t e = text.find('\n', b);
    if (e == std::string::npos) e = text.size();
    std::string_view line(text.data() + b, e - b);
    b = e + 1;
    ++n;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t lead = line.find_first_not_of(" \t");
    if (lead == std::string_view::npos || line[lead] == '#') continue;
    // The fields as views into the text, the first six kept and the rest only counted.
    std::size_t fields = 0;
    for (std::size_t from = 0;;) {
      std::size_t at = line.find(',', from);
      if (fields < 6) f[fields] = line.substr(from, at == std::string_view::npos ? at : at - from);
      ++fields;
      if (at == std::string_view::npos) break;
      from = at + 1;
    }
    double v[6];
    bool anyNumber = false;
    for (std::size_t i = 0; i < fields && i < 6; ++i) anyNumber |= ParseNumber(f[i], v[i]);
    if (first && !anyNumber) {  // a header row
      first = false;
      continue;
    }
    first = false;
    if (fields != 6 && (segmentsOnly || fields != 3))
      throw InputError(Where(path, n, 0,
                             std::string(segmentsOnly ? "expected 6 fields (a segment)"
                                                      : "expected 3 fields (a point) or 6 (a "
                                                        "segment)") +
                                 ", found " + std::to_string(fields)));
    for (std::size_t i = 0; i < fields; ++i)
      if (!ParseNumber(f[i], v[i]))
        throw InputError(Where(path, n, static_cast<int>(i + 1),
                               "'" + std::string(f[i]) + "' is not a finite number"));
    Query& q = out.emplace_back();
    q.isSegment = fields == 6;
    q.a = Qz::SMat(v[0], v[1], v[2]);
    if (q.isSegment) q.b = Qz::SMat(v[3], v[4], v[5]);
    q.line = n;
  }
  if (out.empty()) throw InputError(Where(path, 0, 0, "no queries"));
  return out;
}

Output::Output(std::string path) : m_path(std::move(path)) {
  if (m_path.empty()) {
    // Held in memory until Commit, so that a failure on the way prints no half answer.
    m_file = open_memstream(&m_buffer, &m_size);
    if (!m_file) throw InputError("standard output: cannot buffer the results");
    return;
  }
  m_tmp = m_path + ".XXXXXX";
  int fd = mkstemp(m_tmp.data());
  if (fd < 0)
    throw InputError(Where(m_path, 0, 0, std::string("cannot write: ") + std::strerror(errno)));
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);  // an ordinary file, as the umask says, not mkstemp's private one
  m_file = fdopen(fd, "w");
  if (!m_file) {
    close(fd);
    unlink(m_tmp.c_str());
    throw InputError(Where(m_path, 0, 0, "cannot write"));
  }
}

Output::~Output() {
  if (m_file) std::fclose(m_file);
  std::free(m_buffer);
  if (m_file && !m_path.empty()) unlink(m_tmp.c_str());
}

void Output::Commit() {
  if (m_path.empty()) {
    bool ok = std::fclose(m_file) == 0;
    m_file = nullptr;
    ok = ok && std::fwrite(m_buffer, 1, m_size, stdout) == m_size && std::fflush(stdout) == 0;
    if (!ok) throw InputError("standard output: cannot write");
    return;
  }
  bool ok = std::fflush(m_file) == 0 && !std::ferror(m_file);
  ok = std::fclose(m_file) == 0 && ok;
  m_file = nullptr;
  if (ok) ok = std::rename(m_tmp.c_str(), m_path.c_str()) == 0;
  if (!ok) {
    int err = errno;
    unlink(m_tmp.c_str());
    throw InputError(Where(m_path, 0, 0, std::string("cannot write: ") + std::strerror(err)));
  }
}

namespace {
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Progress::Progress(std::size_t total, bool enabled)
    : m_total(total), m_enabled(enabled && isatty(STDERR_FILENO)), m_start(Now()) {
  double delay;
  if (char const* e = std::getenv("ZUMBRA_PROGRESS_DELAY");
      e && ParseNumber(e, delay) && delay >= 0)
    m_delay = delay;
}

void Progress::Show(std::size_t done) {
  double t = Now();
  // Nothing for runs shorter than the delay, and at most ten redraws a second after that.
  if (t - m_start < m_delay || t - m_last < 0.1) return;
  m_last = t;
  m_shown = true;
  constexpr int kWidth = 40;
  double part = m_total ? static_cast<double>(done) / static_cast<double>(m_total) : 1;
  int filled = static_cast<int>(part * kWidth);
  std::fprintf(stderr, "\r[%.*s%*s] %3d%% %zu/%zu", filled,
               "########################################", kWidth - filled, "",
               static_cast<int>(part * 100), done, m_total);
  std::fflush(stderr);
}

void Progress::Finish() {
  if (!m_shown) return;
  std::fprintf(stderr, "\r%*s\r", 70, "");
  std::fflush(stderr);
  m_shown = false;
}

std::string Num(double v) {
  char buf[32];
  std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

void AppendNum(std::string& out, double v) {
  char buf[32];  // the longest shortest double, "-2.2250738585072014e-308", is 24
  std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void AppendInt(std::string& out, long long v) {
  char buf[24];
  std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void AppendCsv(std::string& out, Qz::SMat const& p) {
  AppendNum(out, p.x);
  out += ',';
  AppendNum(out, p.y);
  out += ',';
  AppendNum(out, p.z);
}

void AppendTriple(std::string& out, Qz::SMat const& p) {
  out += '[';
  AppendCsv(out, p);
  out += ']';
}

}  // namespace zcli
