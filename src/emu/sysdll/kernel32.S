# kernel32.dll of the emulator: the functions served by the host.
.include "host_stub.inc"

HOST CloseHandle, 4
HOST CreateThread, 24
HOST DeleteCriticalSection, 4
HOST EnterCriticalSection, 4
HOST ExitProcess, 4
HOST ExitThread, 4
HOST FreeLibrary, 4
HOST GetCommandLineA
HOST GetCommandLineW
HOST GetCurrentDirectoryA, 8
HOST GetCurrentProcess
HOST GetCurrentProcessId
HOST GetCurrentThread
HOST GetCurrentThreadId
HOST GetEnvironmentVariableA, 12
HOST GetExitCodeThread, 8
HOST GetLastError
HOST GetModuleFileNameA, 12
HOST GetModuleHandleA, 4
HOST GetModuleHandleW, 4
HOST GetProcAddress, 8
HOST GetProcessHeap
HOST GetStartupInfoA, 4
HOST GetStdHandle, 4
HOST GetSystemTimeAsFileTime, 4
HOST GetTickCount
HOST HeapAlloc, 12
HOST HeapFree, 12
HOST HeapReAlloc, 16
HOST HeapSize, 12
HOST InitializeCriticalSection, 4
HOST InitializeCriticalSectionAndSpinCount, 8
HOST IsDBCSLeadByte, 4
HOST IsDBCSLeadByteEx, 8
HOST IsDebuggerPresent
HOST LeaveCriticalSection, 4
HOST MultiByteToWideChar, 24
HOST OutputDebugStringA, 4
HOST OutputDebugStringW, 4
HOST QueryPerformanceCounter, 4
HOST QueryPerformanceFrequency, 4
HOST RaiseException, 16
HOST ResumeThread, 4
HOST SetLastError, 4
HOST SetUnhandledExceptionFilter, 4
HOST Sleep, 4
HOST SuspendThread, 4
HOST TerminateProcess, 8
HOST TlsAlloc
HOST TlsFree, 4
HOST TlsGetValue, 4
HOST TlsSetValue, 8
HOST TryEnterCriticalSection, 4
HOST VirtualAlloc, 16
HOST VirtualFree, 12
HOST VirtualProtect, 16
HOST VirtualQuery, 12
HOST WaitForSingleObject, 8
HOST WideCharToMultiByte, 32
HOST WriteFile, 20

# Services for the guest half of this DLL (kernel32.c).
HOST MirelContinue
HOST MirelLoadLibrary
HOST MirelNextInit
HOST MirelUnhandled
HOST MirelUnhandledFilter
