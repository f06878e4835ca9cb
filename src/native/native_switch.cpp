// The code at the border between the runner (64-bit) and the program (32-bit). Rules it keeps:
// - The return-stack buffer is filled with harmless entries at every crossing, so that no
//   return predicted in one mode is decoded in the other (an unbalanced crossing otherwise makes
//   the processor fetch 64-bit code as 32-bit now and then).
// - FS holds the thread block's LDT selector in 32-bit mode and glibc's thread pointer in 64-bit
//   mode; x87/SSE state is swapped with fxsave/fxrstor.
// - The program's registers live in ControlBlock::regs between runs.
// - The upper halves of the vector registers are cleared before the program runs: the runner's
//   AVX code leaves them in use, which slows every SSE instruction of the program.
#include "native/native_switch.h"

static_assert(SIGTRAP == 5, "the signal handler below tests for it by number");

extern "C" {
int mirel_native_stop_signal = 0;
bool mirel_native_has_avx = false;
}

// ControlBlock: 0 hostFsBase, 8 hostRsp, 16 regs, 24 reason, 28 stopRequested, 32 scratch,
// 40 stepOverGate, 48 hostFx.
// NativeRegisters: 0 eax ecx edx ebx esp ebp esi edi, 32 eip, 36 eflags, 40 fs, 48 fx.
// ucontext_t: 168 rip, 176 eflags, 184 cs|gs|fs|ss.
asm(R"(
  .macro STUFF_RETURN_STACK
  .rept 32
  call 1f
2:
  pause
  lfence
  jmp 2b
1:
  .endr
  add $256, %rsp
  .endm

  .pushsection .text
  .globl mirel_native_enter
  .type mirel_native_enter, @function
mirel_native_enter:
  push %rbx
  push %rbp
  push %r12
  push %r13
  push %r14
  push %r15
  mov %rsp, 8(%rdi)
  rdfsbase %rax
  mov %rax, 0(%rdi)
  fxsave 48(%rdi)
  wrgsbase %rdi
  STUFF_RETURN_STACK
  mov 16(%rdi), %rsi
  cmpb $0, mirel_native_has_avx(%rip)
  je .Lupper_clear
  vzeroupper
.Lupper_clear:
  fxrstor 48(%rsi)
  mov $0x2b, %eax
  mov %eax, %ds
  mov %eax, %es
  pushq $0x2b
  movl 16(%rsi), %eax
  push %rax
  movl 36(%rsi), %eax
  push %rax
  pushq $0x23
  movl 32(%rsi), %eax
  push %rax
  movl 40(%rsi), %eax
  .globl mirel_native_enter_check
mirel_native_enter_check:
  cmpl $0, 28(%rdi)
  jne mirel_native_leave
  mov %eax, %fs
  movl 0(%rsi), %eax
  movl 4(%rsi), %ecx
  movl 8(%rsi), %edx
  movl 12(%rsi), %ebx
  movl 20(%rsi), %ebp
  movl 28(%rsi), %edi
  movl 24(%rsi), %esi
  .globl mirel_native_enter_iret
mirel_native_enter_iret:
  iretq
  .size mirel_native_enter, .-mirel_native_enter

  .globl mirel_native_leave
  .type mirel_native_leave, @function
mirel_native_leave:
  rdgsbase %rdi
  xor %eax, %eax
  mov %eax, %fs
  mov 0(%rdi), %rax
  wrfsbase %rax
  mov 8(%rdi), %rsp
  cld
  fxrstor 48(%rdi)
  STUFF_RETURN_STACK
  pop %r15
  pop %r14
  pop %r13
  pop %r12
  pop %rbp
  pop %rbx
  ret
  .size mirel_native_leave, .-mirel_native_leave

  # Reached by "lcall $0x33, $gate" from a stub: the far return (EIP, CS) is on the program's
  # stack. Runs from its copy below 4 GB; the quad at its end holds mirel_native_leave. It
  # writes nothing on the program's stack (which may be at its end): the control block is
  # reached through GS, and flags are read on the runner's stack.
  .globl mirel_native_gate_begin
  .globl mirel_native_gate_end
  .balign 16
mirel_native_gate_begin:
  mov %esp, %esp
  mov %rax, %gs:32
  mov %gs:16, %rax
  mov %ecx, 4(%rax)
  mov %edx, 8(%rax)
  mov %ebx, 12(%rax)
  mov %ebp, 20(%rax)
  mov %esi, 24(%rax)
  mov %edi, 28(%rax)
  mov %gs:32, %rcx
  mov %ecx, 0(%rax)
  mov (%rsp), %ecx
  mov %ecx, 32(%rax)
  lea 8(%rsp), %ecx
  mov %ecx, 16(%rax)
  mov %gs:8, %rsp
  pushfq
  pop %rcx
  mov %ecx, 36(%rax)
  fxsave 48(%rax)
  movl $1, %gs:24
  jmp *1f(%rip)
  .balign 8
1:
  .quad 0
mirel_native_gate_end:

  # The handler of every signal the runner takes. In 32-bit code FS points at the thread
  # block: glibc's thread pointer comes back before any C++ runs, and goes again if the
  # program continues. In 64-bit code the stop signal has nothing to stop, except an entry into
  # the program, which it abandons; a single step caught in the gate is finished there too (FS
  # is the program's in the gate): only faults of the runner itself reach C++.
  .globl mirel_native_signal
  .type mirel_native_signal, @function
mirel_native_signal:
  movzwl 184(%rdx), %eax
  cmp $0x23, %eax
  je 3f
  mov 168(%rdx), %rax
  cmp mirel_native_stop_signal(%rip), %edi
  jne 2f
  lea mirel_native_enter_check(%rip), %rcx
  cmp %rcx, %rax
  jb 1f
  lea mirel_native_enter_iret(%rip), %rcx
  cmp %rcx, %rax
  ja 1f
  lea mirel_native_leave(%rip), %rax
  mov %rax, 168(%rdx)
1:
  ret
2:
  cmp $5, %edi
  jne 4f
  shr $32, %rax
  jnz 4f
  andq $-0x101, 176(%rdx)
  movl $1, %gs:40
  ret
4:
  jmp mirel_native_host_signal
3:
  push %rbx
  push %r12
  sub $8, %rsp
  rdgsbase %rbx
  rdfsbase %r12
  mov 0(%rbx), %rax
  wrfsbase %rax
  mov %rbx, %rcx
  call mirel_native_guest_signal
  test %eax, %eax
  jnz 5f
  wrfsbase %r12
5:
  add $8, %rsp
  pop %r12
  pop %rbx
  ret
  .size mirel_native_signal, .-mirel_native_signal
  .popsection
)");
