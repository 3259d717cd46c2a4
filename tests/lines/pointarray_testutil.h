#pragma once
// What the point-array tests share: building an array from a list, and comparing one with a
// list bit for bit (so that -0 and 0 differ), printing the first point that differs.
#include <bit>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include <zumbra/lines/pointarray.h>

#include "common/testing.h"

namespace pointarray_test {

inline Qz::PointArray Of(std::vector<Qz::SMat> const& pts) {
  Qz::PointArray a;
  for (Qz::SMat const& p : pts) a.Add(p);
  return a;
}

inline bool Same(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

inline ::testing::AssertionResult SamePoints(Qz::PointArray const& a,
                                             std::vector<Qz::SMat> const& want) {
  if (a.GetSize() != static_cast<std::int64_t>(want.size()))
    return ::testing::AssertionFailure() << "size " << a.GetSize() << ", want " << want.size();
  for (size_t i = 0; i < want.size(); ++i) {
    Qz::SMat const& p = a[static_cast<std::int64_t>(i)];
    if (!Same(p.x, want[i].x) || !Same(p.y, want[i].y) || !Same(p.z, want[i].z))
      return ::testing::AssertionFailure()
             << "point " << i << " is " << QzTest::Full(p) << ", want " << QzTest::Full(want[i]);
  }
  return ::testing::AssertionSuccess();
}

}  // namespace pointarray_test
