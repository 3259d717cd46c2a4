#pragma once
// Text with printf-style formatting and trimming, as the class library's string gives it.
#include <cstdarg>
#include <cstring>
#include <string>
#include <string_view>
#include <zumbra/export.h>

namespace Qz {

class ZUMBRA_API CString {
 public:
  CString() = default;
  CString(char const* s) : m_s(s ? s : "") {}  // NOLINT: implicit like the original
  // At most `length` characters of s, stopping at its terminator (a negative length gives
  // an empty string): never read past the text.
  CString(char const* s, int length)
      : m_s(s && length > 0 ? std::string(s, ::strnlen(s, static_cast<size_t>(length)))
                            : std::string()) {}
  CString(std::string const& s) : m_s(s) {}        // NOLINT
  CString(std::string&& s) : m_s(std::move(s)) {}  // NOLINT
  CString(char ch, int repeat) : m_s(repeat > 0 ? static_cast<size_t>(repeat) : 0, ch) {}

  // printf-style formatting; replaces the contents.
  void Format(char const* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(char const* format, va_list args);
  // printf-style formatting appended to the contents.
  void AppendFormat(char const* format, ...) __attribute__((format(printf, 2, 3)));

  int GetLength() const { return static_cast<int>(m_s.size()); }
  bool IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }
  char const* GetString() const { return m_s.c_str(); }
  operator char const*() const { return m_s.c_str(); }  // NOLINT
  std::string const& str() const { return m_s; }

  char GetAt(int i) const { return m_s.at(static_cast<size_t>(i)); }
  void SetAt(int i, char ch) { m_s.at(static_cast<size_t>(i)) = ch; }

  CString& operator=(char const* s) {
    m_s = s ? s : "";
    return *this;
  }
  CString& operator=(std::string const& s) {
    m_s = s;
    return *this;
  }
  CString& operator+=(CString const& s) {
    m_s += s.m_s;
    return *this;
  }
  CString& operator+=(char const* s) {
    if (s) m_s += s;
    return *this;
  }
  CString& operator+=(char ch) {
    m_s += ch;
    return *this;
  }

  friend CString operator+(CString const& a, CString const& b) { return CString(a.m_s + b.m_s); }
  friend CString operator+(CString const& a, char const* b) {
    return CString(a.m_s + (b ? b : ""));
  }
  friend CString operator+(char const* a, CString const& b) {
    return CString((a ? a : "") + b.m_s);
  }
  friend bool operator==(CString const& a, CString const& b) { return a.m_s == b.m_s; }
  friend bool operator==(CString const& a, char const* b) { return a.m_s == (b ? b : ""); }
  friend bool operator<(CString const& a, CString const& b) { return a.m_s < b.m_s; }

  int Compare(char const* s) const { return m_s.compare(s ? s : ""); }
  int CompareNoCase(char const* s) const;

  // White space (or the given characters) removed from both ends, the left or the right.
  CString& Trim();
  CString& TrimLeft();
  CString& TrimRight();
  CString& Trim(char const* chars);
  CString& TrimLeft(char const* chars);
  CString& TrimRight(char const* chars);

  CString Left(int count) const;
  CString Right(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  // Position of the first match at or after start, or -1.
  int Find(char ch, int start = 0) const;
  int Find(char const* sub, int start = 0) const;
  int ReverseFind(char ch) const;
  // Replaces every occurrence; returns how many were replaced.
  int Replace(char const* oldText, char const* newText);
  int Replace(char oldCh, char newCh);
  CString& MakeUpper();
  CString& MakeLower();

 private:
  std::string m_s;
};

}  // namespace Qz
