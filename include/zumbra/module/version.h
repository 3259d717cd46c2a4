#pragma once
#include <zumbra/export.h>

namespace Qz {
// The library's version as "major.minor.patch".
ZUMBRA_API char const* GetVersionString();
}  // namespace Qz
