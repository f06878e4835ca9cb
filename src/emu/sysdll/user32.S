# user32.dll of the emulator: the little of it console programs call, served by the host.
.include "host_stub.inc"

HOST MessageBoxA, 16
HOST wsprintfA
HOST wvsprintfA, 12
