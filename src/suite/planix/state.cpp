// The plane-geometry library's module state.
#include <cstring>
#include <zumbra/suite/planix/state.h>

namespace Qz {

// Holds the shared route from a dump to the installed viewer. NewDumpSection asks the generator
// for a section; ShowDump pushes the 3D flag, sets the stream name, hands the section to the
// viewer and pops, so a viewer must read the flag during Show. Without a generator or viewer,
// nothing is created or shown.
constinit PlanixState theStatePlanix;

IVizdum64* PlanixState::GetDbg(char const* stream) {
  std::size_t n = 0;
  if (stream) {
    n = std::strlen(stream);
    if (n > kStreamNameSize - 1) n = kStreamNameSize - 1;
    std::memcpy(m_szStream, stream, n);
  }
  m_szStream[n] = '\0';
  return m_pViewer;
}

void PlanixState::Set3DPush(bool push3D) {
  // Bit d holds the flag of level d. Beyond kMaxPushDepth the depth still counts, so pops stay
  // paired, but no flag is stored and Get3DPush returns false.
  if (m_nDepth < kMaxPushDepth) {
    std::uint64_t bit = std::uint64_t{1} << m_nDepth;
    m_nPushBits = push3D ? (m_nPushBits | bit) : (m_nPushBits & ~bit);
  }
  ++m_nDepth;
}

void PlanixState::PopStream() {
  if (m_nDepth > 0) --m_nDepth;
}

bool PlanixState::Get3DPush() const {
  if (m_nDepth == 0 || m_nDepth > kMaxPushDepth) return false;
  return (m_nPushBits >> (m_nDepth - 1)) & 1u;
}

void InitPlanixDll() {
  ++theStatePlanix.m_nInitCount;
}

ISection* NewDumpSection(LONG kind) {
  IHvObjGenerator* generator = theStatePlanix.GetGenerator();
  if (!generator) return nullptr;
  ISection* section = nullptr;
  if (FAILED(generator->CreateObject(kind, &section))) return nullptr;
  return section;
}

void ShowDump(ISection* dump, void const* owner, std::int16_t flag, std::int16_t mode) {
  ShowDump(dump, reinterpret_cast<std::uintptr_t>(owner), true, flag, mode);
}

void ShowDump(ISection* dump, std::uint64_t owner, bool push3D, std::int16_t flag,
              std::int16_t mode) {
  theStatePlanix.Set3DPush(push3D);
  if (IVizdum64* viewer = theStatePlanix.GetDbg("Dump")) viewer->Show(dump, owner, flag, mode);
  theStatePlanix.PopStream();
}

}  // namespace Qz
