#pragma once
// Checked access to the bytes of a file under debug. A debuggee's executable is outside input:
// every offset in it is tried against the bytes before it is read, so a damaged or hostile
// file reads as "nothing there", never outside the mapping.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace mirel::debugger {

// A window onto some bytes (a file, a section, a subsection).
class ByteSpan {
 public:
  ByteSpan() = default;
  explicit ByteSpan(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  uint64_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  const uint8_t* data() const { return bytes_.data(); }
  bool Has(uint64_t offset, uint64_t count) const {
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  // The bytes [offset, offset + count); empty when they are not all there.
  ByteSpan Sub(uint64_t offset, uint64_t count) const {
    return Has(offset, count) ? ByteSpan(bytes_.subspan(offset, count)) : ByteSpan();
  }
  // Everything from offset on; empty when offset lies beyond the end.
  ByteSpan From(uint64_t offset) const {
    return offset <= bytes_.size() ? ByteSpan(bytes_.subspan(offset)) : ByteSpan();
  }
  // Little-endian values; 0 when they lie (partly) outside.
  uint8_t U8(uint64_t offset) const { return Has(offset, 1) ? bytes_[offset] : 0; }
  uint16_t U16(uint64_t offset) const { return static_cast<uint16_t>(Value(offset, 2)); }
  uint32_t U32(uint64_t offset) const { return static_cast<uint32_t>(Value(offset, 4)); }

 private:
  uint64_t Value(uint64_t offset, int count) const {
    if (!Has(offset, count)) return 0;
    uint64_t v = 0;
    for (int i = count - 1; i >= 0; --i) v = (v << 8) | bytes_[offset + i];
    return v;
  }
  std::span<const uint8_t> bytes_;
};

// Sequential reads from a position. A read past the end gives 0 and marks the reader failed;
// later reads keep failing, so a parser checks Ok() once after a group of fields.
class ByteReader {
 public:
  explicit ByteReader(ByteSpan bytes, uint64_t at = 0) : bytes_(bytes), at_(at) {}

  uint8_t U8() { return static_cast<uint8_t>(Take(1)); }
  uint16_t U16() { return static_cast<uint16_t>(Take(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Take(4)); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  void Skip(uint64_t count) {
    if (!bytes_.Has(at_, count)) ok_ = false;
    else at_ += count;
  }
  // A counted string: one length byte, then the characters.
  std::string Counted() {
    uint8_t length = U8();
    return Characters(length);
  }
  std::string Characters(uint64_t count) {
    if (!ok_ || !bytes_.Has(at_, count)) {
      ok_ = false;
      return {};
    }
    std::string s(reinterpret_cast<const char*>(bytes_.data() + at_), count);
    at_ += count;
    return s;
  }
  // Moves on to the next multiple of 4 (counted from the start of the window).
  void AlignTo4() { Skip((4 - at_ % 4) % 4); }

  uint64_t At() const { return at_; }
  bool Ok() const { return ok_; }

 private:
  uint64_t Take(int count) {
    if (!ok_ || !bytes_.Has(at_, count)) {
      ok_ = false;
      return 0;
    }
    uint64_t v = count == 1 ? bytes_.U8(at_) : count == 2 ? bytes_.U16(at_) : bytes_.U32(at_);
    at_ += count;
    return v;
  }
  ByteSpan bytes_;
  uint64_t at_;
  bool ok_ = true;
};

// The counted string at offset (one length byte, then the characters); nothing when it does not
// fit.
inline bool CountedAt(ByteSpan bytes, uint64_t offset, std::string& out) {
  ByteReader r(bytes, offset);
  out = r.Counted();
  return r.Ok();
}

// No name in an image is longer; the limit keeps a file without zero bytes from making every
// name lookup scan the rest of it.
constexpr uint64_t kLongestName = 4096;

// The zero-terminated string at offset; nothing when it does not end inside the bytes within
// kLongestName characters.
inline bool TerminatedAt(ByteSpan bytes, uint64_t offset, std::string& out) {
  ByteSpan rest = bytes.From(offset);
  const uint64_t window = rest.size() < kLongestName + 1 ? rest.size() : kLongestName + 1;
  const void* end = window == 0 ? nullptr : std::memchr(rest.data(), 0, window);
  if (!end) return false;
  out.assign(reinterpret_cast<const char*>(rest.data()),
             static_cast<const uint8_t*>(end) - rest.data());
  return true;
}

}  // namespace mirel::debugger
