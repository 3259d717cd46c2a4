#pragma once
// N3: an integer index triple (i, j, k) with component-wise arithmetic and comparisons, and
// N3List, a growable list of triples. The order relations (and !=) hold only when they hold
// for every component, so two triples may be neither < nor >= each other.
#include <utility>
#include <vector>

#include <zumbra/export.h>
#include <zumbra/suite/types.h>

namespace Qz {

class ZUMBRA_API N3 {
 public:
  int i = 0, j = 0, k = 0;

  // (0, 0, 0)
  N3() = default;
  N3(int a, int b, int c) : i(a), j(b), k(c) {}
  // Three ints from p; a null pointer gives (0, 0, 0).
  explicit N3(int const* p) { Copy(p); }
  explicit N3(WbN3 const& n) : i(n.i), j(n.j), k(n.k) {}
  N3(const N3&) = default;
  N3& operator=(const N3&) = default;

  void Reset() { i = j = k = 0; }
  void Set(int a, int b, int c) { i = a, j = b, k = c; }
  // Component n (0-based); n outside 0..2 raises the invalid-argument exception.
  int& operator[](int n);
  int operator[](int n) const;

  // From or to three ints; a null pointer does nothing.
  void Copy(int const* p) {
    if (p) i = p[0], j = p[1], k = p[2];
  }
  void CopyTo(int* p) const {
    if (p) p[0] = i, p[1] = j, p[2] = k;
  }
  void CopyTo(WbN3& n) const { n.i = i, n.j = j, n.k = k; }

  N3& operator+=(const N3& n) {
    i += n.i, j += n.j, k += n.k;
    return *this;
  }
  N3& operator-=(const N3& n) {
    i -= n.i, j -= n.j, k -= n.k;
    return *this;
  }

  // All three components equal.
  bool operator==(const N3& n) const { return i == n.i && j == n.j && k == n.k; }
  // Every component differs (component-wise like the order relations; not the negation of
  // ==: (1, 2, 3) != (1, 5, 6) is false).
  bool operator!=(const N3& n) const { return i != n.i && j != n.j && k != n.k; }
  // The relation holds for every component.
  bool operator<(const N3& n) const { return i < n.i && j < n.j && k < n.k; }
  bool operator<=(const N3& n) const { return i <= n.i && j <= n.j && k <= n.k; }
  bool operator>(const N3& n) const { return i > n.i && j > n.j && k > n.k; }
  bool operator>=(const N3& n) const { return i >= n.i && j >= n.j && k >= n.k; }
  // Every component is greater than (at least) v.
  bool operator>(int v) const { return i > v && j > v && k > v; }
  bool operator>=(int v) const { return i >= v && j >= v && k >= v; }

  // Component-wise minimum with n.
  void SetMin(const N3& n);
  // Product and sum of the components (wrapping round on overflow).
  int Prod() const {
    return static_cast<int>(static_cast<unsigned>(i) * static_cast<unsigned>(j) *
                            static_cast<unsigned>(k));
  }
  int Sum() const { return i + j + k; }
  // Index (0, 1 or 2) of the largest or smallest component; a tie goes to the lower index.
  int Max() const;
  int Min() const;
  // The components in increasing order: the value at Min(), then at the remaining index, then
  // at Max(); when Min() and Max() coincide the other indices follow in increasing order.
  N3 Sorted() const;
  // Always false, and always 0.
  bool IsNextTo(const N3&) const { return false; }
  int DistM(const N3&) const { return 0; }
};

class ZUMBRA_API N3List {
 public:
  N3List() = default;
  N3List(N3List const&) = default;
  N3List(N3List&&) noexcept = default;
  N3List& operator=(N3List const&) = default;
  N3List& operator=(N3List&&) noexcept = default;
  ~N3List() = default;

  int GetSize() const { return static_cast<int>(m_items.size()); }
  int GetCount() const { return GetSize(); }
  bool IsEmpty() const { return m_items.empty(); }
  // Appends n and returns its index.
  int Add(const N3& n) {
    m_items.push_back(n);
    return GetSize() - 1;
  }
  // Element i; a position outside the list raises the invalid-argument exception.
  N3& operator[](int i);
  const N3& operator[](int i) const;
  N3& GetAt(int i) { return (*this)[i]; }
  const N3& GetAt(int i) const { return (*this)[i]; }
  void RemoveAt(int i);
  void RemoveAll() { m_items.clear(); }

  // Index of the first element equal to n (all components), -1 when absent.
  int Find(const N3& n) const;
  // Appends n unless it is already listed.
  void AddUnique(const N3& n) {
    if (Find(n) < 0) Add(n);
  }
  // Adds n to every element.
  void Translate(const N3& n) {
    for (N3& e : m_items) e += n;
  }

  N3* begin() { return m_items.data(); }
  N3* end() { return m_items.data() + m_items.size(); }
  const N3* begin() const { return m_items.data(); }
  const N3* end() const { return m_items.data() + m_items.size(); }

 private:
  std::vector<N3> m_items;
};

}  // namespace Qz
