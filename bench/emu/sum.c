/* A summing loop: n iterations of integer arithmetic with a carried dependency. */
#include <stdio.h>
#include <stdlib.h>
int main(int argc, char** argv) {
  long n = argc > 1 ? atol(argv[1]) : 400000000L;
  unsigned sum = 0;
  for (long i = 0; i < n; ++i) sum = sum * 31u + (unsigned)(i ^ (i >> 3));
  printf("sum %u\n", sum);
  return 0;
}
