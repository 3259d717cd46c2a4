/*
 * Does modular arithmetic on residues kept in 0 to n - 1.
 */
#include <zumbra/suite/base/zgroup.h>

namespace Qz {

int ZGroup::Factorize(int n, int i) {
  if (n <= 0) return 0;
  // The remainder takes the sign of i, so -1 % 5 is -1 and must become 4.
  int const r = i % n;
  return r < 0 ? r + n : r;
}

int ZGroup::GetMin(int n, int i) {
  if (n <= 0) return 0;
  int const r = Factorize(n, i);
  // Picks the representative nearest zero: 3 modulo 5 becomes -2, while 2 modulo 4 stays 2.
  return 2 * r > n ? r - n : r;
}

ZGroup::ZGroup(int n, int value) : m_nMod(n < 1 ? 1 : n), m_nValue(Factorize(m_nMod, value)) {}

ZGroup& ZGroup::operator++() {
  m_nValue = m_nValue + 1 == m_nMod ? 0 : m_nValue + 1;
  return *this;
}

ZGroup ZGroup::operator++(int) {
  ZGroup old = *this;
  ++*this;
  return old;
}

}  // namespace Qz
