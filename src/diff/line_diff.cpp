#include "diff/line_diff.h"

#include <algorithm>

#include "diff/discard_lines.h"
#include "diff/equivalence_classes.h"
#include "diff/sequence_compare.h"
#include "diff/slide_boundaries.h"

namespace mirel {
namespace {

// Byte-identical, the missing line end of a last line included; the options do not apply.
bool SameLine(const TextLines& a, int i, const TextLines& b, int j) {
  return a.lines[i] == b.lines[j] && a.Incomplete(i) == b.Incomplete(j);
}

// One file on its way through the engine.
struct FileWork {
  const TextLines& text;
  std::vector<int> classes;  // 0 for the common prefix and suffix
  std::vector<char> changed;
  std::vector<int> keptClass;  // the lines that take part in the search ...
  std::vector<int> keptIndex;  // ... and where they stand in the file
  explicit FileWork(const TextLines& t)
      : text(t), classes(t.lines.size(), 0), changed(t.lines.size(), 0) {}
};

std::vector<int> Occurrences(const FileWork& file, int classCount) {
  std::vector<int> count(classCount + 1, 0);
  for (int c : file.classes) ++count[c];
  return count;
}

void KeepUndiscarded(FileWork& file, const std::vector<char>& discarded, int first, int last) {
  for (int i = first; i < last; ++i) {
    if (discarded[i]) {
      file.changed[i] = 1;
    } else {
      file.keptClass.push_back(file.classes[i]);
      file.keptIndex.push_back(i);
    }
  }
}

// From the end backwards, each stretch where either file has changed lines is one change.
std::vector<ChangeRecord> CollectChanges(const std::vector<char>& changed1,
                                         const std::vector<char>& changed2) {
  std::vector<ChangeRecord> changes;
  int i = static_cast<int>(changed1.size()), j = static_cast<int>(changed2.size());
  while (i > 0 || j > 0) {
    if ((i > 0 && changed1[i - 1]) || (j > 0 && changed2[j - 1])) {
      int end1 = i, end2 = j;
      while (i > 0 && changed1[i - 1]) --i;
      while (j > 0 && changed2[j - 1]) --j;
      ChangeRecord change;
      change.start1 = i;
      change.start2 = j;
      change.deleted = end1 - i;
      change.inserted = end2 - j;
      change.firstDeleted = change.deleted ? i + 1 : 0;
      change.firstInserted = change.inserted ? j + 1 : 0;
      changes.push_back(change);
    }
    --i, --j;
  }
  std::reverse(changes.begin(), changes.end());
  return changes;
}

}  // namespace

int CompareLines(const TextLines& file1, const TextLines& file2, LineRule rule,
                 std::vector<ChangeRecord>& changes) {
  changes.clear();
  const int n1 = file1.Count(), n2 = file2.Count();
  const int shorter = std::min(n1, n2);
  int prefix = 0;
  while (prefix < shorter && SameLine(file1, prefix, file2, prefix)) ++prefix;
  if (prefix == shorter && n1 == n2) return kIdentical;
  int suffix = 0;
  while (suffix < shorter - prefix && SameLine(file1, n1 - 1 - suffix, file2, n2 - 1 - suffix))
    ++suffix;

  FileWork one(file1), two(file2);
  EquivalenceClasses table(static_cast<long long>(n1) + n2 + 4, rule);
  if (!table.Usable()) return kInternalFailure;
  // Hash first, then look up with the buckets, entries and texts of later lines on their way.
  const int middle1 = n1 - prefix - suffix;
  const size_t count = static_cast<size_t>(middle1 + n2 - prefix - suffix);
  auto lineOf = [&](size_t k) {
    return k < static_cast<size_t>(middle1)
               ? std::pair{&one, prefix + static_cast<int>(k)}
               : std::pair{&two, prefix + static_cast<int>(k) - middle1};
  };
  struct Looked {
    std::uint32_t hash, bucket;
  };
  std::vector<Looked> looked(count);
  for (size_t k = 0; k < count; ++k) {
    auto [file, i] = lineOf(k);
    std::uint32_t hash = LineHash(file->text.lines[i], rule);
    looked[k] = {hash, table.BucketOf(hash)};
  }
  int classCount = 0;
  for (size_t k = 0; k < count; ++k) {
    if (k + 16 < count) table.PrefetchBucket(looked[k + 16].bucket);
    if (k + 8 < count) table.PrefetchEntry(looked[k + 8].bucket);
    if (k + 4 < count) table.PrefetchText(looked[k + 4].hash, looked[k + 4].bucket);
    auto [file, i] = lineOf(k);
    int c = table.ClassOf(file->text.lines[i], looked[k].hash, looked[k].bucket,
                          file->text.Incomplete(i));
    if (c < 0) return kInternalFailure;
    file->classes[i] = c;
    classCount = std::max(classCount, c);
  }

  // Both discard decisions look at the classes as they were, before either file lost lines.
  std::vector<char> discarded1 =
      DiscardLines(one.classes, prefix, n1 - suffix, Occurrences(two, classCount));
  std::vector<char> discarded2 =
      DiscardLines(two.classes, prefix, n2 - suffix, Occurrences(one, classCount));
  KeepUndiscarded(one, discarded1, prefix, n1 - suffix);
  KeepUndiscarded(two, discarded2, prefix, n2 - suffix);

  SequenceCompare search(one.keptClass, two.keptClass);
  search.Run();
  for (size_t k = 0; k < one.keptIndex.size(); ++k)
    if (search.XChanged()[k]) one.changed[one.keptIndex[k]] = 1;
  for (size_t k = 0; k < two.keptIndex.size(); ++k)
    if (search.YChanged()[k]) two.changed[two.keptIndex[k]] = 1;

  SlideBoundaries(one.changed, one.classes, two.changed);
  SlideBoundaries(two.changed, two.classes, one.changed);
  changes = CollectChanges(one.changed, two.changed);
  return changes.empty() ? kIdentical : kDifferent;
}

}  // namespace mirel
