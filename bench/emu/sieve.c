/* Compute-bound benchmark: a sieve of Eratosthenes, 300 passes over 8192 numbers. */
#include <stdio.h>
#include <string.h>
static char flags[8192 + 1];
int main(void) {
  int count = 0;
  for (int iter = 0; iter < 300; ++iter) {
    count = 0;
    memset(flags, 1, sizeof flags);
    for (int i = 2; i <= 8192; ++i)
      if (flags[i]) {
        for (int k = i + i; k <= 8192; k += i) flags[k] = 0;
        ++count;
      }
  }
  printf("%d primes\n", count);
  return 0;
}
