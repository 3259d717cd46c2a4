#pragma once
// CAISimpArr<T>: a plain array of T with a count, copied deeply. Positions are checked: one
// outside 0..count-1 raises the invalid-argument exception.
#include <cstddef>
#include <vector>

#include <zumbra/platform/exception.h>

namespace Qz {

template <class T>
class CAISimpArr {
 public:
  CAISimpArr() = default;
  explicit CAISimpArr(int n) { SetCount(n); }
  CAISimpArr(CAISimpArr const&) = default;
  CAISimpArr& operator=(CAISimpArr const&) = default;
  virtual ~CAISimpArr() = default;

  // n default-constructed elements (the old ones are dropped); n <= 0 empties the array.
  void SetCount(int n) {
    m_items.clear();
    if (n > 0) m_items.resize(static_cast<size_t>(n));
  }
  int GetCount() const { return static_cast<int>(m_items.size()); }
  int GetSize() const { return GetCount(); }

  T& operator[](int i) { return m_items[Check(i)]; }
  const T& operator[](int i) const { return m_items[Check(i)]; }
  T& GetAt(int i) { return m_items[Check(i)]; }
  const T& GetAt(int i) const { return m_items[Check(i)]; }

  T* begin() { return m_items.data(); }
  T* end() { return m_items.data() + m_items.size(); }
  const T* begin() const { return m_items.data(); }
  const T* end() const { return m_items.data() + m_items.size(); }

 private:
  size_t Check(int i) const {
    if (i < 0 || i >= GetCount()) AfxThrowInvalidArgException();
    return static_cast<size_t>(i);
  }
  std::vector<T> m_items;
};

}  // namespace Qz
