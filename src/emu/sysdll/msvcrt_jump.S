# setjmp and longjmp of msvcrt.dll. The buffer is msvcrt's: Ebp, Ebx, Edi, Esi, Esp, Eip,
# Registration (fs:[0] when setjmp ran), TryLevel. longjmp first lets the exception handlers
# registered since then unwind (MirelUnwindTo in msvcrt.c), as msvcrt's does.
  .text
  .globl __setjmp3
  .globl __setjmp
__setjmp3:
__setjmp:
  movl 4(%esp), %edx
  movl %ebp, 0(%edx)
  movl %ebx, 4(%edx)
  movl %edi, 8(%edx)
  movl %esi, 12(%edx)
  leal 4(%esp), %eax
  movl %eax, 16(%edx)
  movl (%esp), %eax
  movl %eax, 20(%edx)
  movl %fs:0, %eax
  movl %eax, 24(%edx)
  movl $-1, 28(%edx)
  xorl %eax, %eax
  ret

  .globl _longjmp
_longjmp:
  movl 4(%esp), %ebx
  pushl 24(%ebx)
  call _MirelUnwindTo
  addl $4, %esp
  movl 8(%esp), %eax
  testl %eax, %eax
  jnz 1f
  incl %eax
1:
  movl %ebx, %edx
  movl 0(%edx), %ebp
  movl 4(%edx), %ebx
  movl 8(%edx), %edi
  movl 12(%edx), %esi
  movl 16(%edx), %esp
  jmp *20(%edx)

  .section .drectve
  .ascii " -export:_setjmp3 -export:_setjmp -export:longjmp"
