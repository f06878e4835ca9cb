/*
 * Keeps the list of found functions and a current index that each lookup or Select moves, so
 * Current reports the entry found last.
 */
#include "language/function_list.h"

#include "language/keyword_table.h"

namespace mirel {

std::uint16_t FunctionNameHash(std::string_view name) {
  // For example, "ab" hashes to 486, which fits in 16 bits and stays 486.
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(KeywordHash(name)));
}

void FunctionList::Clear() {
  entries.clear();
  upToDate = false;
  current_ = -1;
}

const FunctionEntry* FunctionList::FindFunction(std::string_view name) {
  std::uint16_t hash = FunctionNameHash(name);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The hash only filters candidates; when names repeat, the first entry in order wins.
    if (entries[i].hash == hash && entries[i].name == name) {
      current_ = static_cast<int>(i);
      return &entries[i];
    }
  }
  return nullptr;
}

const FunctionEntry* FunctionList::FunctionAt(int lineNumber) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const FunctionEntry& e = entries[i];
    int last = e.endLine > 0 ? e.endLine - 1 : e.bodyLineNumber;
    if (lineNumber >= e.nameLineNumber && lineNumber <= last) {
      current_ = static_cast<int>(i);
      return &e;
    }
  }
  return nullptr;
}

const FunctionEntry* FunctionList::Select(std::size_t index) {
  if (index >= entries.size()) return nullptr;
  current_ = static_cast<int>(index);
  return &entries[index];
}

const FunctionEntry* FunctionList::Current() const {
  // The bounds are checked because entries may have shrunk since the index was set.
  return current_ >= 0 && current_ < static_cast<int>(entries.size()) ? &entries[current_] : nullptr;
}

}  // namespace mirel
