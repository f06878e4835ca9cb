#pragma once
// Builds little-endian records byte by byte.
#include <cstdint>
#include <string_view>
#include <vector>

#include "votsys/core/little_endian.h"

namespace mirel::votsys::cv {

class ByteWriter {
 public:
  void U8(std::uint32_t v) { bytes_.push_back(static_cast<std::uint8_t>(v)); }
  void U16(std::uint32_t v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(std::uint32_t v) {
    U16(v);
    U16(v >> 16);
  }
  void Bytes(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
  void Bytes(const std::vector<std::uint8_t>& more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
  }
  // One length byte, then the characters; callers keep names below 256 characters.
  void Name(std::string_view name) {
    U8(static_cast<std::uint32_t>(name.size()));
    Bytes(name);
  }
  // Zeros up to a multiple of four.
  void ZeroPad() {
    while (bytes_.size() % 4) U8(0);
  }
  // Pad bytes up to a multiple of four, each 0xF0 + the number of bytes left to skip, as the
  // readers of type records step over them.
  void LeafPad() {
    while (bytes_.size() % 4) U8(0xF0 + (4 - bytes_.size() % 4));
  }
  void Patch16(std::size_t at, std::uint32_t v) { Put16(&bytes_[at], v); }
  void Patch32(std::size_t at, std::uint32_t v) { Put32(&bytes_[at], v); }
  std::size_t size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace mirel::votsys::cv
