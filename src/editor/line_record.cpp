/*
 * Allocates each line record together with its characters, which sit after the record in one
 * block. Capacity is rounded up to a multiple of 16. Freeing ends the record's lifetime before
 * releasing the block.
 */
#include "editor/line_record.h"

#include <cstring>

#include "editor/record_block.h"

namespace mirel {

int LineCapacity(int length) {
  // 17 rounds to 32, and 0 rounds to 16.
  int rounded = (length + 15) / 16 * 16;
  return rounded < 16 ? 16 : rounded;
}

LineRecord* NewLineRecord(BlockAllocator& allocator, std::string_view text, int room) {
  int length = static_cast<int>(text.size());
  if (room < length) room = length;
  if (room > kMaxLineLength) return nullptr;
  int capacity = LineCapacity(room);
  void* block =
      AllocateRecord(allocator, sizeof(LineRecord) + static_cast<std::size_t>(capacity) + 1);
  if (!block) return nullptr;
  auto* line = new (block) LineRecord;
  line->capacity = static_cast<std::uint16_t>(capacity);
  line->length = static_cast<std::int16_t>(length);
  if (length > 0) std::memcpy(line->Chars(), text.data(), text.size());
  line->Chars()[length] = 0;
  return line;
}

void FreeLineRecord(BlockAllocator& allocator, LineRecord* line) {
  if (!line) return;
  line->~LineRecord();
  allocator.Release(line);
}

}  // namespace mirel
