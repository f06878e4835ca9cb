// The portable processor: an i386 emulated by Unicorn, with flat segments from a descriptor
// table of our own and hooks that make its faults and breakpoints behave as on the real one.
#include <unicorn/unicorn.h>

#include <algorithm>
#include <atomic>

#include "emu/address_space.h"
#include "emu/processor.h"
#include "emu/x87_remainder.h"
#include "platform/debug_target.h"

namespace mirel::emu {
namespace {

// An end address no run reaches: runs end from hooks only (one that ended at its end address
// may not start again there).
constexpr uint64_t kNeverStop = 0xFFFFFFFF;

// The processor never refuses an instruction fetch from a readable page (no DEP), so every
// readable protection maps to read and execute.
uint32_t UnicornProtection(uint32_t protect) {
  if (!PageReadable(protect)) return UC_PROT_NONE;
  return PageWritable(protect) ? UC_PROT_ALL : UC_PROT_READ | UC_PROT_EXEC;
}

struct EmulatedContext : ProcessorContext {
  explicit EmulatedContext(uc_struct* uc) { uc_context_alloc(uc, &saved); }
  ~EmulatedContext() override { uc_context_free(saved); }
  uc_context* saved = nullptr;
  uint32_t teb = 0;
};

class EmulatedProcessor final : public Processor {
 public:
  explicit EmulatedProcessor(uc_struct* uc) : uc_(uc) {}
  ~EmulatedProcessor() override { uc_close(uc_); }

  bool Prepare(uint32_t systemPage) override {
    gdt_ = systemPage;
    // Flat code and data for everything; the FS descriptor points at the running thread's block.
    WriteGdtEntry(1, 0, 0xFFFFF, 0x9B, 0xC);
    WriteGdtEntry(2, 0, 0xFFFFF, 0x93, 0xC);
    WriteGdtEntry(3, 0, 0xFFF, 0x93, 0x4);
    uc_x86_mmr gdtr{0, gdt_, 4 * 8 - 1, 0};
    uc_reg_write(uc_, UC_X86_REG_GDTR, &gdtr);
    uc_hook hook;
    uc_hook_add(uc_, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(&OnInterrupt), this, 1, 0);
    uc_hook_add(uc_, &hook, UC_HOOK_MEM_INVALID, reinterpret_cast<void*>(&OnInvalidMemory), this,
                1, 0);
    // Exception handlers and debuggers need the exact address of a faulting instruction, and
    // data breakpoints must trap right after theirs: a code hook over everything gives both.
    uc_hook_add(uc_, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(&OnCode), this, 1, 0);
    return true;
  }

  bool Map(uint32_t base, uint32_t size, uint32_t protect) override {
    return uc_mem_map(uc_, base, size, UnicornProtection(protect)) == UC_ERR_OK;
  }
  void Unmap(uint32_t base, uint32_t size) override { uc_mem_unmap(uc_, base, size); }
  void Protect(uint32_t address, uint32_t size, uint32_t protect) override {
    uc_mem_protect(uc_, address, size, UnicornProtection(protect));
  }
  bool Read(uint32_t address, void* buffer, size_t size) override {
    return uc_mem_read(uc_, address, buffer, size) == UC_ERR_OK;
  }
  bool Write(uint32_t address, const void* buffer, size_t size) override {
    return uc_mem_write(uc_, address, buffer, size) == UC_ERR_OK;
  }
  void CodeChanged(uint32_t address, size_t size) override {
    uc_ctl_remove_cache(uc_, address, address + size);
  }
  void HostStubLoaded(uint32_t) override {}  // "int 0x80" reaches the interrupt hook
  void CodeLoaded(uint32_t address, std::span<const uint8_t> code) override {
    x87Remainder_.NoteCode(code, address);
  }

  uint32_t Reg(int ucRegister) override {
    uint32_t v = 0;
    uc_reg_read(uc_, ucRegister, &v);
    return v;
  }
  void SetReg(int ucRegister, uint32_t value) override { uc_reg_write(uc_, ucRegister, &value); }

