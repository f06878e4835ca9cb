/* String building: numbers written out in words, appended to a growing text, then searched
   and reversed word by word. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
/* Spells each number below n as digit words, least significant first and joined by hyphens, and
   appends them space-separated to one growing buffer; it then counts "nine-nine" matches, reverses
   every word in place and prints the length, the count and a multiply-by-33 hash. */
static const char* digits[] = {"zero", "one", "two", "three", "four",
                               "five", "six", "seven", "eight", "nine"};
static char* text;
static size_t length, capacity;
static void Append(const char* s) {
  size_t n = strlen(s);
  /* The buffer doubles, starting at 4096 bytes, whenever the word and its terminator would not
     fit. */
  if (length + n + 1 > capacity) {
    capacity = capacity ? capacity * 2 : 4096;
    text = realloc(text, capacity);
  }
  memcpy(text + length, s, n + 1);
  length += n;
}
int main(int argc, char** argv) {
  long n = argc > 1 ? atol(argv[1]) : 3000000L;
  for (long i = 0; i < n; ++i) {
    char word[64] = "";
    long v = i;
    do {
      strcat(word, digits[v % 10]);
      strcat(word, "-");
      v /= 10;
    } while (v);
    /* The trailing hyphen becomes the separating space, so 12 turns into "two-one ". */
    word[strlen(word) - 1] = ' ';
    Append(word);
  }
  long nines = 0;
  for (const char* p = text; (p = strstr(p, "nine-nine")) != NULL; p += 9) ++nines;
  for (char *start = text, *end; *start; start = end + 1) {
    end = strchr(start, ' ');
    for (char *a = start, *b = end - 1; a < b; ++a, --b) {
      char c = *a;
      *a = *b;
      *b = c;
    }
  }
  unsigned hash = 0;
  for (size_t i = 0; i < length; ++i) hash = hash * 33u + (unsigned char)text[i];
  printf("%lu bytes, %ld nine-nines, hash %u\n", (unsigned long)length, nines, hash);
  free(text);
  return 0;
}
