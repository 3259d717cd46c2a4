#pragma once
// A folder of this test process's own under the system's temporary one: several builds run
// these tests at once on one machine, and files of fixed names there would be each other's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace ToolTest {

inline std::filesystem::path ScratchFolder() {
  return std::filesystem::path(::testing::TempDir()) / ("zumbra_tools_" + std::to_string(getpid()));
}

// FILE in the process's folder (made when first asked for).
inline std::filesystem::path Scratch(std::string const& name) {
  std::filesystem::create_directories(ScratchFolder());
  return ScratchFolder() / name;
}

// The folder goes when the tests end.
struct ScratchCleanup : ::testing::Environment {
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(ScratchFolder(), ignored);
  }
};
inline ::testing::Environment* const kScratchCleanup =
    ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

}  // namespace ToolTest
