// msvcrt.dll of the emulator, the part that runs as guest code: everything that calls back
// into the program (_initterm, exit handlers, qsort, bsearch, signals) and the small string
// and math functions that are faster here than through the host.
typedef unsigned int size_t;
typedef unsigned int u32;

#define EXPORT __declspec(dllexport)

u32 MirelNextAtExit(void);
u32 MirelRaiseSignal(int sig);
void MirelStrtod(const char* s, char** end, double* result);
void __stdcall ExitProcess(u32 code) __asm__("_ExitProcess") __attribute__((noreturn));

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

EXPORT FILE _iob[3] = {{0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 2, 0, 0, 0}};
EXPORT char** __initenv = 0;
EXPORT char** _environ = 0;
EXPORT int __mb_cur_max = 1;
EXPORT int _fmode = 0;
EXPORT int _commode = 0;

EXPORT void _initterm(void (**begin)(void), void (**end)(void)) {
  for (; begin < end; ++begin)
    if (*begin) (*begin)();
}

EXPORT int _initterm_e(int (**begin)(void), int (**end)(void)) {
  for (; begin < end; ++begin)
    if (*begin) {
      int r = (*begin)();
      if (r) return r;
    }
  return 0;
}

static void RunExitHandlers(void) {
  u32 handler;
  while ((handler = MirelNextAtExit())) ((void (*)(void))handler)();
}

EXPORT void _cexit(void) { RunExitHandlers(); }
EXPORT void exit(int code) {
  RunExitHandlers();
  ExitProcess((u32)code);
}
EXPORT void _exit(int code) { ExitProcess((u32)code); }

EXPORT int raise(int sig) {
  u32 handler = MirelRaiseSignal(sig);
  if (handler > 1) ((void (*)(int))handler)(sig);
  return 0;
}

static void Swap(char* a, char* b, size_t size) {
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
  while (count > 12) {
    char *mid = a + count / 2 * size, *last = a + (count - 1) * size;
    if (compare(mid, a) < 0) Swap(mid, a, size);
    if (compare(last, mid) < 0) {
      Swap(last, mid, size);
      if (compare(mid, a) < 0) Swap(mid, a, size);
    }
    Swap(a, mid, size);  // the pivot waits in front; the last item is no smaller
    char *i = a, *j = a + count * size;
    for (;;) {
      do i += size;
      while (compare(i, a) < 0);
      do j -= size;
      while (compare(j, a) > 0);
      if (i >= j) break;
      Swap(i, j, size);
    }
    Swap(a, j, size);
    size_t left = (size_t)(j - a) / size, right = count - left - 1;
    if (left < right) {
      qsort(a, left, size, compare);
      a = j + size;
      count = right;
    } else {
      qsort(j + size, right, size, compare);
      count = left;
    }
  }
  for (size_t i = 1; i < count; ++i)
    for (size_t j = i; j > 0 && compare(a + (j - 1) * size, a + j * size) > 0; --j)
      Swap(a + (j - 1) * size, a + j * size, size);
}

EXPORT void* bsearch(const void* key, const void* base, size_t count, size_t size,
                     int (*compare)(const void*, const void*)) {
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
  if (d < s || d >= s + n) {
    memcpy(d, s, n);
  } else {
    while (n--) d[n] = s[n];
  }
  return to;
}

EXPORT void* memset(void* to, int c, size_t n) {
  void* d = to;
  __asm__ volatile("rep stosb" : "+D"(d), "+c"(n) : "a"(c) : "memory");
  return to;
}

EXPORT int memcmp(const void* a, const void* b, size_t n) {
  const unsigned char *x = (const unsigned char*)a, *y = (const unsigned char*)b;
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
  for (; (size_t)e & 3; ++e)
    if (!*e) return (size_t)(e - s);
  const u32* w = (const u32*)e;
  while (!((*w - 0x01010101u) & ~*w & 0x80808080u)) ++w;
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
  for (; i < n && from[i]; ++i) to[i] = from[i];
  for (; i < n; ++i) to[i] = 0;
  return to;
}

EXPORT char* strcat(char* to, const char* from) {
  strcpy(to + strlen(to), from);
  return to;
}

EXPORT char* strncat(char* to, const char* from, size_t n) {
  char* d = to + strlen(to);
  while (n-- && *from) *d++ = *from++;
  *d = 0;
  return to;
}

EXPORT int strcmp(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return (unsigned char)*a - (unsigned char)*b;
}

EXPORT int strncmp(const char* a, const char* b, size_t n) {
  for (; n; --n, ++a, ++b) {
    if (*a != *b) return (unsigned char)*a - (unsigned char)*b;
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
    u32 x = *w, y = x ^ pattern;
    if (((x - 0x01010101u) & ~x & 0x80808080u) || ((y - 0x01010101u) & ~y & 0x80808080u)) break;
  }
  for (s = (const char*)w;; ++s) {
    if (*s == ch) return (char*)s;
    if (!*s) return 0;
  }
}

EXPORT char* strrchr(const char* s, int c) {
  const char* found = 0;
  for (;; ++s) {
    if (*s == (char)c) found = s;
    if (!*s) return (char*)found;
  }
}

EXPORT char* strstr(const char* s, const char* t) {
  size_t n = strlen(t);
  if (n == 0) return (char*)s;
  for (; (s = strchr(s, *t)) != 0; ++s)
    if (strncmp(s, t, n) == 0) return (char*)s;
  return 0;
}

