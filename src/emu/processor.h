#pragma once
// The processor a Machine runs guest code on: the Unicorn emulator, or the real processor in
// 32-bit mode (src/native). The machine keeps the system's view (memory map, threads, modules,
// exceptions); the processor holds the bytes and the registers and runs until something stops it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace mirel::emu {

enum class StopKind {
  None,                // stopped on request (Stop(), a time slice, an event to report)
  HostCall,            // a system DLL's stub: address is the stub, EIP is at its "ret"
  Interrupt,           // intno as the processor raised it; EIP as after the instruction
  MemoryFault,         // address and access (0 read, 1 write, 8 execute); EIP at the instruction
  Watch,               // a data or execute breakpoint: dr6 says which
  InvalidInstruction,  // EIP at the instruction
  Failed,              // anything else the processor refused; EIP at the instruction
};

struct ProcessorStop {
  StopKind kind = StopKind::None;
  uint32_t intno = 0;
  uint32_t address = 0;
  uint32_t access = 0;
  uint32_t dr6 = 0;
};

// One thread's registers while another thread runs.
class ProcessorContext {
 public:
  virtual ~ProcessorContext() = default;
};

class Processor {
 public:
  virtual ~Processor() = default;

  // Sets up the processor's own tables in a page the machine reserved for them (the program
  // may read it, not write it).
  virtual bool Prepare(uint32_t systemPage) = 0;

  // Memory, with the page protections of the address space (PAGE_*). Read and Write ignore
  // protections (the machine checks them first) and answer false where nothing is mapped.
  virtual bool Map(uint32_t base, uint32_t size, uint32_t protect) = 0;
  virtual void Unmap(uint32_t base, uint32_t size) = 0;
  virtual void Protect(uint32_t address, uint32_t size, uint32_t protect) = 0;
  virtual bool Read(uint32_t address, void* buffer, size_t size) = 0;
  virtual bool Write(uint32_t address, const void* buffer, size_t size) = 0;
  // Code changed under a program that may have run it (a debugger's breakpoint).
  virtual void CodeChanged(uint32_t address, size_t size) = 0;
  // A system DLL's host function stub ("int 0x80; ret n" in 16 bytes of its own) was loaded here.
  virtual void HostStubLoaded(uint32_t address) = 0;
  // A module's executable section was loaded here (the emulator fixes instructions it gets wrong).
  virtual void CodeLoaded(uint32_t /*address*/, std::span<const uint8_t> /*code*/) {}

  // The running thread's registers, named by Unicorn's UC_X86_REG_* numbers.
  virtual uint32_t Reg(int ucRegister) = 0;
  virtual void SetReg(int ucRegister, uint32_t value) = 0;

  // A new thread's registers: zero, flat segments, FS on its thread block, ESP at stackTop.
  virtual std::unique_ptr<ProcessorContext> NewContext(uint32_t teb, uint32_t stackTop) = 0;
  // Keeps the running thread's registers in from (when given) and loads those of to.
  virtual void Switch(ProcessorContext* from, ProcessorContext& to) = 0;
  // The running thread's Dr0-Dr3 and Dr7.
  virtual void SetDebugRegisters(const uint32_t dr[4], uint32_t dr7) = 0;

  // Runs the current thread from its EIP. slice > 0: other threads wait, so give the processor
  // back after about that many instructions.
  virtual ProcessorStop Run(uint32_t slice) = 0;
  // Ends the current run soon. From a host function or from any other thread.
  virtual void Stop() = 0;
};

using ProcessorFactory = std::function<std::unique_ptr<Processor>()>;

// The portable processor: Unicorn's emulation of an i386. Null when Unicorn cannot start.
std::unique_ptr<Processor> MakeEmulatedProcessor();

}  // namespace mirel::emu
