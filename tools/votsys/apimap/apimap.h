#pragma once
// The API lookup library (apimap.so in <root>/bin): which import library defines a symbol the
// linker could not resolve.

#ifdef __cplusplus
extern "C" {
#endif

// symbol as the linker reports it ("MessageBoxA", "_MessageBoxA@16", "_imp__MessageBoxA@16").
// On success writes the library ("user32.dll": its extension replaced by "lib" names the import
// library in <root>/lib) and the symbol's name in that library ("MessageBoxA@16") into the two
// buffers of 256 characters, and returns a number >= 0; returns -1 for an unknown symbol.
// Also exported as _FindApi, the name the IDE looks for.
int FindApi(const char* symbol, char* library, char* text);

#ifdef __cplusplus
}
#endif
