#pragma once
// Growable array, as the class library gives it. Every indexed access is checked: a bad
// position raises the invalid-argument exception rather than reading outside the array.
#include <algorithm>
#include <utility>
#include <vector>
#include <zumbra/platform/exception.h>
#include <zumbra/platform/object.h>
#include <zumbra/platform/types.h>

namespace Qz {

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
 public:
  CArray() = default;
  CArray(CArray const& other) : CObject(), m_data(other.m_data) {}
  CArray& operator=(CArray const& other) {
    if (this != &other) m_data = other.m_data;
    return *this;
  }
  ~CArray() override = default;

  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  bool IsEmpty() const { return m_data.empty(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  // New elements are value-initialised; a negative size raises.
  void SetSize(INT_PTR newSize, INT_PTR growBy = -1) {
    (void)growBy;
    if (newSize < 0) AfxThrowInvalidArgException();
    m_data.resize(static_cast<size_t>(newSize));
  }
  void FreeExtra() { m_data.shrink_to_fit(); }
  void RemoveAll() { m_data.clear(); }

  const TYPE& GetAt(INT_PTR i) const { return m_data[Check(i)]; }
  TYPE& GetAt(INT_PTR i) { return m_data[Check(i)]; }
  void SetAt(INT_PTR i, ARG_TYPE e) { m_data[Check(i)] = e; }
  TYPE& ElementAt(INT_PTR i) { return m_data[Check(i)]; }
  const TYPE& ElementAt(INT_PTR i) const { return m_data[Check(i)]; }
  TYPE& operator[](INT_PTR i) { return m_data[Check(i)]; }
  const TYPE& operator[](INT_PTR i) const { return m_data[Check(i)]; }
  const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
  TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }

  // Sets element i, growing the array when i is past the end.
  void SetAtGrow(INT_PTR i, ARG_TYPE e) {
    if (i < 0) AfxThrowInvalidArgException();
    if (i >= GetSize()) m_data.resize(static_cast<size_t>(i) + 1);
    m_data[static_cast<size_t>(i)] = e;
  }
  // Appends and returns the new element's index.
  INT_PTR Add(ARG_TYPE e) {
    m_data.push_back(e);
    return GetSize() - 1;
  }
  // Appends the other array; returns the index of its first element here.
  INT_PTR Append(CArray const& other) {
    INT_PTR first = GetSize();
    if (&other == this) {
      std::vector<TYPE> copy(m_data);
      m_data.insert(m_data.end(), copy.begin(), copy.end());
    } else {
      m_data.insert(m_data.end(), other.m_data.begin(), other.m_data.end());
    }
    return first;
  }
  void Copy(CArray const& other) {
    if (&other != this) m_data = other.m_data;
  }
  // Inserts count copies before position i (i may be the size: append).
  void InsertAt(INT_PTR i, ARG_TYPE e, INT_PTR count = 1) {
    if (i < 0 || count < 0) AfxThrowInvalidArgException();
    if (i > GetSize()) m_data.resize(static_cast<size_t>(i));
    TYPE copy(e);
    m_data.insert(m_data.begin() + i, static_cast<size_t>(count), copy);
  }
  void RemoveAt(INT_PTR i, INT_PTR count = 1) {
    if (i < 0 || count < 0 || i + count > GetSize()) AfxThrowInvalidArgException();
    m_data.erase(m_data.begin() + i, m_data.begin() + i + count);
  }

  // Iteration for range-for.
  TYPE* begin() { return m_data.data(); }
  TYPE* end() { return m_data.data() + m_data.size(); }
  const TYPE* begin() const { return m_data.data(); }
  const TYPE* end() const { return m_data.data() + m_data.size(); }

 private:
  size_t Check(INT_PTR i) const {
    if (i < 0 || i >= GetSize()) AfxThrowInvalidArgException();
    return static_cast<size_t>(i);
  }
  std::vector<TYPE> m_data;
};

}  // namespace Qz
