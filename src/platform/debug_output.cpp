/*
 * Sends debug text to the newest active capture, or to stderr when there is none and the
 * environment variable is exactly "1"; otherwise the text is dropped. Captures nest by remembering
 * the previous one, so they must end in reverse order of creation. One mutex guards both the
 * current capture and the stored texts.
 */
#include <zumbra/platform/debug_output.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Qz {

namespace {
// Plain-old-data state, so that the load hook may write before any constructor here runs.
std::mutex* SinkMutex() {
  static std::mutex m;
  return &m;
}
DebugOutputCapture* g_capture = nullptr;

bool SendsToStderr() {
  char const* v = std::getenv("ZUMBRA_DEBUG_OUTPUT");
  return v != nullptr && std::strcmp(v, "1") == 0;
}
}  // namespace

void OutputDebugStringA(char const* text) {
  if (text == nullptr) return;
  std::lock_guard<std::mutex> lock(*SinkMutex());
  if (g_capture != nullptr) {
    g_capture->Append(text);
  } else if (SendsToStderr()) {
    std::fputs(text, stderr);
    std::fflush(stderr);
  }
}

DebugOutputCapture::DebugOutputCapture() {
  std::lock_guard<std::mutex> lock(*SinkMutex());
  m_pPrevious = g_capture;
  g_capture = this;
}

DebugOutputCapture::~DebugOutputCapture() {
  std::lock_guard<std::mutex> lock(*SinkMutex());
  if (g_capture == this) g_capture = m_pPrevious;
}

// OutputDebugStringA calls this with the mutex held; locking it again here would deadlock.
void DebugOutputCapture::Append(char const* text) {
  m_texts.emplace_back(text);
}

std::vector<std::string> DebugOutputCapture::Texts() const {
  std::lock_guard<std::mutex> lock(*SinkMutex());
  // The copy is made under the lock, so the caller can read it while other threads append.
  return m_texts;
}

std::string DebugOutputCapture::Joined() const {
  std::lock_guard<std::mutex> lock(*SinkMutex());
  std::string all;
  for (std::string const& t : m_texts) all += t;
  return all;
}

}  // namespace Qz
