#pragma once
// The literals the string-table command takes out of a C source, and the options it keeps
// while the program runs.
#include <string>
#include <vector>

namespace mirel {

struct StringEntry {
  std::string text;    // as the table gets it: escapes unchanged, without the quotes
  std::string former;  // the literal's text in the source, kept in the comment after it
  std::string symbol;  // prefix and number, "%s%05d"
  int number = 0;
  int line = 0;        // 0-based line of the opening quote
  int column = 0;      // of the opening quote
  int endLine = 0;     // where the closing quote stands: a literal may go on over lines
  int endColumn = 0;   // one past the closing quote
  std::string source;  // base name of the source file
};

// Option bits.
constexpr int kStringSymbolic = 4;         // symbolic names instead of numbers
constexpr int kStringTableStyle = 0x10;    // literals become table elements
constexpr int kStringFunctionStyle = 0x20; // literals become function calls

struct StringTableOptions {
  std::string outputFile;  // empty: the source's base name with ".tab"
  std::string function = "IndexString";
  std::string table = "StrTab";
  std::string prefix = "STR_";
  int bits = kStringFunctionStyle;

  bool Has(int bit) const { return (bits & bit) != 0; }
};

// The first line of every file the command writes; a file that starts with it is extended.
constexpr const char* kStringTableMarker = "/* Mirel String Table */\n";

// "%s%05d" with the prefix and the number.
std::string StringSymbol(const std::string& prefix, int number);
// Numbers the entries from 0 in their order and names them with the prefix.
void NumberEntries(std::vector<StringEntry>& entries, const std::string& prefix);
// The output file: the option, else the source's name with ".tab" for its extension.
std::string OutputFileFor(const StringTableOptions& options, const std::string& sourcePath);
// The file name without its directory.
std::string BaseNameOf(const std::string& path);

}  // namespace mirel
