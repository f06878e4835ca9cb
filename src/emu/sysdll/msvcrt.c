// msvcrt.dll of the emulator, the part that runs as guest code: everything that calls back
// into the program (_initterm, exit handlers, qsort, bsearch, signals) and the small string
// and math functions that are faster here than through the host.
typedef unsigned int size_t;
typedef unsigned int u32;

#define EXPORT __declspec(dllexport)

#include "math_ops.h"

u32 MirelNextAtExit(void);
u32 MirelRaiseSignal(int sig);
void MirelStrtod(const char* s, char** end, double* result);
void MirelMath(u32 op, const double* in, double* out);
void MirelFlushAll(void);
void __stdcall ExitProcess(u32 code) __asm__("_ExitProcess") __attribute__((noreturn));
void __stdcall ExitThread(u32 code) __asm__("_ExitThread") __attribute__((noreturn));

typedef struct {
  char* ptr;
  int cnt;
  char* base;
  int flag;
  int file;
  int charbuf;
  int bufsiz;
  char* tmpfname;
} FILE;

// The three standard streams; their file fields hold descriptors 0, 1 and 2, and every other field
// stays zero.
EXPORT FILE _iob[3] = {{0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 2, 0, 0, 0}};
EXPORT char** __initenv = 0;
EXPORT char** _environ = 0;
EXPORT int __mb_cur_max = 1;
EXPORT int _fmode = 0;
EXPORT int _commode = 0;

// Calls each non-null function pointer in [begin, end) in order; null slots are skipped.
EXPORT void _initterm(void (**begin)(void), void (**end)(void)) {
  for (; begin < end; ++begin)
    if (*begin) (*begin)();
}

// Stops at the first function that returns nonzero and returns that value; 0 when every one
// returned 0 or the range is empty.
EXPORT int _initterm_e(int (**begin)(void), int (**end)(void)) {
  for (; begin < end; ++begin)
    if (*begin) {
      int r = (*begin)();
      if (r) return r;
    }
  return 0;
}

// MirelNextAtExit hands out one registered handler per call and 0 once none is left.
static void RunExitHandlers(void) {
  u32 handler;
  while ((handler = MirelNextAtExit())) ((void (*)(void))handler)();
}

// Exit handlers run before MirelFlushAll, so output they write is flushed too.
EXPORT void _cexit(void) {
  RunExitHandlers();
  MirelFlushAll();
}
EXPORT void exit(int code) {
  _cexit();
  ExitProcess((u32)code);
}
// Ends the process with no exit handlers and no flushing.
EXPORT void _exit(int code) { ExitProcess((u32)code); }

EXPORT int raise(int sig) {
  u32 handler = MirelRaiseSignal(sig);
  // Handler values 0 and 1 call nothing; only a larger value is called, as a guest function, with
  // the signal number. raise returns 0 in every case.
  if (handler > 1) ((void (*)(int))handler)(sig);
  return 0;
}

static void Swap(char* a, char* b, size_t size) {
  // Words are swapped only when size and both addresses are multiples of 4; otherwise the loop
  // below goes byte by byte.
  if (((size | (size_t)a | (size_t)b) & 3) == 0) {
    for (u32 *x = (u32*)a, *y = (u32*)b, n = size / 4; n--; ++x, ++y) {
      u32 t = *x;
      *x = *y;
      *y = t;
    }
    return;
  }
  while (size--) {
    char t = *a;
    *a++ = *b;
    *b++ = t;
  }
}

