#pragma once
// Runs the staged programs of the compiler system in a fresh directory.
#include "votsys/core/process.h"

#include <gtest/gtest.h>

#include <cstdint>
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

// Runs <root>/bin/<tool> in dir with both outputs captured.
RunResult RunTool(const std::filesystem::path& dir, const std::string& tool,
                  const std::vector<std::string>& args);
// Address of a COFF symbol of a linked image (its value is an RVA there), 0 when none.
std::uint32_t SymbolAddress(const std::string& image, const std::string& symbol);
// objdump -d of a function of a linked image, from its symbol up to the next one. objdump's own
// symbol lookup takes values as section offsets, so its labels are off in our images.
std::string Disassemble(const std::string& image, const std::string& symbol);

}  // namespace mirel::votsys
