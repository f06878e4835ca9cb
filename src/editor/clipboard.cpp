#include "editor/clipboard.h"

#include "editor/record_block.h"

namespace mirel {

void Clipboard::Clear() {
  while (first_) {
    Chunk* next = first_->next;
    allocator_.Release(first_);
    first_ = next;
  }
  last_ = nullptr;
  lastCount_ = kChunkChars;
}

bool Clipboard::Append(char c) {
  if (lastCount_ == kChunkChars) {
    auto* chunk = static_cast<Chunk*>(AllocateRecord(allocator_, sizeof(Chunk)));
    if (!chunk) return false;
    (last_ ? last_->next : first_) = chunk;
    last_ = chunk;
    lastCount_ = 0;
  }
  last_->text[lastCount_++] = c;
  return true;
}

bool Clipboard::Append(std::string_view text) {
  for (char c : text)
    if (!Append(c)) return false;
  return true;
}

std::string Clipboard::Text() const {
  std::string out;
  for (const Chunk* c = first_; c; c = c->next)
    out.append(c->text, c == last_ ? static_cast<std::size_t>(lastCount_) : kChunkChars);
  return out;
}

int Clipboard::ChunkCount() const {
  int n = 0;
  for (const Chunk* c = first_; c; c = c->next) ++n;
  return n;
}

void Clipboard::Export(Host& host) const {
  if (Empty()) return;
  std::string text;
  for (char c : Text()) {
    if (c == '\n') text += '\r';
    text += c;
  }
  host.SetClipboardText(text);
}

void Clipboard::Import(Host& host) {
  std::string text = host.ClipboardText();
  if (text.empty()) return;
  Clear();
  for (char c : text)
    if (c != '\r' && !Append(c)) return;
}

}  // namespace mirel
