#pragma once
// Structure description files: named records of fields (name, element size, element count) that
// the binary editor lays over the bytes at the current offset.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"

namespace mirel {

constexpr const char* kStructureSignature = "/* mirel structures definition */";

struct StructField {
  std::string name;
  int size = 1;   // bytes of one element
  int count = 1;  // elements
  bool operator==(const StructField&) const = default;
};

struct Structure {
  std::string name;
  std::vector<StructField> fields;
};

// The structure names of a file in their order; a file without the signature reports it.
std::optional<std::vector<std::string>> ReadStructureList(Host& host, const std::string& file);
// One structure by name: 16 when the file is missing, 413 when its text is not understood.
std::optional<Structure> ReadStructure(Host& host, const std::string& file, const std::string& name);
// Appends the definition, replacing an older one of the same name (through a temporary file).
bool StoreStructure(Host& host, const std::string& file, const Structure& s);
// The definition as the file holds it.
std::string StructureText(const Structure& s);
// The name shown for a structure ("noname", 404, when it has none).
std::string StructureTitle(const Structure& s);

// One element of a field laid over bytes.
struct FieldValue {
  std::string label;     // "name[i]"
  std::uint64_t offset;  // from the start of the file
  std::string value;     // "%ld [%d]": the value and its size; "" past the end of the bytes
};
std::vector<FieldValue> LayOver(const Structure& s, const std::string& bytes, std::uint64_t base);

}  // namespace mirel