// Quicksort on a median of three, recursing into the smaller side only (depth log n), with
// insertion sort for short runs.
EXPORT void qsort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*)) {
  char* a = (char*)base;
  // Each pass partitions once; a run of 12 items or fewer is left to the insertion sort below.
  while (count > 12) {
    char *mid = a + count / 2 * size, *last = a + (count - 1) * size;
    // After these compares a, mid and last hold the smallest, the middle and the largest of the
    // three items.
    if (compare(mid, a) < 0) Swap(mid, a, size);
    if (compare(last, mid) < 0) {
      Swap(last, mid, size);
      if (compare(mid, a) < 0) Swap(mid, a, size);
    }
    Swap(a, mid, size);  // the pivot waits in front; the last item is no smaller
    // i and j start one step outside the range; the pivot in front (which compares 0 against
    // itself) stops j, and the last item stops i, so neither scan leaves the array.
    char *i = a, *j = a + count * size;
    for (;;) {
      do i += size;
      while (compare(i, a) < 0);
      do j -= size;
      while (compare(j, a) > 0);
      // Once the scans cross, items before j compare no greater than the pivot and items after it
      // no smaller.
      if (i >= j) break;
      Swap(i, j, size);
    }
    // The pivot moves to j, its final place.
    Swap(a, j, size);
    size_t left = (size_t)(j - a) / size, right = count - left - 1;
    // Example: count 20 with j at index 6 gives left 6 and right 13; the 6 items are sorted by
    // recursion and the loop carries on with the 13 after j.
    if (left < right) {
      qsort(a, left, size, compare);
      a = j + size;
      count = right;
    } else {
      qsort(j + size, right, size, compare);
      count = left;
    }
  }
  // Insertion sort finishes what is left (at most 12 items), moving each item left while its
  // neighbour compares greater.
  for (size_t i = 1; i < count; ++i)
    for (size_t j = i; j > 0 && compare(a + (j - 1) * size, a + j * size) > 0; --j)
      Swap(a + (j - 1) * size, a + j * size, size);
}

EXPORT void* bsearch(const void* key, const void* base, size_t count, size_t size,
                     int (*compare)(const void*, const void*)) {
  // Searches [low, high); mid is low plus half the span, so low + high is never formed and cannot
  // overflow. When several items compare equal, whichever is hit first is returned.
  size_t low = 0, high = count;
  while (low < high) {
    size_t mid = low + (high - low) / 2;
    const char* item = (const char*)base + mid * size;
    int c = compare(key, item);
    if (c == 0) return (void*)item;
    if (c < 0) high = mid;
    else low = mid + 1;
  }
  return 0;
}

// The string instructions are the processor's fastest copy and fill for all but small sizes.
EXPORT void* memcpy(void* to, const void* from, size_t n) {
  // Below 64 bytes a plain byte loop; otherwise rep movsb copies forward with EDI, ESI and ECX
  // bound to destination, source and count.
  if (n < 64) {
    char* d = (char*)to;
    const char* s = (const char*)from;
    while (n--) *d++ = *s++;
    return to;
  }
  void *d = to, *s = (void*)from;
  __asm__ volatile("rep movsb" : "+D"(d), "+S"(s), "+c"(n) : : "memory");
  return to;
}

EXPORT void* memmove(void* to, const void* from, size_t n) {
  char* d = (char*)to;
  const char* s = (const char*)from;
  // A forward copy is used when the destination starts before the source or past its end;
  // otherwise the ranges overlap with the destination ahead, so bytes are copied from the last one
  // down.
  if (d < s || d >= s + n) {
    memcpy(d, s, n);
  } else {
    while (n--) d[n] = s[n];
  }
  return to;
}

EXPORT void* memset(void* to, int c, size_t n) {
  void* d = to;
  // rep stosb stores the low byte of c, held in AL, n times.
  __asm__ volatile("rep stosb" : "+D"(d), "+c"(n) : "a"(c) : "memory");
  return to;
}

EXPORT int memcmp(const void* a, const void* b, size_t n) {
  const unsigned char *x = (const unsigned char*)a, *y = (const unsigned char*)b;
  // Returns the difference of the first unequal bytes taken as unsigned; 0 when n is 0.
  for (; n--; ++x, ++y)
    if (*x != *y) return *x - *y;
  return 0;
}

EXPORT void* memchr(const void* p, int c, size_t n) {
  const unsigned char* s = (const unsigned char*)p;
  for (; n--; ++s)
    if (*s == (unsigned char)c) return (void*)s;
  return 0;
}

