#pragma once
// The engine's questions answered from the image's CodeView information (the reader of
// debugger/dbginfo.h), which exists from the process-creation event to the end of debugging.
#include <memory>

#include "debugger/dbginfo.h"
#include "debugger/debug/debug_symbols.h"
#include "platform/host.h"

namespace mirel {

class CodeViewSymbols final : public DebugSymbols {
 public:
  // The reader's messages go to host.
  explicit CodeViewSymbols(Host& host) : host_(host) {}

  bool LoadImage(DebugTarget& target, const std::string& imagePath, uint32_t base) override;
  int LoadDll(DebugTarget& target, const std::string& path, uint32_t base) override;
  std::optional<FunctionInfo> EntryFunction() override;
  std::optional<FunctionInfo> FunctionAt(uint32_t address) override;
  std::optional<FunctionInfo> FunctionNamed(const std::string& name) override;
  std::optional<SourcePosition> LineContaining(uint32_t address) override;
  std::optional<SourcePosition> AddressOfLine(const std::string& file, int line) override;
  std::optional<uint32_t> ImportStubTarget(uint32_t address) override;
  std::optional<uint32_t> ImportAddress(const std::string& dll,
                                        const std::string& function) override;
  std::optional<uint32_t> SymbolAddress(const std::string& name) override;
  void Clear() override { info_.reset(); }

  // The tables, for the windows that show more than the engine asks (null before loading).
  debugger::DebugInfo* Info() { return info_.get(); }

 private:
  std::optional<FunctionInfo> Describe(int module, debugger::FunctionRecord& function);

  Host& host_;
  std::unique_ptr<debugger::DebugInfo> info_;
};

// A function's name as the user writes it: "_main" is "main", "_WinMain@16" is "WinMain".
std::string PlainFunctionName(const std::string& recordName);

}  // namespace mirel
