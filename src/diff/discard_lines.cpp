#include "diff/discard_lines.h"

namespace mirel {
namespace {

enum : char { kKeep = 0, kDiscard = 1, kProvisional = 2 };

// A class occurring more often than this in the other file makes a line suspect; the limit
// grows with the size of the file.
int ManyLimit(int lines) {
  int many = 5;
  for (int t = lines / 64; (t >>= 2) != 0;) many *= 2;
  return many;
}

// Runs of provisional lines at least this long are kept whole.
int MinimumKeptRun(int runLength) {
  int minimum = 1;
  for (int t = runLength / 4; (t >>= 2) != 0;) minimum *= 2;
  return minimum + 1;
}

// From one end of a run inwards, provisional lines are kept until three definitely discarded
// lines in a row, or a definitely discarded one at least 8 lines in.
void KeepProvisionalFromEnd(std::vector<char>& mark, int start, int end, int step) {
  int length = end - start;
  int inARow = 0;
  for (int k = 0; k < length; ++k) {
    int i = step > 0 ? start + k : end - 1 - k;
    if (mark[i] == kDiscard) {
      if (k >= 8 || ++inARow == 3) return;
    } else {
      mark[i] = kKeep;
      inARow = 0;
    }
  }
}

void SettleRun(std::vector<char>& mark, int start, int end) {
  while (end > start && mark[end - 1] == kProvisional) mark[--end] = kKeep;
  int length = end - start;
  if (length == 0) return;
  int provisional = 0;
  for (int i = start; i < end; ++i) provisional += mark[i] == kProvisional;
  if (provisional * 4 > length) {
    for (int i = start; i < end; ++i)
      if (mark[i] == kProvisional) mark[i] = kKeep;
    return;
  }
  int minimum = MinimumKeptRun(length);
  for (int i = start; i < end;) {
    if (mark[i] != kProvisional) {
      ++i;
      continue;
    }
    int j = i;
    while (j < end && mark[j] == kProvisional) ++j;
    if (j - i >= minimum)
      for (int k = i; k < j; ++k) mark[k] = kKeep;
    i = j;
  }
  KeepProvisionalFromEnd(mark, start, end, +1);
  KeepProvisionalFromEnd(mark, start, end, -1);
}

}  // namespace

std::vector<char> DiscardLines(const std::vector<int>& classes, int first, int last,
                               const std::vector<int>& occursInOther) {
  std::vector<char> mark(classes.size(), kKeep);
  int many = ManyLimit(static_cast<int>(classes.size()));
  for (int i = first; i < last; ++i) {
    int c = classes[i];
    if (c == 0) continue;
    int n = occursInOther[c];
    if (n == 0)
      mark[i] = kDiscard;
    else if (n > many)
      mark[i] = kProvisional;
  }
  for (int i = first; i < last;) {
    if (mark[i] == kKeep) {
      ++i;
      continue;
    }
    int end = i;
    while (end < last && mark[end] != kKeep) ++end;
    SettleRun(mark, i, end);
    i = end;
  }
  for (char& m : mark) m = m != kKeep;
  return mark;
}

}  // namespace mirel
