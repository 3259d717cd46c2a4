#pragma once
// Debugger output. Silent unless ZUMBRA_DEBUG_OUTPUT=1 is set in the environment (then it
// goes to standard error) or a DebugOutputCapture is alive (then it is recorded).
#include <string>
#include <vector>
#include <zumbra/export.h>

namespace Qz {

ZUMBRA_API void OutputDebugStringA(char const* text);

// While alive, every text written to the debugger output is recorded here (and not sent to
// standard error). Captures nest; the innermost one records.
class ZUMBRA_API DebugOutputCapture {
 public:
  DebugOutputCapture();
  ~DebugOutputCapture();
  DebugOutputCapture(DebugOutputCapture const&) = delete;
  DebugOutputCapture& operator=(DebugOutputCapture const&) = delete;

  std::vector<std::string> Texts() const;
  // Everything recorded, concatenated.
  std::string Joined() const;
  void Append(char const* text);

 private:
  DebugOutputCapture* m_pPrevious;
  std::vector<std::string> m_texts;
};

}  // namespace Qz
