#pragma once
#include <zumbra/export.h>

namespace Qz {

// A pair of integers.
struct NPair {
  NPair() = default;
  NPair(int i, int j) : m_i(i), m_j(j) {}
  bool operator==(NPair const& o) const { return m_i == o.m_i && m_j == o.m_j; }
  int m_i = 0;
  int m_j = 0;
};

}  // namespace Qz
