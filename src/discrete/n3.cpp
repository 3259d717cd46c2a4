/*
 * Indexes an integer triple by position, finds the positions of its extremes, and keeps triples in
 * a bounds-checked list. Max and Min return a position from 0 to 2, not a value, and Sorted relies
 * on both.
 */
#include <zumbra/discrete/n3.h>

#include <algorithm>

#include <zumbra/platform/exception.h>

namespace Qz {

int& N3::operator[](int n) {
  switch (n) {
    case 0:
      return i;
    case 1:
      return j;
    case 2:
      return k;
    default:
      AfxThrowInvalidArgException();
  }
}

int N3::operator[](int n) const {
  return const_cast<N3&>(*this)[n];
}

void N3::SetMin(const N3& n) {
  i = std::min(i, n.i);
  j = std::min(j, n.j);
  k = std::min(k, n.k);
}

// Strict comparison keeps the earliest position on ties: (4, 7, 7) gives 1.
int N3::Max() const {
  int m = 0;
  if (j > (*this)[m]) m = 1;
  if (k > (*this)[m]) m = 2;
  return m;
}

int N3::Min() const {
  int m = 0;
  if (j < (*this)[m]) m = 1;
  if (k < (*this)[m]) m = 2;
  return m;
}

N3 N3::Sorted() const {
  int const lo = Min(), hi = Max();
  if (lo == hi) return *this;  // all equal: the indices in increasing order
  // With lo and hi distinct, one position remains. For (5, 2, 9) they are 1 and 2, so mid stays 0
  // and the result is (2, 5, 9).
  int mid = 0;
  while (mid == lo || mid == hi) ++mid;
  return N3((*this)[lo], (*this)[mid], (*this)[hi]);
}

N3& N3List::operator[](int i) {
  if (i < 0 || i >= GetSize()) AfxThrowInvalidArgException();
  return m_items[static_cast<size_t>(i)];
}

const N3& N3List::operator[](int i) const {
  return const_cast<N3List&>(*this)[i];
}

void N3List::RemoveAt(int i) {
  if (i < 0 || i >= GetSize()) AfxThrowInvalidArgException();
  m_items.erase(m_items.begin() + i);
}

int N3List::Find(const N3& n) const {
  for (int i = 0; i < GetSize(); ++i)
    if (m_items[static_cast<size_t>(i)] == n) return i;
  return -1;
}

}  // namespace Qz
