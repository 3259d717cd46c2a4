#pragma once
// PlanixState: the plane-geometry library's module state, through which every dump reaches
// the suite's object generator and debug viewer. Without an installed viewer GetGenerator
// answers null and every dump does nothing.
//
// The state is module-wide and takes no locks: the dumps (and installing a viewer) belong to
// one thread at a time. It is constant-initialised, so it is usable from any static
// constructor of the library.
#include <cstdint>
#include <zumbra/export.h>
#include <zumbra/suite/planix/viewer.h>

namespace Qz {

class ZUMBRA_API PlanixState {
 public:
  static constexpr int kMaxPushDepth = 64;
  static constexpr int kStreamNameSize = 32;

  constexpr PlanixState() = default;
  PlanixState(PlanixState const&) = delete;
  PlanixState& operator=(PlanixState const&) = delete;

  // The suite's object generator, or null without a viewer. Borrowed: not to be released.
  IHvObjGenerator* GetGenerator() const { return m_pGenerator; }
  // The debug viewer, or null. stream names the debug stream the next show goes to (kept,
  // cut at kStreamNameSize - 1 characters). Borrowed: not to be released.
  IVizdum64* GetDbg(char const* stream = "Dump");

  // Pushes the 3D state (true: the next shows go to the 3D view). Pushes beyond
  // kMaxPushDepth are counted but not stored; they read as false.
  void Set3DPush(bool push3D);
  // Pops the last push; nothing at depth 0.
  void PopStream();
  // The state on top of the push stack (false when empty) and the stack's depth.
  bool Get3DPush() const;
  int GetPushDepth() const { return m_nDepth; }
  // The stream named by the last GetDbg ("" before the first).
  char const* GetStreamName() const { return m_szStream; }

  // Installs a generator and a viewer (either may be null); both are borrowed and must
  // outlive their installation. RecordingViewer does this for tests.
  void SetViewer(IHvObjGenerator* generator, IVizdum64* viewer) {
    m_pGenerator = generator;
    m_pViewer = viewer;
  }
  IVizdum64* GetViewer() const { return m_pViewer; }

  // How many times InitPlanixDll has run.
  int GetInitCount() const { return m_nInitCount; }

 private:
  friend ZUMBRA_API void InitPlanixDll();

  IHvObjGenerator* m_pGenerator = nullptr;
  IVizdum64* m_pViewer = nullptr;
  std::uint64_t m_nPushBits = 0;  // bit k: the state pushed at depth k
  int m_nDepth = 0;
  int m_nInitCount = 0;
  char m_szStream[kStreamNameSize] = {};
};

ZUMBRA_API extern PlanixState theStatePlanix;

// Starts the plane-geometry library; the kernel's start-up calls it once. Counts its calls
// (PlanixState::GetInitCount).
ZUMBRA_API void InitPlanixDll();

}  // namespace Qz
