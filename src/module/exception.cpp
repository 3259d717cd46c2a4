#include <zumbra/module/exception.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Qz {

MatrExeption::MatrExeption(char const* message) : CException(), m_nCode(0) {
  m_szMessage[0] = '\0';
  if (message) {
    // At most 49 characters and the terminator: a longer message is cut, never overrun.
    std::strncpy(m_szMessage, message, sizeof(m_szMessage) - 1);
    m_szMessage[sizeof(m_szMessage) - 1] = '\0';
  }
}

MatrExeption::MatrExeption(unsigned int code) : CException(), m_nCode(code) {
  m_szMessage[0] = '\0';
}

MatrExeption::~MatrExeption() = default;

void FatalNumericError(char const* text) {
  std::fprintf(stderr, "Numerical Recipes run-time error...\n");
  std::fprintf(stderr, "%s\n", text ? text : "");
  std::fprintf(stderr, "...now exiting to system...\n");
  std::exit(1);
}

}  // namespace Qz
