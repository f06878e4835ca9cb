# kernel32.dll of the emulator: the functions served by the host.
.include "host_stub.inc"

HOST CloseHandle, 4
HOST CopyFileA, 12
HOST CreateDirectoryA, 8
HOST CreateEventA, 16
HOST CreateEventW, 16
HOST CreateFileA, 28
HOST CreateFileW, 28
HOST CreateMutexA, 12
HOST CreateMutexW, 12
HOST CreateProcessA, 40
HOST CreateSemaphoreA, 16
HOST CreateSemaphoreW, 16
HOST CreateThread, 24
HOST DeleteCriticalSection, 4
HOST DeleteFileA, 4
HOST EnterCriticalSection, 4
HOST ExitProcess, 4
HOST ExitThread, 4
HOST FindClose, 4
HOST FindFirstFileA, 8
HOST FindNextFileA, 8
HOST FlushFileBuffers, 4
HOST FormatMessageA, 28
HOST FreeLibrary, 4
HOST GetCommandLineA
HOST GetCommandLineW
HOST GetCurrentDirectoryA, 8
HOST GetCurrentProcess
HOST GetCurrentProcessId
HOST GetCurrentThread
HOST GetCurrentThreadId
HOST GetEnvironmentVariableA, 12
HOST GetExitCodeProcess, 8
HOST GetExitCodeThread, 8
HOST GetFileAttributesA, 4
HOST GetFileSize, 8
HOST GetFileType, 4
HOST GetFullPathNameA, 16
HOST GetLastError
HOST GetLocalTime, 4
HOST GetModuleFileNameA, 12
HOST GetModuleHandleA, 4
HOST GetModuleHandleW, 4
HOST GetProcAddress, 8
HOST GetProcessHeap
HOST GetStartupInfoA, 4
HOST GetStdHandle, 4
HOST GetSystemInfo, 4
HOST GetSystemTime, 4
HOST GetSystemTimeAsFileTime, 4
HOST GetTempPathA, 8
HOST GetTickCount
HOST GetVersion
HOST GetVersionExA, 4
HOST GlobalAlloc, 8
HOST GlobalFree, 4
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
HOST LocalAlloc, 8
HOST LocalFree, 4
HOST MoveFileA, 8
HOST MoveFileExA, 12
HOST MultiByteToWideChar, 24
HOST OutputDebugStringA, 4
HOST OutputDebugStringW, 4
HOST QueryPerformanceCounter, 4
HOST QueryPerformanceFrequency, 4
HOST RaiseException, 16
HOST ReadFile, 20
HOST ReleaseMutex, 4
HOST ReleaseSemaphore, 12
HOST RemoveDirectoryA, 4
HOST ResetEvent, 4
HOST ResumeThread, 4
HOST SetCurrentDirectoryA, 4
HOST SetEndOfFile, 4
HOST SetEnvironmentVariableA, 8
HOST SetEvent, 4
HOST SetFileAttributesA, 8
HOST SetFilePointer, 16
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
HOST WaitForMultipleObjects, 16
HOST WaitForSingleObject, 8
HOST WideCharToMultiByte, 32
HOST WriteFile, 20

# Services for the guest half of this DLL (kernel32.c).
HOST MirelContinue
HOST MirelLoadLibrary
HOST MirelNextInit
HOST MirelUnhandled
HOST MirelUnhandledFilter