// Four bytes at a time once aligned: an aligned word never crosses into a page it may not read.
EXPORT size_t strlen(const char* s) {
  const char* e = s;
  // Bytes before the first 4-aligned address are tested one by one.
  for (; (size_t)e & 3; ++e)
    if (!*e) return (size_t)(e - s);
  const u32* w = (const u32*)e;
  while (!((*w - 0x01010101u) & ~*w & 0x80808080u)) ++w;
  // The final scan finds which byte of the stopping word is the terminator.
  for (e = (const char*)w; *e; ++e) {
  }
  return (size_t)(e - s);
}

EXPORT size_t wcslen(const unsigned short* s) {
  const unsigned short* e = s;
  while (*e) ++e;
  return (size_t)(e - s);
}

EXPORT char* strcpy(char* to, const char* from) {
  char* d = to;
  while ((*d++ = *from++)) {
  }
  return to;
}

EXPORT char* strncpy(char* to, const char* from, size_t n) {
  size_t i = 0;
  // Copies up to n bytes and pads the rest with zeros; when from holds n or more characters, to
  // gets no terminator.
  for (; i < n && from[i]; ++i) to[i] = from[i];
  for (; i < n; ++i) to[i] = 0;
  return to;
}

EXPORT char* strcat(char* to, const char* from) {
  strcpy(to + strlen(to), from);
  return to;
}

EXPORT char* strncat(char* to, const char* from, size_t n) {
  // Appends at most n characters and always adds a terminator, so to needs room for strlen(to) + n
  // + 1 bytes.
  char* d = to + strlen(to);
  while (n-- && *from) *d++ = *from++;
  *d = 0;
  return to;
}

EXPORT int strcmp(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  // Bytes compare as unsigned, so a byte of 0x80 or above sorts after ASCII.
  return (unsigned char)*a - (unsigned char)*b;
}

EXPORT int strncmp(const char* a, const char* b, size_t n) {
  for (; n; --n, ++a, ++b) {
    if (*a != *b) return (unsigned char)*a - (unsigned char)*b;
    // A shared terminator ends the compare as equal before n runs out.
    if (!*a) return 0;
  }
  return 0;
}

EXPORT char* strchr(const char* s, int c) {
  char ch = (char)c;
  for (; (size_t)s & 3; ++s) {
    if (*s == ch) return (char*)s;
    if (!*s) return 0;
  }
  // Whole words while none holds the end or the character.
  u32 pattern = (unsigned char)ch * 0x01010101u;
  const u32* w = (const u32*)s;
  for (;; ++w) {
    // XOR with the character repeated in every byte turns matching bytes into zeros, so the
    // zero-byte test from strlen finds the end in x or the character in y; for 'a' the pattern is
    // 0x61616161.
    u32 x = *w, y = x ^ pattern;
    if (((x - 0x01010101u) & ~x & 0x80808080u) || ((y - 0x01010101u) & ~y & 0x80808080u)) break;
  }
  // The character is tested before the end, so a c of 0 returns the terminator's address.
  for (s = (const char*)w;; ++s) {
    if (*s == ch) return (char*)s;
    if (!*s) return 0;
  }
}

EXPORT char* strrchr(const char* s, int c) {
  const char* found = 0;
  for (;; ++s) {
    // The match test comes before the end test, so a c of 0 returns the terminator; otherwise the
    // last match, or null when there is none.
    if (*s == (char)c) found = s;
    if (!*s) return (char*)found;
  }
}

EXPORT char* strstr(const char* s, const char* t) {
  size_t n = strlen(t);
  if (n == 0) return (char*)s;
  // strchr jumps to each occurrence of t's first character, and strncmp then checks the whole of t
  // there.
  for (; (s = strchr(s, *t)) != 0; ++s)
    if (strncmp(s, t, n) == 0) return (char*)s;
  return 0;
}

