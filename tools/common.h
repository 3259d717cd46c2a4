#pragma once
// What the parts of the zumbra command share: its two kinds of failure, the primitives of a
// query read from text, and the output file that is written whole or not at all.
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include <zumbra/zumbra.h>

// Whether ThreadSanitizer instruments this build (g++ says so by a macro, clang by a feature).
#if defined(__SANITIZE_THREAD__)
#define ZUMBRA_TOOLS_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZUMBRA_TOOLS_TSAN 1
#endif
#endif
#ifndef ZUMBRA_TOOLS_TSAN
#define ZUMBRA_TOOLS_TSAN 0
#endif

namespace zcli {

// Bad input (a file that cannot be read, a malformed mesh or row): exit code 1. The message
// names the file, and the line and field where there is one.
struct InputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// A command line that cannot be run (a malformed option value, a missing primitive): exit
// code 2, as for CLI11's own parse errors.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "FILE:LINE: field K: what" (the line and field when positive).
std::string Where(std::string const& file, long line, int field, std::string const& what);

// A decimal number that is the whole of `text` (blanks around it allowed) and finite. Read
// with std::from_chars, correctly rounded as strtod is; what from_chars does not take (a
// leading '+', hexadecimal) goes to strtod, so that both accept the same numbers.
bool ParseNumber(std::string_view text, double& value);

// The whole of FILE, read at once. Throws InputError naming the file when it cannot be
// opened or read.
std::string ReadWhole(std::string const& path);
// The whole of FILE as a view that lives as long as this: a regular file mapped from the
// system's cache, anything else (a pipe, a terminal) read as ReadWhole reads it. A mesh of
// 10^5 triangles is some 5 MB of text, whose copy costs more than reading it. Throws as
// ReadWhole. A file cut shorter by another program while it is mapped ends the run as an
// unreadable input does (a message naming the file, exit code 1; a file being rewritten is no
// input to measure): the bus error of the lost pages is caught for the one file mapped at a
// time, and a second file read meanwhile is read, not mapped.
class WholeFile {
 public:
  explicit WholeFile(std::string const& path);
  ~WholeFile();
  WholeFile(WholeFile const&) = delete;
  WholeFile& operator=(WholeFile const&) = delete;
  std::string_view Text() const { return m_text; }

 private:
  std::string m_read;  // what was read, when it was not mapped
  void* m_map = nullptr;
  std::size_t m_mapSize = 0;
  std::string_view m_text;
};
// "x,y,z" as a point; false for anything else.
bool ParsePoint(std::string_view text, Qz::SMat& p);
// Points joined by ':' ("x,y,z:x,y,z"), exactly `count` of them; false for anything else.
bool ParsePoints(std::string_view text, std::size_t count, std::vector<Qz::SMat>& out);

// One row of a query file: a point (3 fields) or a segment (6 fields), with its line.
struct Query {
  bool isSegment = false;
  Qz::SMat a, b;  // the point, or the segment's start and end
  long line = 0;
};
// The rows of a comma-separated file of queries. Blank lines and lines starting with '#'
// are skipped, and so is a first row none of whose fields is a number (a header). Every
// row must have 3 fields (a point) or 6 (a segment); with `segmentsOnly`, 6. Throws
// InputError naming the file, line and field of the first bad row; an empty file of
// queries is bad input too.
std::vector<Query> ReadQueries(std::string const& path, bool segmentsOnly);

// Where the results go: standard output, or a file written whole. Rows go to memory (for
// standard output) or to a temporary file beside the target, and Commit() prints them or
// renames the file over the target; an output that is never committed (a failure on the
// way) is dropped, so nothing is left half written.
class Output {
 public:
  explicit Output(std::string path);
  ~Output();
  Output(Output const&) = delete;
  Output& operator=(Output const&) = delete;
  std::FILE* File() { return m_file; }
  // Text for the output, as a whole; a failure to write it shows at Commit.
  void Write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), m_file); }
  // Flushes and renames; throws InputError when the file cannot be written.
  void Commit();

 private:
  std::string m_path, m_tmp;
  std::FILE* m_file = nullptr;
  char* m_buffer = nullptr;  // standard output's results until Commit
  std::size_t m_size = 0;
};

// A progress bar on standard error for a run of `total` steps. It shows only after the run
// has lasted a second, only when standard error is a terminal and only when `enabled`, and
// it clears its line when done. The environment variable ZUMBRA_PROGRESS_DELAY, a number of
// seconds, sets another wait than the second (the tests draw the bar on short runs with 0).
class Progress {
 public:
  Progress(std::size_t total, bool enabled);
  ~Progress() { Finish(); }
  // Whether the bar may show at all: a run without it need not stop to report.
  bool Enabled() const { return m_enabled; }
  // Rows done so far; cheap enough to call for every row.
  void Step(std::size_t done) {
    if (m_enabled && (done - m_lastStep >= 64 || done == m_total)) {
      m_lastStep = done;
      Show(done);
    }
  }
  void Finish();

 private:
  void Show(std::size_t done);
  std::size_t m_total;
  bool m_enabled;
  bool m_shown = false;
  double m_start;
  double m_delay = 1;
  double m_last = 0;
  std::size_t m_lastStep = 0;
};

// The parts the command's own work (reading a large file, printing many rows) is cut into:
// as many as the machine has threads, at most eight (past that the memory, not the cores,
// sets the pace).
inline std::size_t Threads() {
  return std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
}
// Runs job(i) for each i < n, on the threads of oneTBB's pool, the one the batch queries run
// on: a run starts no threads of its own, and the pool that reads the mesh is up when the
// queries come. Under ThreadSanitizer, plain threads (a thread each but the last, which runs
// here): Debian's oneTBB is not instrumented, and its hand-offs would hide our own races.
template <class Job>
void OnThreads(std::size_t n, Job job) {
#if ZUMBRA_TOOLS_TSAN
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i + 1 < n; ++i) threads.emplace_back(job, i);
  if (n) job(n - 1);
  for (std::thread& t : threads) t.join();
#else
  tbb::parallel_for(
      tbb::blocked_range<std::size_t>(0, n, 1),
      [&](tbb::blocked_range<std::size_t> const& r) {
        for (std::size_t i = r.begin(); i < r.end(); ++i) job(i);
      },
      tbb::simple_partitioner());
#endif
}

// The shortest text that reads back to the same double (0.1 as "0.1", 1e-300 as "1e-300").
std::string Num(double v);
// The same, and integers, appended to `out`: the rows of a large answer are built in one
// buffer, without a string per number.
void AppendNum(std::string& out, double v);
void AppendInt(std::string& out, long long v);
// "x,y,z" and "[x,y,z]" of a point, appended to `out`.
void AppendCsv(std::string& out, Qz::SMat const& p);
void AppendTriple(std::string& out, Qz::SMat const& p);

}  // namespace zcli
