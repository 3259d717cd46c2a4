#include "demo.h"

#include <cstdio>
#include <zumbra/zumbra.h>

void DemoVersion() {
  std::printf("zumbra %s\n\n", Qz::GetVersionString());
}

int main() {
  DemoVersion();
  DemoVectors();
  DemoSolvers();
  DemoFrames();
  DemoMovements();
  DemoTriangles();
  DemoBatch();
  return 0;
}
