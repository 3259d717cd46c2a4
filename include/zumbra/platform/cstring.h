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
  CString(const char* s) : m_s(s ? s : "") {}  // NOLINT: implicit like the original
  // At most `length` characters of s, stopping at its terminator (a negative length gives
  // an empty string): never read past the text.
  CString(const char* s, int length)
      : m_s(s && length > 0 ? std::string(s, ::strnlen(s, static_cast<size_t>(length)))
                            : std::string()) {}
  CString(const std::string& s) : m_s(s) {}        // NOLINT
  CString(std::string&& s) : m_s(std::move(s)) {}  // NOLINT
  CString(char ch, int repeat) : m_s(repeat > 0 ? static_cast<size_t>(repeat) : 0, ch) {}

  // printf-style formatting; replaces the contents.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* format, va_list args);
  // printf-style formatting appended to the contents.
  void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

  int GetLength() const { return static_cast<int>(m_s.size()); }
  bool IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }
  const char* GetString() const { return m_s.c_str(); }
  operator const char*() const { return m_s.c_str(); }  // NOLINT
  const std::string& str() const { return m_s; }

  char GetAt(int i) const { return m_s.at(static_cast<size_t>(i)); }
  void SetAt(int i, char ch) { m_s.at(static_cast<size_t>(i)) = ch; }

  CString& operator=(const char* s) {
    m_s = s ? s : "";
    return *this;
  }
  CString& operator=(const std::string& s) {
    m_s = s;
    return *this;
  }
  CString& operator+=(const CString& s) {
    m_s += s.m_s;
    return *this;
  }
  CString& operator+=(const char* s) {
    if (s) m_s += s;
    return *this;
  }
  CString& operator+=(char ch) {
    m_s += ch;
    return *this;
  }

  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
  friend CString operator+(const CString& a, const char* b) {
    return CString(a.m_s + (b ? b : ""));
  }
  friend CString operator+(const char* a, const CString& b) {
    return CString((a ? a : "") + b.m_s);
  }
  friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
  friend bool operator==(const CString& a, const char* b) { return a.m_s == (b ? b : ""); }
  friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }

  int Compare(const char* s) const { return m_s.compare(s ? s : ""); }
  int CompareNoCase(const char* s) const;

  // White space (or the given characters) removed from both ends, the left or the right.
  CString& Trim();
  CString& TrimLeft();
  CString& TrimRight();
  CString& Trim(const char* chars);
  CString& TrimLeft(const char* chars);
  CString& TrimRight(const char* chars);

  CString Left(int count) const;
  CString Right(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  // Position of the first match at or after start, or -1.
  int Find(char ch, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  int ReverseFind(char ch) const;
  // Replaces every occurrence; returns how many were replaced.
  int Replace(const char* oldText, const char* newText);
  int Replace(char oldCh, char newCh);
  CString& MakeUpper();
  CString& MakeLower();

 private:
  std::string m_s;
};

}  // namespace Qz
