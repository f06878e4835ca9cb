#pragma once
// Functions of our system DLLs that run on the host. In the DLL each one is a stub
// "int 0x80; ret n": the machine finds the stub by its export and calls the function here with
// the guest's arguments on the stack, then the stub returns to the caller.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "emu/machine.h"

namespace mirel::emu {

class HostCall {
 public:
  HostCall(Machine& machine, uint32_t esp) : m(machine), esp_(esp) {}

  // Argument i (0 first) as the caller pushed it.
  uint32_t Arg(int i) { return m.U32(esp_ + 4 + 4 * i); }
  uint32_t ArgAddress(int i) const { return esp_ + 4 + 4 * i; }
  // Sets EAX for the caller; a function that never calls it leaves the registers alone.
  void Return(uint32_t value) { eax_ = value; }
  std::optional<uint32_t> Result() const { return eax_; }

  Machine& m;

 private:
  uint32_t esp_;
  std::optional<uint32_t> eax_;
};

struct HostEntry {
  const char* name;
  HostFunction function;
};

// Moves a heap block's bytes into a new block of size and releases the old one; nothing (the old
// block kept) when old is not a live block or the heap is full. HeapReAlloc and realloc share it.
std::optional<uint32_t> MoveHeapBlock(Machine& m, uint32_t old, uint32_t size);

// The tables of host functions, one per family (host_functions.cpp lists them by DLL).
std::span<const HostEntry> Kernel32Functions();
std::span<const HostEntry> Kernel32FileFunctions();
std::span<const HostEntry> Kernel32SyncFunctions();
std::span<const HostEntry> Kernel32SystemFunctions();
std::span<const HostEntry> MsvcrtFunctions();
std::span<const HostEntry> MsvcrtFileFunctions();
std::span<const HostEntry> MsvcrtMathFunctions();
std::span<const HostEntry> MsvcrtProcessFunctions();
std::span<const HostEntry> MsvcrtTimeFunctions();
std::span<const HostEntry> User32Functions();

// The host function behind an export of one of our DLLs, or null.
HostFunction FindHostFunction(std::string_view dll, std::string_view name);

}  // namespace mirel::emu