EXPORT int isdigit(int c) { return c >= '0' && c <= '9'; }
// '\t' through '\r' covers tab, newline, vertical tab, form feed and carriage return.
EXPORT int isspace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
EXPORT int isupper(int c) { return c >= 'A' && c <= 'Z'; }
EXPORT int islower(int c) { return c >= 'a' && c <= 'z'; }
EXPORT int isalpha(int c) { return isupper(c) || islower(c); }
EXPORT int isalnum(int c) { return isalpha(c) || isdigit(c); }
EXPORT int isxdigit(int c) { return isdigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
EXPORT int isprint(int c) { return c >= 0x20 && c < 0x7F; }
EXPORT int ispunct(int c) { return isprint(c) && !isalnum(c) && c != ' '; }
// ASCII upper and lower case letters differ by 32.
EXPORT int toupper(int c) { return islower(c) ? c - 32 : c; }
EXPORT int tolower(int c) { return isupper(c) ? c + 32 : c; }

EXPORT long strtol(const char* s, char** end, int base) {
  const char* p = s;
  while (isspace(*p)) ++p;
  int negative = 0;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  // A 0x prefix is skipped only when a hex digit follows, so "0x" alone reads as 0 with end at the
  // x. Base 0 becomes 8 after a leading 0 and 10 otherwise.
  if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && isxdigit(p[2]))
    p += 2, base = 16;
  else if (base == 0)
    base = *p == '0' ? 8 : 10;
  unsigned long value = 0;
  const char* first = p;
  for (;; ++p) {
    // Letters count from 10 up and anything else is 99, so the first character not valid in the
    // base ends the digits. Example: "  -0x1A" with base 0 reads 1 and 10 in base 16, giving 26,
    // returned as -26.
    int d = isdigit(*p) ? *p - '0' : isalpha(*p) ? tolower(*p) - 'a' + 10 : 99;
    if (d >= base) break;
    value = value * (unsigned long)base + (unsigned long)d;
  }
  // With no digits at all, end points back at s, not past the skipped spaces or sign.
  if (end) *end = (char*)(p == first ? s : p);
  return negative ? -(long)value : (long)value;
}

EXPORT unsigned long strtoul(const char* s, char** end, int base) {
  // The same parse, its result reinterpreted as unsigned.
  return (unsigned long)strtol(s, end, base);
}

EXPORT int atoi(const char* s) { return (int)strtol(s, 0, 10); }
EXPORT long atol(const char* s) { return strtol(s, 0, 10); }
EXPORT int abs(int v) { return v < 0 ? -v : v; }
EXPORT long labs(long v) { return v < 0 ? -v : v; }

EXPORT double strtod(const char* s, char** end) {
  double result;
  // The parse itself is done by the host through MirelStrtod.
  MirelStrtod(s, end, &result);
  return result;
}

EXPORT double atof(const char* s) { return strtod(s, 0); }

EXPORT double fabs(double x) { return x < 0 ? -x : x; }

// Doubles this large (or NaN) are whole numbers already.
static int Whole(double x) { return !(x > -4503599627370496.0 && x < 4503599627370496.0); }

EXPORT double floor(double x) {
  if (Whole(x)) return x;
  // Conversion to long long truncates toward zero: -2.5 becomes -2, above x, so floor gives -3;
  // 2.5 becomes 2 and stays.
  double r = (double)(long long)x;
  return r > x ? r - 1 : r;
}

EXPORT double ceil(double x) {
  if (Whole(x)) return x;
  // 2.5 truncates to 2, below x, so ceil gives 3; -2.5 gives -2 unchanged.
  double r = (double)(long long)x;
  return r < x ? r + 1 : r;
}

EXPORT char* strtok(char* s, const char* delimiters) {
  // next holds where the previous call stopped, one value for every caller; a null s resumes
  // there, and next is null once the string is used up.
  static char* next;
  if (!s) s = next;
  if (!s) return 0;
  while (*s && strchr(delimiters, *s)) ++s;
  if (!*s) {
    next = 0;
    return 0;
  }
  char* token = s;
  while (*s && !strchr(delimiters, *s)) ++s;
  // The delimiter after the token is overwritten with 0 and the next call starts past it; a token
  // that ends the string leaves next null.
  next = *s ? s + 1 : 0;
  *s = 0;
  return token;
}

void* malloc(size_t size);

EXPORT char* _strdup(const char* s) {
  // Null when malloc fails.
  char* copy = (char*)malloc(strlen(s) + 1);
  return copy ? strcpy(copy, s) : 0;
}

