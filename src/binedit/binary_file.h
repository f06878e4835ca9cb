#pragma once
// A file opened as raw bytes. The file is never read whole: reads go to the disk, and changes
// (inserted, removed or replaced bytes) are kept as a list of pieces until the file is saved.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"

namespace mirel {

class BinaryFile {
 public:
  BinaryFile() = default;
  ~BinaryFile();
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;

  // Opens the file for reading; false when it cannot be opened.
  bool Open(const std::string& name);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Name() const { return name_; }
  std::uint64_t Size() const { return size_; }
  bool Modified() const { return modified_; }

  // Up to n bytes from offset (fewer at the end of the file).
  std::string Read(std::uint64_t offset, std::size_t n) const;
  // Puts bytes over the existing ones from offset on (the file grows when they run past its end).
  void Overwrite(std::uint64_t offset, const std::string& bytes);
  // Inserts bytes before offset.
  void Insert(std::uint64_t offset, const std::string& bytes);
  // Removes n bytes from offset on.
  void Remove(std::uint64_t offset, std::uint64_t n);
  // First offset at or after from where text occurs; -1 when it does not.
  std::int64_t Find(const std::string& text, std::uint64_t from) const;

  // Writes the whole content to a temporary file beside the file and replaces the file only when
  // every byte was written; a short write reports 1155 and leaves the file as it was.
  bool Save(Host& host);

 private:
  struct Piece {
    bool fromFile;          // bytes of the file on disk, else the added text
    std::uint64_t start;    // offset in the file on disk
    std::uint64_t length;
    std::string added;
  };
  void Splice(std::uint64_t offset, std::uint64_t removeCount, const std::string& bytes);
  std::string ReadDisk(std::uint64_t offset, std::size_t n) const;

  std::string name_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  bool modified_ = false;
  std::vector<Piece> pieces_;
};

}  // namespace mirel
