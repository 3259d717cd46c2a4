#pragma once
// Change time stamps. "Now" is a process-wide counter that every stamp advances, so two
// stamps taken one after the other always differ and order the events.
#include <cstdint>
#include <zumbra/export.h>

namespace Qz {

// The next stamp of the process-wide clock.
ZUMBRA_API std::uint32_t GetStampNow();

class ZUMBRA_API ModifiableBasic {
 public:
  ModifiableBasic() : m_timeModified(GetStampNow()) {}
  ModifiableBasic(ModifiableBasic const&) : m_timeModified(GetStampNow()) {}
  ModifiableBasic& operator=(ModifiableBasic const&) { return *this; }
  virtual ~ModifiableBasic() = default;

  std::uint32_t GetTimeModified() const { return m_timeModified; }
  void SetModifiedTime(std::uint32_t stamp) { m_timeModified = stamp; }
  // Stamps the current time.
  virtual void SetModifiedNow() { m_timeModified = GetStampNow(); }

 private:
  std::uint32_t m_timeModified;
};

// A value with cached parts: out of date when modified after it was last brought up to date.
class ZUMBRA_API UpdatableVal : public ModifiableBasic {
 public:
  UpdatableVal() = default;
  UpdatableVal(UpdatableVal const& o) : ModifiableBasic(o) {}
  UpdatableVal& operator=(UpdatableVal const&) { return *this; }

  // True when never brought up to date, or modified since.
  bool IsOutOfDate() const { return !m_bUpdated || GetTimeModified() > m_timeUpdated; }
  void SetUpdatedNow() {
    m_timeUpdated = GetStampNow();
    m_bUpdated = true;
  }
  std::uint32_t GetTimeUpdated() const { return m_timeUpdated; }

 private:
  std::uint32_t m_timeUpdated = 0;
  bool m_bUpdated = false;
};

}  // namespace Qz
