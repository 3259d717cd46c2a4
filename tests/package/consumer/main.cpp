// A program outside the library's tree: it sees only the installed headers and package.
#include <cstdio>
#include <cstring>
#include <zumbra/zumbra.h>

int main() {
  if (std::strcmp(Qz::GetVersionString(), "0.1.0") != 0) return 1;
  Qz::CString s;
  s.Format("%d", 42);
  std::printf("consumer links zumbra %s (%s)\n", Qz::GetVersionString(), s.GetString());
  return s == "42" ? 0 : 1;
}
