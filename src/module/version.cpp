#include <zumbra/module/version.h>

namespace Qz {
const char* GetVersionString() {
  return "0.1.0";
}
}  // namespace Qz
