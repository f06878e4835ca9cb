#pragma once
// The string-table command: the literals of the active C document in a form, from which the
// user writes them into a resource script or a C array and replaces them in the source.
#include <functional>
#include <vector>

#include "editor/document.h"
#include "language/string_table_entry.h"
#include "platform/host.h"

namespace mirel {

// Control ids of the string-table form.
constexpr int kStringList = 101;
constexpr int kStringContextLabel = 102;
constexpr int kStringContext = 103;
constexpr int kStringRc = 201;
constexpr int kStringTable = 202;
constexpr int kStringOptions = 203;
constexpr int kStringRenum = 204;
constexpr int kStringEdit = 205;
constexpr int kStringExclude = 206;
constexpr int kStringPrefix = 207;
constexpr int kStringClose = kIdCancel;
constexpr int kStringHelp = 209;

// Control ids of the Options form.
constexpr int kOptionOutput = 301;
constexpr int kOptionIndex = 302;
constexpr int kOptionFunction = 303;
constexpr int kOptionTableName = 304;
constexpr int kOptionFunctionName = 305;
constexpr int kOptionSymbolic = 306;

enum class StringTableKind { Resource, CArray };

// Writes the table files for the entries and replaces the literals in the document. 1 when
// done; 0 when the user declined or a file could not be written (the source is then unchanged).
int GenerateStringTable(Host& host, Document& doc, std::vector<StringEntry>& entries,
                        const StringTableOptions& options, StringTableKind kind);

// The command: extracts, shows the form and does what its buttons ask. `options` lives as long
// as the program and keeps the user's choices; `help` shows the command's help. 1 when a table
// was written.
int StringTableCommand(Host& host, Document& doc, StringTableOptions& options,
                       const std::function<void()>& help);

}  // namespace mirel