  std::unique_ptr<ProcessorContext> NewContext(uint32_t teb, uint32_t stackTop) override {
    // Built on the processor itself, the running thread's registers kept aside.
    auto context = std::make_unique<EmulatedContext>(uc_);
    context->teb = teb;
    EmulatedContext scratch(uc_);
    uc_context_save(uc_, scratch.saved);
    for (int r : {UC_X86_REG_EAX, UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_EDX, UC_X86_REG_ESI,
                  UC_X86_REG_EDI, UC_X86_REG_EBP})
      SetReg(r, 0);
    WriteGdtEntry(3, teb, 0xFFF, 0x93, 0x4);
    SetReg(UC_X86_REG_CS, 0x08);
    SetReg(UC_X86_REG_SS, 0x10);
    SetReg(UC_X86_REG_DS, 0x10);
    SetReg(UC_X86_REG_ES, 0x10);
    SetReg(UC_X86_REG_GS, 0x10);
    SetReg(UC_X86_REG_FS, 0x18);
    SetReg(UC_X86_REG_ESP, stackTop);
    SetReg(UC_X86_REG_EFLAGS, 0x202);
    uc_context_save(uc_, context->saved);
    uc_context_restore(uc_, scratch.saved);
    WriteGdtEntry(3, teb_, 0xFFF, 0x93, 0x4);
    return context;
  }

  void Switch(ProcessorContext* from, ProcessorContext& to) override {
    if (from) uc_context_save(uc_, static_cast<EmulatedContext*>(from)->saved);
    auto& next = static_cast<EmulatedContext&>(to);
    uc_context_restore(uc_, next.saved);
    teb_ = next.teb;
    WriteGdtEntry(3, teb_, 0xFFF, 0x93, 0x4);
  }

  void SetDebugRegisters(const uint32_t dr[4], uint32_t dr7) override {
    std::copy(dr, dr + 4, dr_);
    dr7_ = dr7;
    UpdateWatchHook();
  }

  ProcessorStop Run(uint32_t slice) override {
    stop_ = {};
    watchHits_ = 0;
    sliceLeft_ = slice;
    uc_err err = uc_emu_start(uc_, Reg(UC_X86_REG_EIP), kNeverStop, 0, 0);
    if (stop_.kind != StopKind::None) return stop_;
    if (err == UC_ERR_INSN_INVALID) return {StopKind::InvalidInstruction};
    if (err != UC_ERR_OK) return {StopKind::Failed};
    return stop_;
  }

  void Stop() override { uc_emu_stop(uc_); }

 private:
  void WriteGdtEntry(int index, uint32_t base, uint32_t limit, uint8_t access, uint8_t flags) {
    uint32_t low = (limit & 0xFFFF) | ((base & 0xFFFF) << 16);
    uint32_t high = ((base >> 16) & 0xFF) | (uint32_t(access) << 8) | (limit & 0xF0000) |
                    (uint32_t(flags) << 20) | (base & 0xFF000000);
    uint32_t entry[2] = {low, high};
    uc_mem_write(uc_, gdt_ + 8 * index, entry, sizeof entry);
  }

  void UpdateWatchHook() {
    // The hook covers only the watched addresses (its filter tests an access's first byte, so
    // the range starts 8 bytes early); each access is then checked against every slot.
    std::pair<uint64_t, uint64_t> range{1, 0};
    if (dr7_ & 0xFF) {
      range = {UINT64_MAX, 0};
      for (int i = 0; i < 4; ++i) {
        if (((dr7_ >> (2 * i)) & 3) == 0) continue;
        uint64_t at = dr_[i] & ~7u;
        range.first = std::min(range.first, at >= 8 ? at - 8 : 0);
        range.second = std::max(range.second, at + 8);
      }
    }
    if (range == watchRange_) return;
    if (watchHook_) uc_hook_del(uc_, watchHook_);
    watchHook_ = 0;
    if (range.first <= range.second)
      uc_hook_add(uc_, &watchHook_, UC_HOOK_MEM_READ | UC_HOOK_MEM_WRITE,
                  reinterpret_cast<void*>(&OnWatchedAccess), this, range.first, range.second);
    watchRange_ = range;
  }