EXPORT char* strdup(const char* s) { return _strdup(s); }

// ---- math: the host's libm, one call each

static double Math1(u32 op, double x) {
  // The unused second input is zero; out[1] carries the second result that only frexp and modf
  // read.
  double in[2] = {x, 0}, out[2];
  MirelMath(op, in, out);
  return out[0];
}

static double Math2(u32 op, double x, double y) {
  double in[2] = {x, y}, out[2];
  MirelMath(op, in, out);
  return out[0];
}

EXPORT double sqrt(double x) { return Math1(kMathSqrt, x); }
EXPORT double sin(double x) { return Math1(kMathSin, x); }
EXPORT double cos(double x) { return Math1(kMathCos, x); }
EXPORT double tan(double x) { return Math1(kMathTan, x); }
EXPORT double asin(double x) { return Math1(kMathAsin, x); }
EXPORT double acos(double x) { return Math1(kMathAcos, x); }
EXPORT double atan(double x) { return Math1(kMathAtan, x); }
// Arguments keep the C order, y first.
EXPORT double atan2(double y, double x) { return Math2(kMathAtan2, y, x); }
EXPORT double sinh(double x) { return Math1(kMathSinh, x); }
EXPORT double cosh(double x) { return Math1(kMathCosh, x); }
EXPORT double tanh(double x) { return Math1(kMathTanh, x); }
EXPORT double exp(double x) { return Math1(kMathExp, x); }
EXPORT double log(double x) { return Math1(kMathLog, x); }
EXPORT double log10(double x) { return Math1(kMathLog10, x); }
EXPORT double pow(double x, double y) { return Math2(kMathPow, x, y); }
EXPORT double fmod(double x, double y) { return Math2(kMathFmod, x, y); }
EXPORT double _hypot(double x, double y) { return Math2(kMathHypot, x, y); }
// The exponent travels as a double in in[1].
EXPORT double ldexp(double x, int e) { return Math2(kMathLdexp, x, (double)e); }

EXPORT double frexp(double x, int* e) {
  double in[2] = {x, 0}, out[2];
  // The mantissa comes back in out[0] and the exponent, as a double, in out[1].
  MirelMath(kMathFrexp, in, out);
  *e = (int)out[1];
  return out[0];
}

EXPORT double modf(double x, double* whole) {
  double in[2] = {x, 0}, out[2];
  // The fraction comes back in out[0] and the whole part in out[1].
  MirelMath(kMathModf, in, out);
  *whole = out[1];
  return out[0];
}

// ---- time: 32- and 64-bit variants over three host calls

struct tm;
void MirelTime(long long* now);
struct tm* MirelBreakTime(const long long* t, int local);
void MirelMakeTime(struct tm* tm, long long* result, int utc);
char* asctime(const struct tm* tm);

EXPORT long long _time64(long long* out) {
  long long now;
  MirelTime(&now);
  if (out) *out = now;
  return now;
}

EXPORT long _time32(long* out) {
  // The 64-bit time is narrowed to long.
  long now = (long)_time64(0);
  if (out) *out = now;
  return now;
}

EXPORT long time(long* out) { return _time32(out); }

EXPORT struct tm* _localtime64(const long long* t) { return MirelBreakTime(t, 1); }
EXPORT struct tm* _gmtime64(const long long* t) { return MirelBreakTime(t, 0); }

EXPORT struct tm* _localtime32(const long* t) {
  // Widened to 64 bits so both widths share MirelBreakTime; local 1 asks for local time, 0 for
  // UTC.
  long long wide = *t;
  return MirelBreakTime(&wide, 1);
}

EXPORT struct tm* _gmtime32(const long* t) {
  long long wide = *t;
  return MirelBreakTime(&wide, 0);
}

EXPORT struct tm* localtime(const long* t) { return _localtime32(t); }
EXPORT struct tm* gmtime(const long* t) { return _gmtime32(t); }

EXPORT long long _mktime64(struct tm* tm) {
  long long t;
  MirelMakeTime(tm, &t, 0);
  return t;
}

