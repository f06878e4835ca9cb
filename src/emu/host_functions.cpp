/*
 * Resolves an export of one of the emulated DLLs to its host function by choosing the tables for
 * that DLL and scanning them for the name.
 */
#include "emu/host_functions.h"

#include <vector>

namespace mirel::emu {

HostFunction FindHostFunction(std::string_view dll, std::string_view name) {
  std::vector<std::span<const HostEntry>> tables;
  // DLL names are compared exactly and in lower case; any other DLL leaves no tables, so the
  // result is null.
  if (dll == "kernel32.dll")
    tables = {Kernel32Functions(), Kernel32FileFunctions(), Kernel32SyncFunctions(),
              Kernel32SystemFunctions()};
  else if (dll == "msvcrt.dll")
    tables = {MsvcrtFunctions(), MsvcrtFileFunctions(), MsvcrtMathFunctions(),
              MsvcrtProcessFunctions(), MsvcrtTimeFunctions()};
  else if (dll == "user32.dll")
    tables = {User32Functions()};
  for (std::span<const HostEntry> table : tables)
    for (const HostEntry& e : table)
      if (name == e.name) return e.function;
  return nullptr;
}

}  // namespace mirel::emu
