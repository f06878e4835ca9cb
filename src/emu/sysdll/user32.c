// user32.dll of the emulator, the part that runs as guest code: case conversion.
typedef unsigned int u32;

#define EXPORT __declspec(dllexport)

static char Upper(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 32) : c; }
static char Lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c + 32) : c; }

// A pointer whose high word is zero carries one character instead of a string.
EXPORT char* __stdcall CharUpperA(char* s) {
  if (!((u32)s >> 16)) return (char*)(u32)(unsigned char)Upper((char)(u32)s);
  for (char* p = s; *p; ++p) *p = Upper(*p);
  return s;
}

EXPORT char* __stdcall CharLowerA(char* s) {
  if (!((u32)s >> 16)) return (char*)(u32)(unsigned char)Lower((char)(u32)s);
  for (char* p = s; *p; ++p) *p = Lower(*p);
  return s;
}

u32 __stdcall DllEntry(u32 module, u32 reason, u32 reserved) {
  (void)module, (void)reason, (void)reserved;
  return 1;
}