EXPORT long long _mkgmtime64(struct tm* tm) {
  long long t;
  MirelMakeTime(tm, &t, 1);
  return t;
}

EXPORT long _mktime32(struct tm* tm) {
  long long t = _mktime64(tm);
  // A result above 0x7FFFFFFF does not fit a 32-bit long and becomes -1.
  return t > 0x7FFFFFFF ? -1 : (long)t;
}

EXPORT long mktime(struct tm* tm) { return _mktime32(tm); }
EXPORT long _mkgmtime32(struct tm* tm) { return (long)_mkgmtime64(tm); }

EXPORT double _difftime64(long long later, long long earlier) { return (double)(later - earlier); }
// Each value is converted to double before subtracting, so the difference cannot overflow long.
EXPORT double _difftime32(long later, long earlier) { return (double)later - (double)earlier; }
EXPORT double difftime(long later, long earlier) { return _difftime32(later, earlier); }

EXPORT char* _ctime64(const long long* t) {
  struct tm* tm = _localtime64(t);
  // A null tm from MirelBreakTime gives a null result instead of a call to asctime.
  return tm ? asctime(tm) : 0;
}

EXPORT char* _ctime32(const long* t) {
  struct tm* tm = _localtime32(t);
  return tm ? asctime(tm) : 0;
}

EXPORT char* ctime(const long* t) { return _ctime32(t); }

// ---- strings and characters (the "C" locale)

EXPORT int iscntrl(int c) { return (c >= 0 && c < 0x20) || c == 0x7F; }
EXPORT int isgraph(int c) { return c > 0x20 && c < 0x7F; }
EXPORT int __isascii(int c) { return (unsigned)c < 0x80; }
EXPORT int __toascii(int c) { return c & 0x7F; }
// These two shift by 32 with no test of c, unlike tolower and toupper.
EXPORT int _tolower(int c) { return c + 32; }
EXPORT int _toupper(int c) { return c - 32; }

// Collation is plain byte order, as in the "C" locale.
EXPORT int strcoll(const char* a, const char* b) { return strcmp(a, b); }

EXPORT size_t strspn(const char* s, const char* accept) {
  size_t n = 0;
  while (s[n] && strchr(accept, s[n])) ++n;
  return n;
}

EXPORT size_t strcspn(const char* s, const char* reject) {
  size_t n = 0;
  while (s[n] && !strchr(reject, s[n])) ++n;
  return n;
}

EXPORT char* strpbrk(const char* s, const char* accept) {
  s += strcspn(s, accept);
  // Null when no character of accept occurs in s.
  return *s ? (char*)s : 0;
}

EXPORT int _strnicmp(const char* a, const char* b, size_t n) {
  for (; n; --n, ++a, ++b) {
    // Both bytes are lowered before the compare, so the result orders the lowercase forms.
    int x = tolower((unsigned char)*a), y = tolower((unsigned char)*b);
    if (x != y) return x - y;
    if (!x) return 0;
  }
  return 0;
}

// (size_t)-1 as n leaves only the terminator to end the compare.
EXPORT int _stricmp(const char* a, const char* b) { return _strnicmp(a, b, (size_t)-1); }
EXPORT int _strcmpi(const char* a, const char* b) { return _stricmp(a, b); }

EXPORT int _memicmp(const void* a, const void* b, size_t n) {
  const unsigned char *x = (const unsigned char*)a, *y = (const unsigned char*)b;
  for (; n--; ++x, ++y) {
    int d = tolower(*x) - tolower(*y);
    if (d) return d;
  }
  return 0;
}

EXPORT char* _strlwr(char* s) {
  for (char* p = s; *p; ++p) *p = (char)tolower((unsigned char)*p);
  return s;
}

EXPORT char* _strupr(char* s) {
  for (char* p = s; *p; ++p) *p = (char)toupper((unsigned char)*p);
  return s;
}

EXPORT char* _strrev(char* s) {
  // i and j - 1 close in from both ends; for "abc" a and c swap once and the middle b stays.
  for (size_t i = 0, j = strlen(s); j > i + 1; ++i, --j) Swap(s + i, s + j - 1, 1);
  return s;
}

