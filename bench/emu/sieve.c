/* A sieve of Eratosthenes up to n, several passes. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
/* Counts the primes up to n (the first argument, else twenty million) by crossing out multiples in
   an n + 1 byte table, five passes over; the last count is printed. */
int main(int argc, char** argv) {
  long n = argc > 1 ? atol(argv[1]) : 20000000L;
  char* composite = malloc(n + 1);
  long count = 0;
  for (int pass = 0; pass < 5; ++pass) {
    memset(composite, 0, n + 1);
    count = 0;
    for (long i = 2; i <= n; ++i) {
      if (composite[i]) continue;
      ++count;
      for (long k = i * 2; k <= n; k += i) composite[k] = 1;
    }
  }
  printf("%ld primes up to %ld\n", count, n);
  free(composite);
  return 0;
}
