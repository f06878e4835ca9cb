#pragma once
// The reader's standard fixture: an executable of two modules, as a compiler system would
// describe it.
//
//   one.c  (module 1, code 0x401000-0x401040): _main 0x401000-0x401030 with the locals i
//          (EBP-4), r (EBX) and argc (EBP+8); the static function _helper at 0x401030; a static
//          count; the string constant VERSION "42"; lines 3 4 6 9 at 0x0 0x6 0x10 0x20 and 12
//          at 0x30.
//   two.c  (module 2, code 0x401040-0x401060): _twice; a static count of its own; the global
//          total; lines 2 3 at 0x40 0x48.
//   types  0x1000 struct point (8 bytes), 0x1001 its field list, 0x1002 int[10] "table",
//          0x1003 pointer to point, 0x1004 union number, 0x1005 enum colour.
//   imports KERNEL32.dll GetLastError (stub _GetLastError@0 at 0x401060), ExitProcess.
#include <string>
#include <vector>

#include "image_builder.h"

namespace mirel::debugger::testing {

ImageLayout SampleLayout();
// The CodeView area of the sample; extra symbols (aligned-symbol records) go into module 1.
Bytes SampleCodeView(const std::vector<std::pair<uint16_t, Bytes>>& extraModuleOneRecords = {});
// A DLL at 0x10000000 whose one module defines _dllfunc and the global shared_only.
ImageLayout SampleDllLayout();

// Writes bytes to a fresh file under the test's temporary directory and returns its path.
std::string WriteTempFile(const std::string& name, const std::vector<uint8_t>& bytes);

}  // namespace mirel::debugger::testing