// ---- longjmp's unwinding (msvcrt_jump.S): every handler registered after the target hears
// that its frame goes away, then leaves the chain.

typedef struct Registration {
  struct Registration* next;
  u32 handler;
} Registration;

// Calls each handler from fs:0 down to, but not including, target with an unwinding record and a
// zeroed context, and stops at target or at the chain's end 0xFFFFFFFF.
void MirelUnwindTo(Registration* target) {
  u32 record[20] = {0xC0000027, 2};  // STATUS_UNWIND, EXCEPTION_UNWINDING
  u32 context[179] = {0};
  Registration* r;
  __asm__ volatile("movl %%fs:0, %0" : "=r"(r));
  while (r != target && (u32)r != 0xFFFFFFFF) {
    ((u32(*)(void*, void*, void*, void*))r->handler)(record, r, context, 0);
    r = r->next;
    // fs:0 moves past each handler after it was called, so the chain never again holds a frame
    // that was told it goes away.
    __asm__ volatile("movl %0, %%fs:0" : : "r"(r) : "memory");
  }
}

// ---- 64-bit positions

void MirelSeek64(u32 file, const long long* offset, int whence, long long* result, int isStream);

EXPORT long long _lseeki64(int fd, long long offset, int whence) {
  long long result;
  MirelSeek64((u32)fd, &offset, whence, &result, 0);
  return result;
}

EXPORT long long _telli64(int fd) {
  long long offset = 0, result;
  // The position is asked for with offset 0 and whence -1.
  MirelSeek64((u32)fd, &offset, -1, &result, 0);
  return result;
}

EXPORT int _fseeki64(void* file, long long offset, int whence) {
  long long result;
  MirelSeek64((u32)file, &offset, whence, &result, 1);
  // Any negative result becomes -1, anything else 0.
  return result < 0 ? -1 : 0;
}

EXPORT long long _ftelli64(void* file) {
  long long offset = 0, result;
  MirelSeek64((u32)file, &offset, -1, &result, 1);
  return result;
}

// ---- wide and multibyte characters: Latin-1, as MultiByteToWideChar takes them

EXPORT size_t wcstombs(char* to, const unsigned short* from, size_t n) {
  size_t i = 0;
  for (; from[i]; ++i) {
    // With a buffer, conversion stops after n characters and leaves them unterminated; with a null
    // to it only counts.
    if (to && i >= n) return i;
    // Characters above 0xFF have no Latin-1 byte and become '?'.
    if (to) to[i] = from[i] < 0x100 ? (char)from[i] : '?';
  }
  if (to && i < n) to[i] = 0;
  return i;
}

EXPORT size_t mbstowcs(unsigned short* to, const char* from, size_t n) {
  size_t i = 0;
  for (; from[i]; ++i) {
    if (to && i >= n) return i;
    // Each byte widens unchanged, Latin-1 being the first 256 code points.
    if (to) to[i] = (unsigned char)from[i];
  }
  if (to && i < n) to[i] = 0;
  return i;
}

// ---- threads: CreateThread under msvcrt's names

u32 __stdcall CreateThread(void* security, u32 stack, void* start, void* parameter, u32 flags,
                           u32* id) __asm__("_CreateThread");

EXPORT u32 _beginthreadex(void* security, u32 stack, void* start, void* parameter, u32 flags,
                          u32* id) {
  return CreateThread(security, stack, start, parameter, flags, id);
}

EXPORT u32 _beginthread(void* start, u32 stack, void* parameter) {
  u32 handle = CreateThread(0, stack, start, parameter, 0, 0);
  // A failed CreateThread (0) becomes (u32)-1.
  return handle ? handle : (u32)-1;
}

EXPORT void _endthreadex(u32 code) { ExitThread(code); }
EXPORT void _endthread(void) { ExitThread(0); }

// Answers 1 for every reason, so attaching this DLL never fails.
u32 __stdcall DllEntry(u32 module, u32 reason, u32 reserved) {
  (void)module, (void)reason, (void)reserved;
  return 1;
}
