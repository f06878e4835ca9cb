#pragma once
// A table of named symbols: 1024 chains chosen by a hash that ignores case, lookups that do not.
#include <array>
#include <cstdint>
#include <forward_list>
#include <functional>
#include <string>
#include <string_view>

namespace mirel::debugger {

struct FunctionRecord;

struct SymbolRecord {
  std::string name;
  uint16_t typeIndex = 0;
  // The absolute address of data and procedures; unused for a string constant.
  uint32_t address = 0;
  // A string constant's text (type index 3).
  std::string text;
  // The procedure this symbol names, else null.
  FunctionRecord* function = nullptr;
};

class SymbolTable {
 public:
  static constexpr unsigned kChains = 1024;

  // The chain of a name.
  static unsigned Hash(std::string_view name);

  // New records go to the head of their chain, so a later one hides an earlier one of the same
  // name.
  SymbolRecord& Add(SymbolRecord record);
  // The record of exactly this name, or null.
  const SymbolRecord* Find(std::string_view name) const;
  // Every record, chain by chain.
  void ForEach(const std::function<void(const SymbolRecord&)>& visit) const;
  bool empty() const { return count_ == 0; }

 private:
  std::array<std::forward_list<SymbolRecord>, kChains> chains_;
  size_t count_ = 0;
};

}  // namespace mirel::debugger
