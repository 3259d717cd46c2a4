#pragma once
// The module-level objects of the library and the state object through which the host
// starts it.
#include <zumbra/export.h>
#include <zumbra/suite/base/color.h>
#include <zumbra/suite/base/dynamodule.h>

namespace Qz {

// The host's handle on the library. All zero at load; StartZumbra() marks it started.
class ZUMBRA_API StateMatr {
 public:
  StateMatr() = default;
  StateMatr(StateMatr const&) = default;
  StateMatr(StateMatr&&) = default;
  StateMatr& operator=(StateMatr const&) = default;
  StateMatr& operator=(StateMatr&&) = default;

  // Chains the library into the list of loaded modules and starts the plane-geometry
  // library, once: later calls return at once. Not guarded against concurrent calls; the
  // host calls it from its start-up thread.
  void StartZumbra();

  // Kept for the host; this library gives them no meaning.
  int m_nReserved[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // Set once StartZumbra has run.
  bool started = false;
};

// This module, registered under DMID_NUMER with configuration 2; every module request of
// the library goes through it.
ZUMBRA_API extern DynaModule dynaModuleMatr;
ZUMBRA_API extern StateMatr theMatrState;

// The library's colour constants (nothing in the library reads them).
ZUMBRA_API extern const Color colorPaleCyan;
ZUMBRA_API extern const Color colorGreen;
ZUMBRA_API extern const Color colorRed;
ZUMBRA_API extern const Color colorBlue;
ZUMBRA_API extern const Color colorYellow;
ZUMBRA_API extern const Color colorLilac;
ZUMBRA_API extern const Color colorOrange;
ZUMBRA_API extern const Color colorBlack;

}  // namespace Qz
