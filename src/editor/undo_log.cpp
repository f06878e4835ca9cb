/*
 * Implements the undo log's list operations. A new record forgets the pending redo steps unless
 * keepRedo is set, and the other calls take records from the end or by index.
 */
#include "editor/undo_log.h"

namespace mirel {

void UndoLog::Record(UndoRecord record) {
  if (!keepRedo) redo.clear();
  records_.push_back(std::move(record));
  // The record that would be the 255th empties the whole log, itself included.
  if (Count() >= kCapacity) records_.clear();
}

UndoRecord UndoLog::Pop() {
  UndoRecord r = std::move(records_.back());
  records_.pop_back();
  return r;
}

// Scans from the newest record backwards, so the most recent match wins.
int UndoLog::LastOf(ChildId window) const {
  for (int i = Count() - 1; i >= 0; --i)
    if (records_[static_cast<std::size_t>(i)].window == window) return i;
  return -1;
}

UndoRecord UndoLog::Take(int index) {
  UndoRecord r = std::move(records_[static_cast<std::size_t>(index)]);
  records_.erase(records_.begin() + index);
  return r;
}

}  // namespace mirel
