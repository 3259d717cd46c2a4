#pragma once
// Corner2D: the plane-geometry library's codes for where something lies against a corner of
// the plane (two sides meeting at an apex). The kernel only converts them into its own plane
// and segment codes, so only the numbers are given here.

namespace Qz {

class Corner2D {
 public:
  // Where a piece (a segment, a pair of points) lies against the corner's line.
  enum ECornerLocn {
    eCornerNone = 0,
    eCornerPositive = 1,  // wholly on the positive side
    eCornerCrossing = 2,  // across the line
    eCornerOnFirst = 3,   // on the line, at the first side
    eCornerOnSecond = 4,  // on the line, at the second side
    eCornerNegative = 5,  // wholly on the negative side
  };
  // Where a point lies against the corner: on the positive side, on it in one of four ways,
  // or on the negative side.
  enum ELocn {
    eCnNone = 0,
    eCnPositive = 1,
    eCnApex = 2,
    eCnFirstSide = 3,
    eCnSecondSide = 4,
    eCnInside = 5,
    eCnNegative = 6,
  };
};

}  // namespace Qz
