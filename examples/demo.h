#pragma once
// Each section of the demo shows one family of the library; main() runs them in order.
void DemoVersion();
void DemoVectors();
void DemoSolvers();
void DemoScalarSolver();
void DemoFrames();
void DemoTriangles();
void DemoMovements();
void DemoArchive();
void DemoLines();
void DemoPointArrays();
void DemoInterfaces();
void DemoVectorInterfaces();
void DemoLineInterfaces();
void DemoCircles();
