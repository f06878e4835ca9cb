/*
 * Finds the import library that defines a symbol, using the name-sorted table kApiRows. FindApi
 * cleans the linker's spelling with Undecorate, binary-searches with Lookup, and retries once
 * without a leading underscore. On a hit it fills the caller's two buffers and returns the row's
 * index.
 */
#include "votsys/apimap/apimap.h"

#include "votsys/apimap/api_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using mirel::votsys::ApiRow;
using mirel::votsys::kApiRowCount;
using mirel::votsys::kApiRows;

// The size of both caller buffers; snprintf cuts longer text at this size.
constexpr size_t kBufferSize = 256;

const ApiRow* Lookup(const std::string& name) {
  const ApiRow* end = kApiRows + kApiRowCount;
  // lower_bound needs kApiRows to be sorted in strcmp (byte) order of name.
  const ApiRow* row = std::lower_bound(kApiRows, end, name, [](const ApiRow& r, const std::string& n) {
    return std::strcmp(r.name, n.c_str()) < 0;
  });
  // lower_bound gives the first row not below name, so an equality test is needed; "MessageBox"
  // must not match "MessageBoxA".
  return row != end && name == row->name ? row : nullptr;
}

// The C name behind a linker's spelling: no quotes, no import prefix, no stdcall suffix.
std::string Undecorate(std::string s) {
  while (!s.empty() && (s.front() == '`' || s.front() == '\'' || s.front() == '"')) s.erase(0, 1);
  while (!s.empty() && (s.back() == '\'' || s.back() == '"')) s.pop_back();
  // Each prefix is stripped at most once, in this order. "_imp__MessageBoxA@16" becomes
  // "MessageBoxA@16".
  for (const char* prefix : {"__imp_", "_imp__"}) {
    if (s.rfind(prefix, 0) == 0) s.erase(0, std::strlen(prefix));
  }
  // Only an @ followed by nothing but digits is cut, so "MessageBoxA@16" becomes "MessageBoxA"
  // while "a@b" stays whole. at > 0 keeps a name that begins with @.
  size_t at = s.rfind('@');
  if (at != std::string::npos && at > 0 &&
      s.find_first_not_of("0123456789", at + 1) == std::string::npos)
    s.erase(at);
  return s;
}

}  // namespace

extern "C" int FindApi(const char* symbol, char* library, char* text) {
  if (!symbol) return -1;
  std::string name = Undecorate(symbol);
  const ApiRow* row = Lookup(name);
  // A cdecl name as the object file spells it carries one leading underscore.
  if (!row && name.size() > 1 && name[0] == '_') row = Lookup(name.substr(1));
  if (!row) return -1;
  // The table holds base names, so "user32" is returned as "user32.dll".
  if (library) std::snprintf(library, kBufferSize, "%s.dll", mirel::votsys::kApiLibraries[row->library]);
  if (text) std::snprintf(text, kBufferSize, "%s", row->decorated);
  // The row index is never negative, which keeps success apart from -1.
  return static_cast<int>(row - kApiRows);
}

// A second exported name for the same code.
extern "C" int _FindApi(const char* symbol, char* library, char* text)
    __attribute__((alias("FindApi")));
