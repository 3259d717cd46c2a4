#pragma once
// The three-valued answer of the library's orientation and location tests.

namespace Qz {

enum ETri { eTriYes = 1, eTriNo = 0, eTriUndefined = -1 };

}  // namespace Qz
