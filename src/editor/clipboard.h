#pragma once
// The internal clipboard: a chain of 250-character chunks, line breaks stored as one line feed.
// It is exchanged with the system clipboard through the host.
#include <string>

#include "platform/host.h"
#include "shell/allocator.h"

namespace mirel {

class Clipboard {
 public:
  static constexpr int kChunkChars = 250;

  explicit Clipboard(BlockAllocator& allocator) : allocator_(allocator) {}
  ~Clipboard() { Clear(); }
  Clipboard(const Clipboard&) = delete;
  Clipboard& operator=(const Clipboard&) = delete;

  void Clear();
  // False when memory is short.
  bool Append(char c);
  bool Append(std::string_view text);
  bool Empty() const { return first_ == nullptr; }
  std::string Text() const;
  int ChunkCount() const;
  // Characters used in the last chunk (250 when there is none).
  int LastChunkCount() const { return lastCount_; }

  // Places the text on the system clipboard, line feeds as carriage return and line feed.
  void Export(Host& host) const;
  // Takes the system clipboard's text when it holds any, carriage returns dropped.
  void Import(Host& host);

 private:
  struct Chunk {
    Chunk* next;
    char text[kChunkChars];
  };

  BlockAllocator& allocator_;
  Chunk* first_ = nullptr;
  Chunk* last_ = nullptr;
  int lastCount_ = kChunkChars;
};

}  // namespace mirel
