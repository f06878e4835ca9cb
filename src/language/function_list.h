#pragma once
// The functions a finder found in a document, in order of appearance.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

struct LineRecord;

struct FunctionEntry {
  std::string name;
  std::uint16_t hash = 0;  // low 16 bits of the keyword hash of the name
  LineRecord* nameLine = nullptr;
  int nameLineNumber = 0;  // 0-based
  std::uint16_t nameColumn = 0;
  // Line numbers are full ints: 16 bits would wrap in files past 65,535 lines.
  int bodyLineNumber = 0;  // 0-based line of the body's "{"
  int parenLine = 0;       // 1-based line of the parameter list's "("
  int endLine = 0;         // 1-based line of the closing "}"; 0 while unknown
  LineRecord* bodyLine = nullptr;
  std::uint32_t metrics[2] = {0, 0};  // kept for the metrics
  LineRecord* endRecord = nullptr;
};

class FunctionList {
 public:
  std::vector<FunctionEntry> entries;
  // Cleared by every modification of the document.
  bool upToDate = false;

  void Clear();
  // By name: the hash first, then the exact text. The entry found becomes the current one.
  const FunctionEntry* FindFunction(std::string_view name);
  // The function whose lines, from its name to its closing brace, hold the 0-based line; it
  // becomes the current one.
  const FunctionEntry* FunctionAt(int lineNumber);
  // Makes the entry at index the current one.
  const FunctionEntry* Select(std::size_t index);
  // The entry found last, or null.
  const FunctionEntry* Current() const;

 private:
  int current_ = -1;
};

std::uint16_t FunctionNameHash(std::string_view name);

}  // namespace mirel
