/* qsort of n pseudo-random integers (a generator of our own: the same numbers everywhere). */
#include <stdio.h>
#include <stdlib.h>
static int Compare(const void* a, const void* b) {
  int x = *(const int*)a, y = *(const int*)b;
  return (x > y) - (x < y);
}
int main(int argc, char** argv) {
  long n = argc > 1 ? atol(argv[1]) : 1000000L;
  int* v = malloc(n * sizeof *v);
  unsigned state = 12345;
  for (long i = 0; i < n; ++i) {
    state = state * 1103515245u + 12345u;
    v[i] = (int)(state >> 1);
  }
  qsort(v, n, sizeof *v, Compare);
  long sorted = 1;
  for (long i = 1; i < n; ++i) sorted &= v[i - 1] <= v[i];
  printf("sorted %ld, first %d, middle %d, last %d\n", sorted, v[0], v[n / 2], v[n - 1]);
  free(v);
  return 0;
}
