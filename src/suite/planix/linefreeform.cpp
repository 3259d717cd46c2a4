/*
 * Converts a length along a curve into its parameter through a table of samples, each pairing a
 * parameter with a length. SetCount must size the table before the setters fill it, because an
 * index outside the count throws. A lookup settles the ends first, then brackets the length and
 * interpolates linearly; the search relies on lengths that do not decrease. LineFreeForm owns its
 * table, creates it on demand and answers m_dA while it has no samples.
 */
#include <zumbra/suite/planix/linefreeform.h>

#include <algorithm>
#include <cmath>

#include <zumbra/platform/exception.h>

namespace Qz {

// --- Elemt ---------------------------------------------------------------------------------

Elemt::~Elemt() = default;

bool Elemt::Init() {
  return false;
}

double Elemt::GetLinearLength() const {
  return 0;
}

IMPLEMENT_DYNAMIC(Elemt, CObject)

// --- LengthTable ---------------------------------------------------------------------------

void LengthTable::SetCount(int n) {
  n = std::max(n, 0);
  // The arrays only grow, so they may be longer than m_count; it is m_count that bounds the live
  // samples.
  if (static_cast<size_t>(n) > m_t.size()) {
    m_t.resize(static_cast<size_t>(n), 0.0);
    m_L.resize(static_cast<size_t>(n), 0.0);
  }
  // Samples past the old count start clean, whatever an earlier use left there.
  for (int k = m_count; k < n; ++k) m_t[k] = m_L[k] = 0;
  m_count = n;
  m_dFirstLength = n > 0 ? m_L[0] : 0;
  m_dLastLength = n > 0 ? m_L[n - 1] : 0;
}

void LengthTable::Check(int k) const {
  if (k < 0 || k >= m_count) AfxThrowInvalidArgException();
}

double LengthTable::GetParam(int k) const {
  Check(k);
  return m_t[k];
}

double LengthTable::GetLength(int k) const {
  Check(k);
  return m_L[k];
}

void LengthTable::SetParam(int k, double t) {
  Check(k);
  m_t[k] = t;
}

void LengthTable::SetLength(int k, double length) {
  Check(k);
  m_L[k] = length;
  // Two separate tests, because in a table of one sample the same entry is both first and last.
  if (k == 0) m_dFirstLength = length;
  if (k == m_count - 1) m_dLastLength = length;
}

int LengthTable::Bracket(double s) const {
  if (m_bUniform && m_dStep > 0 && std::isfinite(m_dStep)) {
    double const x = (s - m_L[0]) / m_dStep;
    double const whole = std::round(x);
    // A position within kLengthTol of a whole number counts as that sample, so rounding cannot
    // drop it into the interval before.
    double const at = std::fabs(x - whole) <= kLengthTol ? whole : std::floor(x);
    // Capped at m_count - 2 so that sample k + 1 exists; the caller has already ruled out tables
    // of fewer than two samples.
    return static_cast<int>(std::clamp(at, 0.0, static_cast<double>(m_count - 2)));
  }
  // Largest k with L_k reached (L_k <= s + tol), halving without branches: the comparisons
  // of a bisection over thousands of samples are what a branch predictor cannot guess.
  double const reach = s + kLengthTol;
  double const* base = m_L.data();
  int n = m_count;
  // The answer stays within the n samples from base. Five samples shrink to 3, 2 and then 1.
  while (n > 1) {
    int const half = n / 2;
    base = base[half] <= reach ? base + half : base;
    n -= half;
  }
  return std::min(static_cast<int>(base - m_L.data()), m_count - 2);
}

double LengthTable::LengthToParam(double s) const {
  if (m_count == 0) return 0;
  if (m_count == 1) return m_t[0];
  // Written as a negation so that a NaN length also ends here and never reaches Bracket.
  if (!(s <= m_dLastLength - kLengthTol)) return m_t[m_count - 1];
  if (s < m_L[0]) return m_t[0];
  int const k = Bracket(s);
  double const dL = m_L[k + 1] - m_L[k];
  // Two samples at practically the same length leave nothing to divide by, so the middle parameter
  // is taken.
  if (dL * dL < kLengthTol) return (m_t[k] + m_t[k + 1]) / 2;
  // Clamped because the bracket may start up to a tolerance beyond s. With lengths 4 and 8, s = 5
  // gives r = 0.25.
  double const r = std::clamp((s - m_L[k]) / dL, 0.0, 1.0);
  return m_t[k] + r * (m_t[k + 1] - m_t[k]);
}

// --- LineFreeForm --------------------------------------------------------------------------

LineFreeForm::LineFreeForm(LineFreeForm const& l)
    : Elemt(l),
      m_dA(l.m_dA),
      m_dB(l.m_dB),
      m_pTable(l.m_pTable ? std::make_unique<LengthTable>(*l.m_pTable) : nullptr) {}

LineFreeForm& LineFreeForm::operator=(LineFreeForm const& l) {
  if (this == &l) return *this;
  Elemt::operator=(l);
  m_dA = l.m_dA;
  m_dB = l.m_dB;
  // The table is copied, not shared, so later edits to one line do not reach the other.
  m_pTable = l.m_pTable ? std::make_unique<LengthTable>(*l.m_pTable) : nullptr;
  return *this;
}

LineFreeForm::~LineFreeForm() = default;

double LineFreeForm::GetVal(int i) const {
  if (!m_pTable) AfxThrowInvalidArgException();
  return m_pTable->GetParam(i);
}

double LineFreeForm::LengthToParam(double s) const {
  return m_pTable && m_pTable->GetCount() > 0 ? m_pTable->LengthToParam(s) : m_dA;
}

// The reference lasts until this line is assigned to or destroyed, since both release the table.
LengthTable& LineFreeForm::UseLengthTable() {
  if (!m_pTable) m_pTable = std::make_unique<LengthTable>();
  return *m_pTable;
}

IMPLEMENT_DYNAMIC(LineFreeForm, Elemt)

}  // namespace Qz
