// The module-level objects of the library, defined in this one file so that they are built
// in this order when the library loads and destroyed in the reverse order when it unloads:
// dynaModuleMatr is the first built and the last destroyed.
#include <zumbra/module/dllmain.h>
#include <zumbra/module/state.h>
#include <zumbra/platform/debug_output.h>
#include <zumbra/platform/extension.h>
#include <zumbra/suite/base/color.h>
#include <zumbra/suite/base/dynamodule.h>
#include <zumbra/suite/planix/state.h>

namespace Qz {

DynaModule dynaModuleMatr(&DMID_NUMER, DynaModule::eConfigKernel);

const Color colorPaleCyan(0.78f, 0.98f, 1.0f);
const Color colorGreen(0, 1.0f, 0);
const Color colorRed(1.0f, 0, 0);
const Color colorBlue(0, 0, 1.0f);
const Color colorYellow(1.0f, 1.0f, 0);
const Color colorLilac(0.8f, 0.6f, 1.0f);
const Color colorOrange(1.0f, 0.7f, 0);
const Color colorBlack(0, 0, 0);

// Constant-initialised: nothing runs for it at load.
constinit StateMatr theMatrState;

namespace {
// Filled when the library loads; constant-initialised, so the load hook may use it whatever
// the order of the library's constructors.
constinit AFX_EXTENSION_MODULE extensionModule;
}  // namespace

void StateMatr::StartZumbra() {
  if (started) return;
  // The chain of loaded modules owns the entry.
  new CDynLinkLibrary(extensionModule);
  InitPlanixDll();
  started = true;
}

int DllMain(HINSTANCE instance, DWORD reason, void*) {
  if (reason == kDllProcessAttach) {
    OutputDebugStringA("Zumbra.DLL Initializing!\n");
    if (!AfxInitExtensionModule(extensionModule, instance)) return 0;
  } else if (reason == kDllProcessDetach) {
    OutputDebugStringA("Zumbra.DLL Terminating!\n");
    AfxTermExtensionModule(extensionModule, FALSE);
  }
  return 1;
}

namespace {
// The load and unload hooks. A refused attach cannot stop a load here; it leaves the
// module unrecorded, as the entry point's 0 says.
__attribute__((constructor)) void OnLibraryLoad() {
  DllMain(reinterpret_cast<HINSTANCE>(&extensionModule), kDllProcessAttach, nullptr);
}
__attribute__((destructor)) void OnLibraryUnload() {
  DllMain(reinterpret_cast<HINSTANCE>(&extensionModule), kDllProcessDetach, nullptr);
}
}  // namespace

}  // namespace Qz