  static void OnInterrupt(uc_struct* uc, uint32_t intno, void* self) {
    auto* p = static_cast<EmulatedProcessor*>(self);
    p->stop_.kind = StopKind::Interrupt;
    p->stop_.intno = intno;
    uc_emu_stop(uc);
  }

  static bool OnInvalidMemory(uc_struct*, int type, uint64_t address, int, int64_t, void* self) {
    auto* p = static_cast<EmulatedProcessor*>(self);
    p->stop_.kind = StopKind::MemoryFault;
    p->stop_.address = static_cast<uint32_t>(address);
    switch (type) {
      case UC_MEM_WRITE_UNMAPPED:
      case UC_MEM_WRITE_PROT:
        p->stop_.access = 1;
        break;
      case UC_MEM_FETCH_UNMAPPED:
      case UC_MEM_FETCH_PROT:
        p->stop_.access = 8;
        break;
      default:
        p->stop_.access = 0;
    }
    return false;
  }

  static void OnWatchedAccess(uc_struct*, int type, uint64_t address, int size, int64_t,
                              void* self) {
    auto* p = static_cast<EmulatedProcessor*>(self);
    for (int i = 0; i < 4; ++i) {
      if (((p->dr7_ >> (2 * i)) & 3) == 0) continue;
      uint32_t rw = (p->dr7_ >> (16 + 4 * i)) & 3, len = (p->dr7_ >> (18 + 4 * i)) & 3;
      if (rw == 0 || rw == 2 || (rw == 1 && type != UC_MEM_WRITE)) continue;
      uint32_t length = len == 0 ? 1 : len == 1 ? 2 : len == 3 ? 4 : 8;
      uint64_t start = p->dr_[i] & ~(length - 1);
      if (address < start + length && start < address + uint64_t(size)) p->watchHits_ |= 1u << i;
    }
  }

  static void OnCode(uc_struct* uc, uint64_t address, uint32_t size, void* self) {
    auto* p = static_cast<EmulatedProcessor*>(self);
    // A data breakpoint traps after the accessing instruction: here, before the next one.
    if (p->watchHits_ && p->stop_.kind == StopKind::None) {
      p->stop_.kind = StopKind::Watch;
      p->stop_.dr6 = p->watchHits_;
      p->watchHits_ = 0;
      uc_emu_stop(uc);
      return;
    }
    // Other threads get the processor after a slice of instructions.
    if (p->sliceLeft_ && --p->sliceLeft_ == 0) {
      uc_emu_stop(uc);
      return;
    }
    if (p->x87Remainder_.Execute(uc, address, size)) return;
    // An execute breakpoint already reported here lets the instruction run when resumed.
    bool resumed = p->execBreakSkip_ == address;
    p->execBreakSkip_ = 0;
    if (resumed || (p->dr7_ & 0xFF) == 0) return;
    for (int i = 0; i < 4; ++i) {
      if (((p->dr7_ >> (2 * i)) & 3) == 0 || ((p->dr7_ >> (16 + 4 * i)) & 3) != 0) continue;
      if (p->dr_[i] == address) {
        p->stop_.kind = StopKind::Watch;
        p->stop_.dr6 = 1u << i;
        p->execBreakSkip_ = static_cast<uint32_t>(address);
        uc_emu_stop(uc);
        return;
      }
    }
  }

  uc_struct* uc_;
  uint32_t gdt_ = 0;
  uint32_t teb_ = 0;
  uint32_t dr_[4] = {};
  uint32_t dr7_ = 0;
  uint32_t watchHits_ = 0;
  uint32_t execBreakSkip_ = 0;
  uint32_t sliceLeft_ = 0;
  uc_hook watchHook_ = 0;
  std::pair<uint64_t, uint64_t> watchRange_{1, 0};  // empty
  ProcessorStop stop_;
  X87Remainder x87Remainder_;
};

}  // namespace

std::unique_ptr<Processor> MakeEmulatedProcessor() {
  uc_struct* uc = nullptr;
  if (uc_open(UC_ARCH_X86, UC_MODE_32, &uc) != UC_ERR_OK) return nullptr;
  return std::make_unique<EmulatedProcessor>(uc);
}

}  // namespace mirel::emu
