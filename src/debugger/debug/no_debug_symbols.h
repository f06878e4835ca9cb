#pragma once
// The debug information of a program that has none: every question goes unanswered, and the
// engine debugs by addresses and instructions.
#include "debugger/debug/debug_symbols.h"

namespace mirel {

class NoDebugSymbols final : public DebugSymbols {
 public:
  bool LoadImage(DebugTarget&, const std::string&, uint32_t) override { return false; }
  int LoadDll(DebugTarget&, const std::string&, uint32_t) override { return 0; }
  std::optional<FunctionInfo> EntryFunction() override { return std::nullopt; }
  std::optional<FunctionInfo> FunctionAt(uint32_t) override { return std::nullopt; }
  std::optional<FunctionInfo> FunctionNamed(const std::string&) override { return std::nullopt; }
  std::optional<SourcePosition> LineContaining(uint32_t) override { return std::nullopt; }
  std::optional<SourcePosition> AddressOfLine(const std::string&, int) override {
    return std::nullopt;
  }
  std::optional<uint32_t> ImportStubTarget(uint32_t) override { return std::nullopt; }
  std::optional<uint32_t> ImportAddress(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<uint32_t> SymbolAddress(const std::string&) override { return std::nullopt; }
  void Clear() override {}
};

}  // namespace mirel
