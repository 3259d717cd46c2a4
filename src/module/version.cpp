/*
 * Hands out the version as a string literal, which callers must not free.
 */
#include <zumbra/module/version.h>

namespace Qz {
char const* GetVersionString() {
  return "0.1.0";
}
}  // namespace Qz
