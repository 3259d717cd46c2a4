/*
 * Prints the library version, then calls the demo sections in a fixed order and returns 0, since
 * main checks no section's outcome.
 */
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
  DemoScalarSolver();
  DemoFunctions();
  DemoFrames();
  DemoMovements();
  DemoTriangles();
  DemoArchive();
  DemoLines();
  DemoPointArrays();
  DemoInterfaces();
  DemoBatch();
  DemoVectorInterfaces();
  DemoLineInterfaces();
  DemoCircles();
  DemoCircleInterfaces();
  return 0;
}
