#pragma once
// The moves between the runner's 64-bit code and the program's 32-bit code (native_switch.cpp):
// entering a thread's registers, the gate its host function stubs call, and the signal handler
// that takes it back from a fault. The offsets of these structures are fixed in that assembly.
#include <csignal>
#include <cstddef>
#include <cstdint>

#include "emu/processor.h"

namespace mirel::native {

// Selectors of the 64-bit process: 32-bit user code, 64-bit user code, user data.
constexpr uint32_t kCode32 = 0x23;
constexpr uint32_t kCode64 = 0x33;
constexpr uint32_t kData = 0x2B;
constexpr uint32_t kFarCallSize = 7;  // "lcall $0x33, $gate" in a host function stub

struct alignas(16) NativeRegisters {
  uint32_t eax = 0, ecx = 0, edx = 0, ebx = 0, esp = 0, ebp = 0, esi = 0, edi = 0;
  uint32_t eip = 0;
  uint32_t eflags = 0x202;
  uint32_t fs = 0;  // the LDT selector of the thread block
  uint32_t unused = 0;
  alignas(16) uint8_t fx[512] = {};  // x87 and SSE as fxsave stores them
};
static_assert(offsetof(NativeRegisters, eip) == 32 && offsetof(NativeRegisters, fs) == 40 &&
              offsetof(NativeRegisters, fx) == 48);

// Why the program's code gave the processor back.
enum class Leave : uint32_t { Aborted = 0, Gate = 1, Signal = 2 };

// Reached through the GS base while a runner thread runs the program (glibc leaves GS alone).
struct alignas(16) ControlBlock {
  uint64_t hostFsBase = 0;  // glibc's thread pointer
  uint64_t hostRsp = 0;
  NativeRegisters* regs = nullptr;
  Leave reason = Leave::Aborted;
  uint32_t stopRequested = 0;  // set from any thread, then the stop signal follows
  uint64_t scratch = 0;        // the gate's first free register
  uint32_t stepOverGate = 0;   // a single step went into the gate: it ends after the host call
  alignas(16) uint8_t hostFx[512] = {};
  emu::ProcessorStop stop;  // what a signal reported
};
static_assert(offsetof(ControlBlock, regs) == 16 && offsetof(ControlBlock, reason) == 24 &&
              offsetof(ControlBlock, stopRequested) == 28 && offsetof(ControlBlock, scratch) == 32 &&
              offsetof(ControlBlock, stepOverGate) == 40 && offsetof(ControlBlock, hostFx) == 48);

}  // namespace mirel::native

extern "C" {
// Runs block->regs in 32-bit mode until the gate or a signal brings the processor back.
void mirel_native_enter(mirel::native::ControlBlock* block);
// The gate's code, copied into a page below 4 GB; its last 8 bytes hold the address to leave by.
extern const uint8_t mirel_native_gate_begin[];
extern const uint8_t mirel_native_gate_end[];
void mirel_native_leave();
// The handler installed for every signal the runner takes (SA_SIGINFO | SA_ONSTACK).
void mirel_native_signal(int signal, siginfo_t* info, void* context);
// The signal that stops a running program (time slices, Stop()).
extern int mirel_native_stop_signal;
// Whether the processor has AVX (vzeroupper exists).
extern bool mirel_native_has_avx;
}
