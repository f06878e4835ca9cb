#pragma once
// The message catalogue: every user-visible text with a number.
#include <cstdint>
#include <string>
#include <vector>

namespace mirel {

using MessageId = std::uint16_t;

struct CatalogueRow {
  MessageId id;
  const char* text;
};

// Every row, in id order.
const std::vector<CatalogueRow>& CatalogueRows();

// The text of an id; "" for an id that is not in the catalogue (0 included).
const char* Text(unsigned id);

// printf-style formatting of a catalogue text or any other format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatText(unsigned id, ...);

}  // namespace mirel
