/*
 * Carries a colour as three floats, black until set, by plain value.
 */
#pragma once
#include <zumbra/export.h>

namespace Qz {

// An RGB colour with components in [0, 1].
class ZUMBRA_API Color {
 public:
  Color() = default;
  // Values are stored unclamped; the caller keeps them in range.
  Color(float r, float g, float b) : m_r(r), m_g(g), m_b(b) {}
  float R() const { return m_r; }
  float G() const { return m_g; }
  float B() const { return m_b; }
  // Exact comparison, without tolerance; a NaN component makes a colour unequal even to itself.
  bool operator==(Color const& o) const { return m_r == o.m_r && m_g == o.m_g && m_b == o.m_b; }

  float m_r = 0, m_g = 0, m_b = 0;
};

}  // namespace Qz
