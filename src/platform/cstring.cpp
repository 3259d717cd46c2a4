/*
 * Implements string editing, searching and printf-style formatting over the std::string in m_s.
 * The editing methods change m_s in place, while Left, Right and Mid return new strings.
 * Out-of-range positions and counts are clamped or give an empty result, and failed searches
 * return -1.
 */
#include <zumbra/platform/cstring.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <strings.h>

namespace Qz {

namespace {
constexpr char const* kSpace = " \t\r\n\v\f";
}

void CString::FormatV(char const* format, va_list args) {
  if (format == nullptr) {
    m_s.clear();
    return;
  }
  // Measuring consumes an argument list, so it runs on a copy and leaves args for the real
  // formatting pass.
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) {
    m_s.clear();
    return;
  }
  // One extra byte holds the terminator, which the later resize drops: "abc" measures 3 and needs
  // 4. Formatting into a separate buffer also lets an argument point into m_s, which stays intact
  // until the move.
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<size_t>(n));
  m_s = std::move(out);
}

void CString::Format(char const* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::AppendFormat(char const* format, ...) {
  // The tail is complete before m_s grows, so arguments may point into this string.
  CString tail;
  va_list args;
  va_start(args, format);
  tail.FormatV(format, args);
  va_end(args);
  m_s += tail.m_s;
}

int CString::CompareNoCase(char const* s) const {
  // A null argument compares as an empty string.
  return strcasecmp(m_s.c_str(), s ? s : "");
}

CString& CString::Trim() {
  return Trim(kSpace);
}
CString& CString::TrimLeft() {
  return TrimLeft(kSpace);
}
CString& CString::TrimRight() {
  return TrimRight(kSpace);
}
CString& CString::Trim(char const* chars) {
  // Trimming the right end first leaves fewer characters to shift when the left end is erased.
  return TrimRight(chars).TrimLeft(chars);
}

CString& CString::TrimLeft(char const* chars) {
  // A null or empty set matches no character, so nothing is trimmed. When every character is in
  // the set, the search gives npos and the whole string is erased.
  size_t p = m_s.find_first_not_of(chars ? chars : "");
  m_s.erase(0, p == std::string::npos ? m_s.size() : p);
  return *this;
}

CString& CString::TrimRight(char const* chars) {
  size_t p = m_s.find_last_not_of(chars ? chars : "");
  // For "ab  " the last kept index is 1, so erasing starts at 2.
  m_s.erase(p == std::string::npos ? 0 : p + 1);
  return *this;
}

CString CString::Left(int count) const {
  if (count <= 0) return CString();
  return CString(m_s.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
  if (count <= 0) return CString();
  // Limiting the count to the length keeps the subtraction below from wrapping.
  size_t n = std::min(m_s.size(), static_cast<size_t>(count));
  return CString(m_s.substr(m_s.size() - n));
}

CString CString::Mid(int first) const {
  if (first < 0) first = 0;
  if (static_cast<size_t>(first) >= m_s.size()) return CString();
  return CString(m_s.substr(static_cast<size_t>(first)));
}

CString CString::Mid(int first, int count) const {
  // A negative start moves to 0 without shortening count: Mid(-2, 3) of "abcdef" gives "abc".
  if (first < 0) first = 0;
  if (count <= 0 || static_cast<size_t>(first) >= m_s.size()) return CString();
  return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

int CString::Find(char ch, int start) const {
  if (start < 0 || static_cast<size_t>(start) > m_s.size()) return -1;
  size_t p = m_s.find(ch, static_cast<size_t>(start));
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(char const* sub, int start) const {
  // A start equal to the length is allowed, so an empty sub found there returns the length.
  if (sub == nullptr || start < 0 || static_cast<size_t>(start) > m_s.size()) return -1;
  size_t p = m_s.find(sub, static_cast<size_t>(start));
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char ch) const {
  size_t p = m_s.rfind(ch);
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Replace(char const* oldText, char const* newText) {
  if (oldText == nullptr || *oldText == '\0') return 0;
  // Both texts are copied first because either may point into m_s, which the loop modifies.
  std::string with = newText ? newText : "";
  std::string from = oldText;
  int count = 0;
  // The search resumes after the inserted text, so replacing "a" with "aa" in "aa" ends at "aaaa"
  // with a count of 2 instead of looping for ever.
  for (size_t p = m_s.find(from); p != std::string::npos; p = m_s.find(from, p + with.size())) {
    m_s.replace(p, from.size(), with);
    ++count;
  }
  return count;
}

int CString::Replace(char oldCh, char newCh) {
  int count = 0;
  for (char& c : m_s) {
    if (c == oldCh) {
      c = newCh;
      ++count;
    }
  }
  return count;
}

CString& CString::MakeUpper() {
  // toupper is undefined for negative values other than EOF, hence the cast through unsigned char.
  for (char& c : m_s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return *this;
}

CString& CString::MakeLower() {
  for (char& c : m_s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return *this;
}

}  // namespace Qz
