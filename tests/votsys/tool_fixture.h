#pragma once
// Runs the staged programs of the compiler system in a fresh directory.
#include "votsys/core/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace mirel::votsys {

class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a file below the test directory; returns its full path.
  std::string Write(const std::string& name, const std::string& text);
  std::string Read(const std::string& name) const;
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Runs <root>/bin/<tool> in the test directory with both outputs captured.
  RunResult Tool(const std::string& tool, const std::vector<std::string>& args) const;
  static std::string Root() { return MIREL_ROOT; }

  std::filesystem::path dir_;
};

}  // namespace mirel::votsys
