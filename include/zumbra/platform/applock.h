#pragma once
// The class library's application lock: objects handed out to other parts of the suite hold
// a lock on the application for as long as they live, so that it is not unloaded under them.
// The stand-in only counts the locks, so that a caller can see that every one was given back.
#include <zumbra/export.h>

namespace Qz {

// One more lock on the application.
ZUMBRA_API void AfxOleLockApp() noexcept;
// One lock fewer; nothing when none is held (a stray unlock does not take the count below 0).
ZUMBRA_API void AfxOleUnlockApp() noexcept;
// The locks held now.
ZUMBRA_API long AfxOleGetLockCount() noexcept;

// One lock held by an object from its construction to its destruction: a copy takes a lock
// of its own, assignment none (each object keeps the one it holds).
class AppLockHold {
 public:
  AppLockHold() noexcept { AfxOleLockApp(); }
  AppLockHold(AppLockHold const&) noexcept { AfxOleLockApp(); }
  AppLockHold& operator=(AppLockHold const&) noexcept { return *this; }
  ~AppLockHold() { AfxOleUnlockApp(); }
};

}  // namespace Qz
