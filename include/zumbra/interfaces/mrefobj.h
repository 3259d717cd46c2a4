#pragma once
// MRefObj: the library's own lightweight reference-counted base, for the wrappers that need
// no suite object behind them (planes, vectors). Its virtual table is the class library's
// CObject's; the count is a plain integer (the objects are used from one thread).
#include <zumbra/export.h>
#include <zumbra/platform/object.h>

namespace Qz {

class ZUMBRA_API MRefObj : public CObject {
 public:
  // Count 1: the creator holds the first reference.
  MRefObj() noexcept = default;
  // A copy is a new object with its own first reference; assignment keeps each count.
  MRefObj(MRefObj const&) noexcept : CObject() {}
  MRefObj& operator=(MRefObj const&) noexcept { return *this; }
  ~MRefObj() override = default;

  // The count after incrementing it.
  long AddRef() noexcept { return ++m_nRef; }
  // Decrements the count; at 0 the object is deleted through its virtual destructor and 0
  // comes back, otherwise the new count. A Release on a count that is already 0 or below
  // does nothing and gives 0.
  long Release() noexcept;
  long GetRefCount() const noexcept { return m_nRef; }

 protected:
  // For wrappers that start at 0 (the first query gives the first reference).
  void SetRefCount(long n) noexcept { m_nRef = static_cast<int>(n); }

 private:
  int m_nRef = 1;

  DECLARE_DYNAMIC(MRefObj)
};

}  // namespace Qz
