/*
 * Edits a file on disk through a piece table instead of loading it. The file is held open
 * read-only, and each piece is either a run of the on-disk file or a string of added bytes. The
 * piece lengths, in order, add up to size_. Read walks the pieces to assemble bytes. Overwrite,
 * Insert and Remove all go through Splice, which rebuilds the list. Save streams Read into a
 * temporary file, renames it over the original and reopens it, which leaves one disk piece again.
 */
#include "binedit/binary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/paths.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

BinaryFile::~BinaryFile() { Close(); }

bool BinaryFile::Open(const std::string& name) {
  // Closing first means a failed open leaves the object closed rather than holding the previous
  // file.
  Close();
  // A FIFO would block the open; only a regular file is taken.
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  name_ = name;
  size_ = static_cast<std::uint64_t>(st.st_size);
  modified_ = false;
  pieces_.clear();
  // An empty file has no pieces at all, so every loop over pieces_ does nothing.
  if (size_) pieces_.push_back({true, 0, size_, {}});
  return true;
}

void BinaryFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  pieces_.clear();
  size_ = 0;
  modified_ = false;
}

std::string BinaryFile::ReadDisk(std::uint64_t offset, std::size_t n) const {
  std::string out(n, '\0');
  std::size_t got = 0;
  while (got < n) {
    // pread can return fewer bytes than asked, so the loop continues. At the end of the file or on
    // an error, the result is cut to what was read.
    ssize_t r = ::pread(fd_, out.data() + got, n - got, static_cast<off_t>(offset + got));
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  out.resize(got);
  return out;
}

std::string BinaryFile::Read(std::uint64_t offset, std::size_t n) const {
  std::string out;
  std::uint64_t pos = 0;
  // With pieces [disk 0..100) and [added "xy"], Read(99, 3) takes 1 byte from disk at 99 and then
  // "xy".
  for (const Piece& p : pieces_) {
    if (out.size() >= n) break;
    std::uint64_t end = pos + p.length;
    if (offset < end) {
      std::uint64_t from = std::max(offset, pos) - pos;
      std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(p.length - from, n - out.size()));
      out += p.fromFile ? ReadDisk(p.start + from, take) : p.added.substr(from, take);
    }
    pos = end;
  }
  return out;
}

// Replaces removeCount bytes at offset with bytes, splitting the pieces it touches.
void BinaryFile::Splice(std::uint64_t offset, std::uint64_t removeCount, const std::string& bytes) {
  std::vector<Piece> out;
  std::uint64_t pos = 0;
  bool inserted = false;
  // The new bytes must appear exactly once, at the cut: before the first piece past it, after a
  // split head, or at the end when the cut reaches the end.
  auto insertHere = [&] {
    if (!inserted && !bytes.empty()) out.push_back({false, 0, bytes.size(), bytes});
    inserted = true;
  };
  const std::uint64_t cutEnd = offset + removeCount;
  for (const Piece& p : pieces_) {
    std::uint64_t end = pos + p.length;
    // Example: one disk piece of 10 bytes and Splice(4, 2, "ab") gives a head of 4 bytes, the
    // added "ab", and a tail starting at 6 with 4 bytes. The size stays 10.
    if (end <= offset || pos >= cutEnd) {
      if (pos >= cutEnd) insertHere();
      out.push_back(p);
    } else {
      if (pos < offset) {  // the part before the cut
        Piece head = p;
        head.length = offset - pos;
        if (!p.fromFile) head.added = p.added.substr(0, head.length);
        out.push_back(head);
      }
      insertHere();
      if (end > cutEnd) {  // the part after the cut
        Piece tail = p;
        std::uint64_t skip = cutEnd - pos;
        tail.length = end - cutEnd;
        if (p.fromFile) tail.start = p.start + skip;
        else tail.added = p.added.substr(skip);
        out.push_back(tail);
      }
    }
    pos = end;
  }
  insertHere();
  pieces_ = std::move(out);
  size_ = size_ - removeCount + bytes.size();  // callers keep the cut inside the file
  modified_ = true;
}

void BinaryFile::Overwrite(std::uint64_t offset, const std::string& bytes) {
  // An offset past the end becomes the end. Only the bytes that exist are replaced: with size 10,
  // Overwrite(8, "abcd") removes 2, adds 4 and leaves size 12.
  if (offset > size_) offset = size_;
  Splice(offset, std::min<std::uint64_t>(bytes.size(), size_ - offset), bytes);
}

void BinaryFile::Insert(std::uint64_t offset, const std::string& bytes) {
  Splice(std::min(offset, size_), 0, bytes);
}

void BinaryFile::Remove(std::uint64_t offset, std::uint64_t n) {
  // Past the end or with n zero nothing happens. Otherwise n is cut to the bytes that remain.
  if (offset >= size_ || n == 0) return;
  Splice(offset, std::min(n, size_ - offset), {});
}

std::int64_t BinaryFile::Find(const std::string& text, std::uint64_t from) const {
  if (text.empty()) return -1;
  const std::size_t chunk = 1 << 16;
  for (std::uint64_t at = from; at < size_; at += chunk) {
    // Overlap the chunks so a match across their border is seen.
    std::string block = Read(at, chunk + text.size() - 1);
    auto hit = block.find(text);
    if (hit != std::string::npos && hit < chunk) return static_cast<std::int64_t>(at + hit);
  }
  return -1;
}

bool BinaryFile::Save(Host& host) {
  if (!IsOpen()) return false;
  std::string temp = MakeTempFile(DirName(AbsolutePath(name_)), ".mirelbin");
  if (temp.empty()) {
    ErrorBox(host, FormatText(1154, name_.c_str()));
    return false;
  }
  int out = ::open(temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  bool ok = out >= 0;
  const std::size_t chunk = 1 << 20;
  for (std::uint64_t at = 0; ok && at < size_; at += chunk) {
    std::string block = Read(at, chunk);
    ok = ::write(out, block.data(), block.size()) == static_cast<ssize_t>(block.size());
  }
  struct stat st {};
  // The original's permission bits are copied to the temporary file, so the renamed file keeps
  // them.
  if (ok && ::fstat(fd_, &st) == 0) ::fchmod(out, st.st_mode & 07777);
  // The data is flushed to disk before the rename replaces the original.
  if (ok) ok = ::fsync(out) == 0;
  if (out >= 0 && ::close(out) != 0) ok = false;
  // On any failure the temporary file is removed and the original is left as it was.
  if (!ok || std::rename(temp.c_str(), name_.c_str()) != 0) {
    std::remove(temp.c_str());
    ErrorBox(host, 1155);
    return false;
  }
  // Reopening drops the pieces and clears modified_, since the file now holds every change.
  return Open(name_);
}

}  // namespace mirel
