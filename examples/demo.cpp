#include <cstdio>
#include <zumbra/zumbra.h>

int main() {
  std::printf("zumbra %s\n", Qz::GetVersionString());
  return 0;
}
