/*
 * Provides independent value helpers: a process-wide stamp counter, rounding and modulo with
 * tolerances, conversion between UTF-8 and UTF-16 strings, and a dictionary of named numbers. The
 * two string conversions mirror each other in how they split and join surrogate pairs. A
 * dictionary entry remembers whether it was set as a double or an int, and the getters convert
 * between the two.
 */
#include <zumbra/suite/base/dictionary.h>
#include <zumbra/suite/base/double.h>
#include <zumbra/suite/base/hvstring.h>
#include <zumbra/suite/base/stamps.h>

#include <atomic>
#include <cmath>
#include <string>

namespace Qz {

std::uint32_t GetStampNow() {
  // Stamps are compared as numbers and publish no data, so the increment needs no fence:
  // a relaxed read-modify-write still hands every caller a value of its own, in the one
  // order in which the clock moved.
  static std::atomic<std::uint32_t> clock{0};
  // fetch_add returns the old value, so the first stamp is 1 and 0 does not appear until the
  // 32-bit counter wraps.
  return clock.fetch_add(1, std::memory_order_relaxed) + 1;
}

double Double::Round(double x) {
  return std::round(x);
}

double Double::Round(double x, double step) {
  // A step that is zero, negative or NaN falls back to whole numbers. Otherwise Round(7.3, 0.5)
  // rounds 14.6 to 15 and gives 7.5.
  if (!(step > 0)) return std::round(x);
  return std::round(x / step) * step;
}

double Double::Ceil(double x, double tol) {
  double r = std::round(x);
  // Absorbs rounding noise: with tol 1e-6, 3.0000001 gives 3 instead of 4.
  if (std::fabs(x - r) <= tol) return r;
  return std::ceil(x);
}

double Double::Modulod(double x, double m, double tol) {
  if (m == 0 || !std::isfinite(x) || !std::isfinite(m)) return x;
  double a = std::fabs(m);
  // Floor makes the remainder non-negative for negative x too: -1 modulo 4 is -1 + 4 = 3.
  double r = x - a * std::floor(x / a);
  if (r < 0) r += a;
  if (r >= a) r -= a;
  // A remainder just under the modulus is the same place as 0, so both ends snap to 0.
  if (r <= tol || a - r <= tol) return 0.0;
  return r;
}

BSTR HvString::CStringToBSTR(CString const& s) {
  // UTF-8 to UTF-16; a malformed byte becomes U+FFFD.
  std::string const& in = s.str();
  std::u16string out;
  for (size_t i = 0; i < in.size();) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    char32_t cp = 0xFFFD;
    // Stays 1 for a stray lead byte or a sequence cut off by the end of the string, so decoding
    // resumes at the next byte.
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6 && i + 1 < in.size()) {
      cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(in[i + 1]) & 0x3Fu);
      len = 2;
    } else if ((c >> 4) == 0xE && i + 2 < in.size()) {
      cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(in[i + 1]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(in[i + 2]) & 0x3Fu);
      len = 3;
    } else if ((c >> 3) == 0x1E && i + 3 < in.size()) {
      cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(in[i + 1]) & 0x3Fu) << 12) |
           ((static_cast<unsigned char>(in[i + 2]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(in[i + 3]) & 0x3Fu);
      len = 4;
    }
    i += len;
    if (cp >= 0x10000) {
      // Splits 20 bits into a surrogate pair: U+1F600 leaves 0xF600, which gives 0xD83D and
      // 0xDE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  // The caller owns the result and must release it with SysFreeString.
  return SysAllocStringLen(out.data(), static_cast<UINT>(out.size()));
}

CString HvString::BSTRToCString(BSTR s) {
  std::string out;
  // SysStringLen is 0 for a null BSTR, so null converts to an empty string, and embedded zeros are
  // kept.
  UINT n = SysStringLen(s);
  for (UINT i = 0; i < n; ++i) {
    char32_t cp = s[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return CString(out);
}

void Dictionary::SetDouble(char const* name, double value) {
  if (name) m_values[name] = Value{eTypeDouble, value, 0};
}

void Dictionary::SetInt(char const* name, int value) {
  // Stored in both forms, so GetDouble can read an int entry without looking at its type.
  if (name) m_values[name] = Value{eTypeInt, static_cast<double>(value), value};
}

bool Dictionary::IsIn(char const* name, int type) const {
  if (name == nullptr) return false;
  auto it = m_values.find(name);
  return it != m_values.end() && it->second.type == type;
}

// A missing name also reads as 0; IsIn tells it apart from a stored zero.
double Dictionary::GetDouble(char const* name) const {
  if (name == nullptr) return 0.0;
  auto it = m_values.find(name);
  return it == m_values.end() ? 0.0 : it->second.d;
}

int Dictionary::GetInt(char const* name) const {
  if (name == nullptr) return 0;
  auto it = m_values.find(name);
  if (it == m_values.end()) return 0;
  // A double entry is truncated toward zero, so 2.9 reads as 2.
  return it->second.type == eTypeInt ? it->second.i : static_cast<int>(it->second.d);
}

}  // namespace Qz