EXPORT int isdigit(int c) { return c >= '0' && c <= '9'; }
EXPORT int isspace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
EXPORT int isupper(int c) { return c >= 'A' && c <= 'Z'; }
EXPORT int islower(int c) { return c >= 'a' && c <= 'z'; }
EXPORT int isalpha(int c) { return isupper(c) || islower(c); }
EXPORT int isalnum(int c) { return isalpha(c) || isdigit(c); }
EXPORT int isxdigit(int c) { return isdigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
EXPORT int isprint(int c) { return c >= 0x20 && c < 0x7F; }
EXPORT int ispunct(int c) { return isprint(c) && !isalnum(c) && c != ' '; }
EXPORT int toupper(int c) { return islower(c) ? c - 32 : c; }
EXPORT int tolower(int c) { return isupper(c) ? c + 32 : c; }

EXPORT long strtol(const char* s, char** end, int base) {
  const char* p = s;
  while (isspace(*p)) ++p;
  int negative = 0;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && isxdigit(p[2]))
    p += 2, base = 16;
  else if (base == 0)
    base = *p == '0' ? 8 : 10;
  unsigned long value = 0;
  const char* first = p;
  for (;; ++p) {
    int d = isdigit(*p) ? *p - '0' : isalpha(*p) ? tolower(*p) - 'a' + 10 : 99;
    if (d >= base) break;
    value = value * (unsigned long)base + (unsigned long)d;
  }
  if (end) *end = (char*)(p == first ? s : p);
  return negative ? -(long)value : (long)value;
}

EXPORT unsigned long strtoul(const char* s, char** end, int base) {
  return (unsigned long)strtol(s, end, base);
}

EXPORT int atoi(const char* s) { return (int)strtol(s, 0, 10); }
EXPORT long atol(const char* s) { return strtol(s, 0, 10); }
EXPORT int abs(int v) { return v < 0 ? -v : v; }
EXPORT long labs(long v) { return v < 0 ? -v : v; }

EXPORT double strtod(const char* s, char** end) {
  double result;
  MirelStrtod(s, end, &result);
  return result;
}

EXPORT double atof(const char* s) { return strtod(s, 0); }

EXPORT double sqrt(double x) {
  __asm__("fsqrt" : "+t"(x));
  return x;
}

EXPORT double fabs(double x) { return x < 0 ? -x : x; }

// Doubles this large (or NaN) are whole numbers already.
static int Whole(double x) { return !(x > -4503599627370496.0 && x < 4503599627370496.0); }

EXPORT double floor(double x) {
  if (Whole(x)) return x;
  double r = (double)(long long)x;
  return r > x ? r - 1 : r;
}

EXPORT double ceil(double x) {
  if (Whole(x)) return x;
  double r = (double)(long long)x;
  return r < x ? r + 1 : r;
}

EXPORT double sin(double x) {
  __asm__("fsin" : "+t"(x));
  return x;
}

EXPORT double cos(double x) {
  __asm__("fcos" : "+t"(x));
  return x;
}

EXPORT char* strtok(char* s, const char* delimiters) {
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
  next = *s ? s + 1 : 0;
  *s = 0;
  return token;
}

void* malloc(size_t size);

EXPORT char* _strdup(const char* s) {
  char* copy = (char*)malloc(strlen(s) + 1);
  return copy ? strcpy(copy, s) : 0;
}

EXPORT char* strdup(const char* s) { return _strdup(s); }

EXPORT double log(double x) {
  double r;
  __asm__("fldln2\n\tfxch\n\tfyl2x" : "=t"(r) : "0"(x));
  return r;
}

EXPORT double log10(double x) {
  double r;
  __asm__("fldlg2\n\tfxch\n\tfyl2x" : "=t"(r) : "0"(x));
  return r;
}

// e^x = 2^k * e^r with |r| <= ln2/2; e^r from its series, 2^k put into the exponent.
EXPORT double exp(double x) {
  const double ln2 = 0.69314718055994530942;
  if (x != x) return x;
  if (x > 709.8) return 1.0 / 0.0;
  if (x < -745.2) return 0.0;
  long long k = (long long)(x / ln2 + (x < 0 ? -0.5 : 0.5));
  double r = x - (double)k * ln2, term = 1.0, sum = 1.0;
  for (int n = 1; n < 25; ++n) {
    term *= r / n;
    sum += term;
  }
  for (; k > 0; --k) sum *= 2.0;
  for (; k < 0; ++k) sum *= 0.5;
  return sum;
}

EXPORT double pow(double x, double y) {
  if (y == 0) return 1.0;
  if (x == 0) return y > 0 ? 0.0 : 1.0 / 0.0;
  if (x > 0) return exp(y * log(x));
  if (y != (double)(long long)y) return 0.0 / 0.0;
  double r = exp(y * log(-x));
  return ((long long)y & 1) ? -r : r;
}

EXPORT double atan(double x) {
  double r;
  __asm__("fld1\n\tfpatan" : "=t"(r) : "0"(x));
  return r;
}

EXPORT double atan2(double y, double x) {
  double r;
  __asm__("fpatan" : "=t"(r) : "0"(x), "u"(y) : "st(1)");
  return r;
}

EXPORT double tan(double x) {
  double r;
  __asm__("fptan\n\tfstp %%st(0)" : "=t"(r) : "0"(x));
  return r;
}

EXPORT double fmod(double x, double y) {
  if (y == 0) return 0.0 / 0.0;
  double q = x / y;
  q = q < 0 ? ceil(q) : floor(q);
  return x - q * y;
}

u32 __stdcall DllEntry(u32 module, u32 reason, u32 reserved) {
  (void)module, (void)reason, (void)reserved;
  return 1;
}
