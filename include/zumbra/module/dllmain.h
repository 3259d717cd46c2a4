#pragma once
// The library's entry point, as the loader calls it. On this platform a library constructor
// calls it with kDllProcessAttach when the library is loaded and a library destructor with
// kDllProcessDetach when it is unloaded; callers have no need to call it themselves.
#include <zumbra/export.h>
#include <zumbra/platform/types.h>

namespace Qz {

inline constexpr DWORD kDllProcessDetach = 0;
inline constexpr DWORD kDllProcessAttach = 1;
inline constexpr DWORD kDllThreadAttach = 2;
inline constexpr DWORD kDllThreadDetach = 3;

// Attach: writes "Zumbra.DLL Initializing!\n" to the debugger output and records the module
// as an extension module; 0 when that is refused (the load is refused), else 1.
// Detach: writes "Zumbra.DLL Terminating!\n" and ends the record; 1. Thread reasons: 1.
ZUMBRA_API int DllMain(HINSTANCE instance, DWORD reason, void* reserved);

}  // namespace Qz
