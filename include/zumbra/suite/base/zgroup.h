#pragma once
// ZGroup: an element of the cyclic group Z_n (integers modulo n), and CyclGroup<N>, the same
// with the modulus fixed at compile time (CyclGroup<2> is a value of Z2).
#include <zumbra/export.h>

namespace Qz {

class ZUMBRA_API ZGroup {
 public:
  // i reduced modulo n into 0..n-1, negative i included (Factorize(4, -1) is 3). A modulus
  // n <= 0 has no residues: the result is 0.
  static int Factorize(int n, int i);
  // The residue of i modulo n of least magnitude, in (-n/2, n/2]: the shortest signed step
  // around a cycle of n (GetMin(5, 4) is -1). 0 when n <= 0.
  static int GetMin(int n, int i);

  // The element `value` of Z_n (reduced); a modulus below 1 is taken as 1.
  explicit ZGroup(int n = 1, int value = 0);

  // The next element: n - 1 wraps round to 0.
  ZGroup& operator++();
  ZGroup operator++(int);
  // Same modulus and same residue.
  bool operator==(ZGroup const& g) const { return m_nMod == g.m_nMod && m_nValue == g.m_nValue; }
  bool operator!=(ZGroup const& g) const { return !(*this == g); }

  int GetValue() const { return m_nValue; }
  int GetModulus() const { return m_nMod; }

 private:
  int m_nMod;
  int m_nValue;
};

template <int N>
class CyclGroup {
  static_assert(N > 0, "a cyclic group needs a positive modulus");

 public:
  // The residue of v modulo N.
  CyclGroup(int v = 0) : m_nValue(ZGroup::Factorize(N, v)) {}  // NOLINT: a residue from an int

  int GetValue() const { return m_nValue; }
  CyclGroup& operator++() {
    m_nValue = m_nValue + 1 == N ? 0 : m_nValue + 1;
    return *this;
  }
  CyclGroup operator+(CyclGroup g) const { return CyclGroup(m_nValue + g.m_nValue); }
  CyclGroup operator*(CyclGroup g) const { return CyclGroup(m_nValue * g.m_nValue); }
  bool operator==(CyclGroup g) const { return m_nValue == g.m_nValue; }
  bool operator!=(CyclGroup g) const { return m_nValue != g.m_nValue; }

 private:
  int m_nValue;
};

}  // namespace Qz
