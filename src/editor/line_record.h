#pragma once
// One line of a document: a record in the document's ring with its characters after it.
#include <cstdint>
#include <string_view>

#include "shell/allocator.h"

namespace mirel {

struct LineRecord {
  LineRecord* next = nullptr;
  LineRecord* prev = nullptr;
  std::uint16_t capacity = 0;
  std::int16_t length = 0;
  std::uint8_t flags = 0;

  // The characters follow the record, with room for a terminating zero byte.
  char* Chars() { return reinterpret_cast<char*>(this + 1); }
  const char* Chars() const { return reinterpret_cast<const char*>(this + 1); }
  std::string_view Text() const { return {Chars(), static_cast<std::size_t>(length)}; }
  bool EndsWith(char c) const { return length > 0 && Chars()[length - 1] == c; }
};

// The flag bit that a line keeps when it is reallocated or split (the view's preprocessor mark).
constexpr std::uint8_t kLineKeptFlag = 8;
// The document's line index holds this line (the document alone sets and clears it).
constexpr std::uint8_t kLineIndexed = 0x80;
// The longest line a record can hold (its length is a signed 16-bit number).
constexpr int kMaxLineLength = 32767;

// Capacity for a length: a multiple of 16, at least 16.
int LineCapacity(int length);
// A record holding a copy of text with room for at least `room` characters; null when memory is
// short or the room is beyond the longest line.
LineRecord* NewLineRecord(BlockAllocator& allocator, std::string_view text, int room = 0);
void FreeLineRecord(BlockAllocator& allocator, LineRecord* line);

}  // namespace mirel
