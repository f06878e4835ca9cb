// msvcrt's streams and low-level files served by the host. Paths follow guest_path.h; errno
// takes msvcrt's numbers. Files are binary: "t" in a mode and _O_TEXT change nothing here, so a
// file holds the bytes the program wrote (as its Linux build writes them).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "emu/guest_path.h"
#include "emu/msvcrt_runtime.h"

namespace mirel::emu {
namespace {

// kBlock is both the read-ahead size and the output size at which WriteTo flushes. kEbadf and
// kEacces use msvcrt's errno numbering.
constexpr size_t kBlock = 4096;
constexpr int kEbadf = 9, kEacces = 13;
constexpr uint32_t kFileNumberOffset = 16;  // FILE::_file

// ---- the byte layer of a stream

bool FlushOut(GuestFile& f) {
  // Writes the buffered output, looping over partial writes. If a write returns zero or fails, the
  // error flag is set and the unwritten bytes are dropped rather than kept for a retry.
  std::string_view rest = f.out;
  while (!rest.empty()) {
    ssize_t n = ::write(f.fd, rest.data(), rest.size());
    if (n <= 0) {
      f.error = true;
      f.out.clear();
      return false;
    }
    rest.remove_prefix(static_cast<size_t>(n));
  }
  f.out.clear();
  return true;
}

// Gives back what was read ahead, so the descriptor's position is the stream's.
void DropReadAhead(GuestFile& f) {
  size_t ahead = f.in.size() - f.inAt;
  // Example: a 4096-byte block with inAt at 100 leaves 3996 bytes unread, so the descriptor moves
  // back by 3996.
  if (ahead) ::lseek(f.fd, -static_cast<off_t>(ahead), SEEK_CUR);
  f.in.clear();
  f.inAt = 0;
}

off_t Position(GuestFile& f) {
  off_t at = ::lseek(f.fd, 0, SEEK_CUR);
  if (at < 0) return at;
  // Starts from the descriptor's offset, adds output still buffered, and subtracts unread
  // read-ahead and any pushed-back byte. Example: one 4096-byte block read, inAt at 10 and one
  // ungetc give 4096 - 4086 - 1 = 9.
  return at + static_cast<off_t>(f.out.size()) - static_cast<off_t>(f.in.size() - f.inAt) -
         (f.pushedBack >= 0 ? 1 : 0);
}

bool Seek(GuestFile& f, off_t offset, int whence) {
  if (whence == SEEK_CUR) {
    // SEEK_CUR is made absolute first, because flushing and dropping the buffers move the
    // descriptor and would change what "current" means.
    offset += Position(f);
    whence = SEEK_SET;
  }
  FlushOut(f);
  f.in.clear();
  f.inAt = 0;
  f.pushedBack = -1;
  if (::lseek(f.fd, offset, whence) < 0) return false;
  // eof is cleared only when the host seek succeeds. Buffers and pushback are dropped either way.
  f.eof = false;
  return true;
}

// Reads up to size bytes into to; fewer at the end of the file or on an error.
size_t ReadBytes(GuestFile& f, char* to, size_t size) {
  size_t done = 0;
  // A pushed-back byte is delivered first and counts toward size.
  if (size && f.pushedBack >= 0) {
    to[done++] = static_cast<char>(f.pushedBack);
    f.pushedBack = -1;
  }
  // Pending output is written before reading, so the read sees it and the descriptor is at the
  // stream's position.
  if (!f.out.empty()) FlushOut(f);
  while (done < size) {
    if (f.inAt < f.in.size()) {
      size_t n = std::min(size - done, f.in.size() - f.inAt);
      std::copy_n(f.in.data() + f.inAt, n, to + done);
      f.inAt += n;
      done += n;
      continue;
    }
    f.in.resize(kBlock);
    f.inAt = 0;
    // Refills one block. A read of 0 sets eof and a negative one sets error; both leave the buffer
    // empty and return the bytes already copied.
    ssize_t n = ::read(f.fd, f.in.data(), kBlock);
    f.in.resize(n > 0 ? static_cast<size_t>(n) : 0);
    if (n <= 0) {
      (n == 0 ? f.eof : f.error) = true;
      break;
    }
  }
  return done;
}

// ---- descriptors: 0 to 2 are the host's own, the rest are numbered for the guest

int HostFd(Machine& m, int number) {
  // Numbers 0 to 2 map to the same host descriptors without a map entry. Any other number not in
  // lowFiles gives -1.
  if (number >= 0 && number <= 2) return number;
  auto& low = m.Runtime().lowFiles;
  auto it = low.find(number);
  return it == low.end() ? -1 : it->second;
}

int NewNumber(Machine& m, int fd) {
  auto& low = m.Runtime().lowFiles;
  // Takes the lowest unused number from 3 upward, so a closed number is reused.
  int number = 3;
  while (low.count(number)) ++number;
  low[number] = fd;
  return number;
}

int OpenHost(const std::string& path, int flags) {
  // New files get mode 0644 before the umask is applied. O_CLOEXEC keeps the descriptor from
  // passing to any program the host execs.
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  struct stat st;
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EACCES;  // msvcrt opens no directories
    return -1;
  }
  return fd;
}

// fopen's mode as open() flags; -1 for a mode msvcrt refuses.
int ModeFlags(const std::string& mode) {
  // Only the first letter and any '+' matter, so "rb+", "r+b" and "r+" all give O_RDWR. An empty
  // mode is treated as 'x' and refused.
  bool plus = mode.find('+') != std::string::npos;
  switch (mode.empty() ? 'x' : mode[0]) {
    case 'r': return plus ? O_RDWR : O_RDONLY;
    case 'w': return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a': return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default: return -1;
  }
}

// ---- stream functions

void FopenFn(HostCall& c) {
  // A bad mode fails with EINVAL before any path is opened. The mode is read to at most 16
  // characters.
  int flags = ModeFlags(c.m.String(c.Arg(1), 16));
  if (flags < 0) {
    SetErrno(c.m, kEinval);
    c.Return(0);
    return;
  }
  int fd = OpenHost(HostPathAt(c.m, c.Arg(0)), flags);
  c.Return(fd < 0 ? FailWithErrno(c.m, 0) : OpenStream(c.m, fd));
}

void FreopenFn(HostCall& c) {
  uint32_t file = c.Arg(2);
  GuestFile* f = FileOf(c.m, file);
  int flags = ModeFlags(c.m.String(c.Arg(1), 16));
  if (!f || flags < 0) {
    SetErrno(c.m, kEinval);
    c.Return(0);
    return;
  }
  // The new file is opened before the old stream is flushed, and the old descriptor is closed only
  // if the stream owns it. If the open fails, the stream's record is erased and null is returned.
  int fd = OpenHost(HostPathAt(c.m, c.Arg(0)), flags);
  FlushOut(*f);
  if (f->owned) ::close(f->fd);
  if (fd < 0) {
    c.m.Runtime().files.erase(file);
    c.Return(FailWithErrno(c.m, 0));
    return;
  }
  *f = GuestFile{};
  // The reset clears the buffers, flags and pushed-back byte, and the same FILE address is
  // returned to the guest.
  f->fd = fd;
  f->owned = true;
  c.Return(file);
}

void FcloseFn(HostCall& c) {
  uint32_t file = c.Arg(0);
  GuestFile* f = FileOf(c.m, file);
  if (f && !f->owned) {  // a standard stream: its descriptor belongs to this process
    c.Return(FlushOut(*f) ? 0 : static_cast<uint32_t>(kEof));
    return;
  }
  // fclose also returns EOF when CloseStream's final flush fails, besides the null and
  // unknown-FILE cases.
  c.Return(f && CloseStream(c.m, file) ? 0 : static_cast<uint32_t>(kEof));
}

void TmpfileFn(HostCall& c) {
  std::string path = (std::filesystem::temp_directory_path() / "mirel-tmpXXXXXX").string();
  // mkstemp rewrites the trailing XXXXXX inside path itself, which is why the string is passed
  // writable.
  int fd = ::mkstemp(path.data());
  if (fd < 0) {
    c.Return(FailWithErrno(c.m, 0));
    return;
  }
  ::unlink(path.c_str());  // gone when closed, as tmpfile's file must be
  c.Return(OpenStream(c.m, fd));
}

void TmpnamFn(HostCall& c) {
  // The counter persists across calls and across machines. A name is skipped while it exists on
  // the host, and an error from exists counts as not existing.
  static unsigned counter = 0;
  std::string host;
  std::error_code ec;
  do {
    host = (std::filesystem::temp_directory_path() /
            ("t" + std::to_string(::getpid()) + "_" + std::to_string(++counter) + ".tmp"))
               .string();
  } while (std::filesystem::exists(host, ec));
  std::string name = GuestPath(host);
  // With a null argument the name goes into one shared 260-byte block that later calls overwrite.
  // The name is cut to 259 characters to leave room for the terminator.
  uint32_t to = c.Arg(0) ? c.Arg(0) : StaticBlock(c.m, "tmpnam", 260);
  name.resize(std::min<size_t>(name.size(), 259));
  c.m.Write(to, name.c_str(), name.size() + 1);
  c.Return(to);
}

void FreadFn(HostCall& c) {
  uint32_t itemSize = c.Arg(1);
  // The product is taken in 64 bits so that item size times count cannot wrap. Requests over
  // 0x10000000 bytes return 0 without reading.
  uint64_t size = uint64_t(itemSize) * c.Arg(2);
  GuestFile* f = FileOf(c.m, c.Arg(3));
  if (!f || size == 0 || size > 0x10000000) {
    c.Return(0);
    return;
  }
  std::string bytes(size, '\0');
  bytes.resize(ReadBytes(*f, bytes.data(), bytes.size()));
  c.m.Write(c.Arg(0), bytes.data(), bytes.size());
  // Only whole items count. Example: 10 bytes read with an item size of 4 return 2, although all
  // 10 bytes were stored.
  c.Return(static_cast<uint32_t>(bytes.size() / itemSize));
}

void FwriteFn(HostCall& c) {
  uint64_t size = uint64_t(c.Arg(1)) * c.Arg(2);
  GuestFile* f = FileOf(c.m, c.Arg(3));
  if (!f || size == 0 || size > 0x10000000) {
    c.Return(0);
    return;
  }
  std::string bytes(size, '\0');
  c.m.Read(c.Arg(0), bytes.data(), bytes.size());
  // fwrite reports either every item or none.
  c.Return(WriteTo(c.m, *f, bytes) ? c.Arg(2) : 0);
}

void PutString(HostCall& c, uint32_t file, const std::string& text, uint32_t result) {
  GuestFile* f = FileOf(c.m, file);
  // result is the value returned on success: the byte for fputc and putchar, and 0 for fputs and
  // puts.
  c.Return(f && WriteTo(c.m, *f, text) ? result : static_cast<uint32_t>(kEof));
}

void FputcFn(HostCall& c) {
  // The character is cut to one byte, so fputc(0x141, f) writes and returns 0x41.
  uint8_t ch = static_cast<uint8_t>(c.Arg(0));
  PutString(c, c.Arg(1), std::string(1, static_cast<char>(ch)), ch);
}
void PutcharFn(HostCall& c) {
  uint8_t ch = static_cast<uint8_t>(c.Arg(0));
  PutString(c, StandardStream(c.m, 1), std::string(1, static_cast<char>(ch)), ch);
}
void FputsFn(HostCall& c) { PutString(c, c.Arg(1), c.m.String(c.Arg(0)), 0); }
// puts adds the newline that fputs leaves out.
void PutsFn(HostCall& c) { PutString(c, StandardStream(c.m, 1), c.m.String(c.Arg(0)) + "\n", 0); }

void FgetcFn(HostCall& c) {
  GuestFile* f = FileOf(c.m, c.Arg(0));
  c.Return(static_cast<uint32_t>(f ? ReadByte(*f) : kEof));
}

void GetcharFn(HostCall& c) {
  GuestFile* f = FileOf(c.m, StandardStream(c.m, 0));
  c.Return(static_cast<uint32_t>(f ? ReadByte(*f) : kEof));
}

void UngetcFn(HostCall& c) {
  GuestFile* f = FileOf(c.m, c.Arg(1));
  int ch = static_cast<int>(c.Arg(0));
  // ungetc(EOF) fails and leaves the stream unchanged.
  if (!f || ch == kEof) {
    c.Return(static_cast<uint32_t>(kEof));
    return;
  }
  // Only one byte is held, so a second ungetc before a read replaces the first. Clearing eof lets
  // the byte be read back at the end of the file.
  f->pushedBack = ch & 0xFF;
  f->eof = false;
  c.Return(static_cast<uint32_t>(ch & 0xFF));
}

void FgetsFn(HostCall& c) {
  uint32_t buffer = c.Arg(0);
  int size = static_cast<int>(c.Arg(1));
  GuestFile* f = FileOf(c.m, c.Arg(2));
  if (!f || size <= 0) {
    c.Return(0);
    return;
  }
  std::string line;
  // Reads at most size - 1 bytes and stops after a newline, which is kept. With size 1 nothing is
  // read, so null is returned.
  while (static_cast<int>(line.size()) < size - 1) {
    int ch = ReadByte(*f);
    if (ch == kEof) break;
    line.push_back(static_cast<char>(ch));
    if (ch == '\n') break;
  }
  // Null is returned only when no byte was read at all. A last line without a newline is still
  // returned.
  if (line.empty()) {
    c.Return(0);
    return;
  }
  c.m.Write(buffer, line.c_str(), line.size() + 1);
  c.Return(buffer);
}

void FeofFn(HostCall& c) {
  GuestFile* f = FileOf(c.m, c.Arg(0));
  c.Return(f && f->eof ? 1 : 0);
}

void FerrorFn(HostCall& c) {
  GuestFile* f = FileOf(c.m, c.Arg(0));
  c.Return(f && f->error ? 1 : 0);
}

void ClearerrFn(HostCall& c) {
  if (GuestFile* f = FileOf(c.m, c.Arg(0))) f->eof = f->error = false;
}

void FflushFn(HostCall& c) {
  // A null FILE flushes every stream.
  if (c.Arg(0) == 0) {
    FlushAllFiles(c.m);
    c.Return(0);
    return;
  }
  GuestFile* f = FileOf(c.m, c.Arg(0));
  c.Return(f && FlushOut(*f) ? 0 : static_cast<uint32_t>(kEof));
}

void FseekFn(HostCall& c) {
  GuestFile* f = FileOf(c.m, c.Arg(0));
  int whence = static_cast<int>(c.Arg(2));
  if (!f || whence < 0 || whence > 2) {
    SetErrno(c.m, kEinval);
    c.Return(0xFFFFFFFF);
    return;
  }
  // The offset is sign-extended from 32 bits, so 0xFFFFFFFF with SEEK_END means one byte before
  // the end.
  c.Return(Seek(*f, static_cast<int32_t>(c.Arg(1)), whence) ? 0 : FailWithErrno(c.m));
}

void FtellFn(HostCall& c) {
  GuestFile* f = FileOf(c.m, c.Arg(0));
  off_t at = f ? Position(*f) : -1;
  // Positions above 32 bits are truncated in the return value; MirelSeek64 returns the full width.
  c.Return(at < 0 ? FailWithErrno(c.m) : static_cast<uint32_t>(at));
}

void RewindFn(HostCall& c) {
  if (GuestFile* f = FileOf(c.m, c.Arg(0))) {
    // Seek clears eof and this line clears error, so rewind leaves both flags reset.
    Seek(*f, 0, SEEK_SET);
    f->error = false;
  }
}

// fpos_t is a 64-bit offset.
void FgetposFn(HostCall& c) {
  GuestFile* f = FileOf(c.m, c.Arg(0));
  int64_t at = f ? Position(*f) : -1;
  if (at < 0) {
    c.Return(FailWithErrno(c.m));
    return;
  }
  // The position is stored as 8 bytes into the guest's fpos_t.
  c.m.Write(c.Arg(1), &at, 8);
  c.Return(0);
}

void FsetposFn(HostCall& c) {
  GuestFile* f = FileOf(c.m, c.Arg(0));
  int64_t at = 0;
  c.m.Read(c.Arg(1), &at, 8);
  c.Return(f && Seek(*f, static_cast<off_t>(at), SEEK_SET) ? 0 : FailWithErrno(c.m));
}

// Reads the _file field from guest memory. OpenStream sets it, while FileOf writes nothing there
// for the _iob streams.
void FilenoFn(HostCall& c) { c.Return(c.m.U32(c.Arg(0) + kFileNumberOffset)); }

// Buffering requests are accepted and ignored; each stream keeps its kBlock output buffer.
void SetvbufFn(HostCall& c) { c.Return(0); }

void MirelFlushAllFn(HostCall& c) { FlushAllFiles(c.m); }

// ---- files by name

void RemoveFn(HostCall& c) {
  std::string path = HostPathAt(c.m, c.Arg(0));
  struct stat st;
  // A directory is refused with EACCES instead of whatever errno the host's unlink would give.
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    SetErrno(c.m, kEacces);
    c.Return(0xFFFFFFFF);
    return;
  }
  c.Return(::unlink(path.c_str()) == 0 ? 0 : FailWithErrno(c.m));
}

// msvcrt's rename never replaces a file that exists.
void RenameFn(HostCall& c) {
  std::string from = HostPathAt(c.m, c.Arg(0)), to = HostPathAt(c.m, c.Arg(1));
  struct stat st;
  // lstat is used so that even a symbolic link at the target, dangling or not, blocks the rename.
  if (::lstat(to.c_str(), &st) == 0) {
    SetErrno(c.m, kEacces);
    c.Return(0xFFFFFFFF);
    return;
  }
  c.Return(::rename(from.c_str(), to.c_str()) == 0 ? 0 : FailWithErrno(c.m));
}

void AccessFn(HostCall& c) {
  uint32_t mode = c.Arg(1);
  // Bit 2 asks for write access and bit 4 for read access, and existence is always checked.
  // Example: mode 6 checks F_OK, W_OK and R_OK.
  int how = F_OK | ((mode & 2) ? W_OK : 0) | ((mode & 4) ? R_OK : 0);
  c.Return(::access(HostPathAt(c.m, c.Arg(0)).c_str(), how) == 0 ? 0 : FailWithErrno(c.m));
}

void MkdirFn(HostCall& c) {
  c.Return(::mkdir(HostPathAt(c.m, c.Arg(0)).c_str(), 0777) == 0 ? 0 : FailWithErrno(c.m));
}

void RmdirFn(HostCall& c) {
  c.Return(::rmdir(HostPathAt(c.m, c.Arg(0)).c_str()) == 0 ? 0 : FailWithErrno(c.m));
}

void ChdirFn(HostCall& c) {
  std::string path = HostPathAt(c.m, c.Arg(0));
  std::error_code ec;
  if (!std::filesystem::is_directory(path, ec)) {
    // errno 2 is set for a path that is missing or is not a directory.
    SetErrno(c.m, 2);
    c.Return(0xFFFFFFFF);
    return;
  }
  // Only the runtime's recorded directory changes; the host process keeps its own working
  // directory.
  c.m.Runtime().currentDirectory = std::filesystem::path(path).lexically_normal().string();
  c.Return(0);
}

void GetcwdFn(HostCall& c) {
  std::string dir = GuestPath(c.m.Runtime().currentDirectory);
  uint32_t buffer = c.Arg(0), size = c.Arg(1);
  // With a null buffer the path comes back in a new guest string, and size is not checked.
  if (!buffer) {
    c.Return(GuestString(c.m, dir));
    return;
  }
  // size must also hold the terminator.
  if (dir.size() + 1 > size) {
    SetErrno(c.m, 34);  // ERANGE
    c.Return(0);
    return;
  }
  c.m.Write(buffer, dir.c_str(), dir.size() + 1);
  c.Return(buffer);
}

// The layouts of msvcrt's stat structures differ in the width of the size and of the times.
struct StatLayout {
  // When set, the size takes 8 bytes at offset 24; otherwise it takes 4 bytes at 20.
  bool size64;
  // When set, each of the three times takes 8 bytes; otherwise each takes 4.
  bool time64;
};

void StoreStat(Machine& m, uint32_t to, const struct stat& st, StatLayout layout) {
  uint8_t b[56] = {};
  auto put = [&](size_t at, uint64_t v, size_t width) {
    for (size_t i = 0; i < width; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  // Only the owner's bits are kept, and they are copied to group and others. Example: 0640 becomes
  // 0666.
  uint32_t mode = (st.st_mode & 0700) >> 0;
  mode |= (mode >> 3) | (mode >> 6);
  if (S_ISDIR(st.st_mode)) mode |= 0x4000;
  else if (S_ISREG(st.st_mode)) mode |= 0x8000;
  else if (S_ISFIFO(st.st_mode)) mode |= 0x1000;
  else mode |= 0x2000;
  // Anything that is neither a directory nor a regular file is reported as a device on drive 0.
  // Files and directories report 2.
  bool device = !S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode);
  put(0, device ? 0 : 2, 4);  // drive C:
  put(6, mode, 2);
  put(8, 1, 2);
  put(16, device ? 0 : 2, 4);
  size_t at = 20;
  if (layout.size64) {
    put(24, static_cast<uint64_t>(st.st_size), 8);
    at = 32;
  } else {
    put(20, static_cast<uint32_t>(st.st_size), 4);
    at = 24;
  }
  size_t width = layout.time64 ? 8 : 4;
  for (time_t t : {st.st_atime, st.st_mtime, st.st_ctime}) {
    put(at, static_cast<uint64_t>(t), width);
    at += width;
  }
  // The written length is rounded up to 8 bytes: 36 becomes 40, 44 becomes 48 and 56 stays 56,
  // which fits in b.
  m.Write(to, b, (at + 7) / 8 * 8);
}

template <bool size64, bool time64>
void StatFn(HostCall& c) {
  struct stat st;
  if (::stat(HostPathAt(c.m, c.Arg(0)).c_str(), &st) != 0) {
    c.Return(FailWithErrno(c.m));
    return;
  }
  StoreStat(c.m, c.Arg(1), st, {size64, time64});
  c.Return(0);
}

template <bool size64, bool time64>
void FstatFn(HostCall& c) {
  struct stat st;
  int fd = HostFd(c.m, static_cast<int>(c.Arg(0)));
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    // A number that HostFd does not know reports EBADF.
    if (fd < 0) errno = EBADF;
    c.Return(FailWithErrno(c.m));
    return;
  }
  StoreStat(c.m, c.Arg(1), st, {size64, time64});
  c.Return(0);
}

// ---- low-level files

void Open(HostCall& c, const std::string& guestPath) {
  uint32_t o = c.Arg(1);
  // Only the access bits and the four flags mapped below reach the host. Other bits are ignored,
  // so text and binary modes open alike.
  int flags = (o & 3) == 1 ? O_WRONLY : (o & 3) == 2 ? O_RDWR : O_RDONLY;
  if (o & 0x8) flags |= O_APPEND;
  if (o & 0x100) flags |= O_CREAT;
  if (o & 0x200) flags |= O_TRUNC;
  if (o & 0x400) flags |= O_EXCL;
  // The path is resolved against the runtime's current directory.
  int fd = OpenHost(HostPath(guestPath, c.m.Runtime().currentDirectory), flags);
  c.Return(fd < 0 ? FailWithErrno(c.m) : static_cast<uint32_t>(NewNumber(c.m, fd)));
}

void OpenFn(HostCall& c) { Open(c, c.m.String(c.Arg(0), 4096)); }

void WopenFn(HostCall& c) {
  std::string narrow;
  // The path is read to at most 4096 characters, and characters above 0xFF become '?'.
  for (char16_t ch : c.m.WideString(c.Arg(0), 4096))
    narrow.push_back(ch < 0x100 ? static_cast<char>(ch) : '?');
  Open(c, narrow);
}

void CloseFn(HostCall& c) {
  int number = static_cast<int>(c.Arg(0));
  if (number >= 0 && number <= 2) {  // the standard descriptors stay open for this process
    c.Return(0);
    return;
  }
  auto& low = c.m.Runtime().lowFiles;
  auto it = low.find(number);
  if (it == low.end()) {
    SetErrno(c.m, kEbadf);
    c.Return(0xFFFFFFFF);
    return;
  }
  ::close(it->second);
  // Erasing the entry frees the number for NewNumber to reuse.
  low.erase(it);
  c.Return(0);
}

void ReadFn(HostCall& c) {
  int fd = HostFd(c.m, static_cast<int>(c.Arg(0)));
  // Counts over 0x10000000 are cut to that size.
  uint32_t size = std::min<uint32_t>(c.Arg(2), 0x10000000);
  if (fd < 0) {
    SetErrno(c.m, kEbadf);
    c.Return(0xFFFFFFFF);
    return;
  }
  std::string bytes(size, '\0');
  ssize_t n = ::read(fd, bytes.data(), size);
  if (n < 0) {
    c.Return(FailWithErrno(c.m));
    return;
  }
  c.m.Write(c.Arg(1), bytes.data(), static_cast<size_t>(n));
  c.Return(static_cast<uint32_t>(n));
}

void WriteFn(HostCall& c) {
  int number = static_cast<int>(c.Arg(0));
  int fd = HostFd(c.m, number);
  uint32_t size = std::min<uint32_t>(c.Arg(2), 0x10000000);
  if (fd < 0) {
    SetErrno(c.m, kEbadf);
    c.Return(0xFFFFFFFF);
    return;
  }
  std::string bytes(size, '\0');
  c.m.Read(c.Arg(1), bytes.data(), size);
  GuestFile f;
  f.fd = fd;
  // A temporary record sends descriptors 1 and 2 through Output as streams do, and writes to any
  // other descriptor at once through FlushOut. On success the capped count is returned.
  c.Return(WriteTo(c.m, f, bytes) && FlushOut(f) ? size : FailWithErrno(c.m));
}

void LseekFn(HostCall& c) {
  int fd = HostFd(c.m, static_cast<int>(c.Arg(0)));
  // The offset is sign-extended from 32 bits, and the returned position is truncated to 32 bits.
  off_t at = fd < 0 ? -1 : ::lseek(fd, static_cast<int32_t>(c.Arg(1)), static_cast<int>(c.Arg(2)));
  if (fd < 0) errno = EBADF;
  c.Return(at < 0 ? FailWithErrno(c.m) : static_cast<uint32_t>(at));
}

// MirelSeek64(FILE* or descriptor, const __int64* offset, int whence, __int64* result,
// int isStream): _lseeki64, _telli64, _fseeki64 and _ftelli64; a whence of -1 only tells.
void MirelSeek64Fn(HostCall& c) {
  // The result stays -1 unless the call succeeds. It is always written to the fourth argument, and
  // no return value is set.
  int64_t offset = 0, result = -1;
  c.m.Read(c.Arg(1), &offset, 8);
  int whence = static_cast<int>(c.Arg(2));
  if (c.Arg(4)) {
    GuestFile* f = FileOf(c.m, c.Arg(0));
    if (!f) errno = EINVAL;
    else if (whence < 0) result = Position(*f);
    else if (Seek(*f, static_cast<off_t>(offset), whence)) result = 0;
  } else {
    int fd = HostFd(c.m, static_cast<int>(c.Arg(0)));
    if (fd < 0) errno = EBADF;
    else result = ::lseek(fd, whence < 0 ? 0 : static_cast<off_t>(offset), whence < 0 ? SEEK_CUR : whence);
  }
  if (result < 0) FailWithErrno(c.m);
  c.m.Write(c.Arg(3), &result, 8);
}

void IsattyFn(HostCall& c) {
  int fd = HostFd(c.m, static_cast<int>(c.Arg(0)));
  // Returns 0x40 for a terminal and 0 otherwise.
  c.Return(fd >= 0 && ::isatty(fd) ? 0x40 : 0);
}

void SetmodeFn(HostCall& c) {
  // Returns 0x4000 as the previous mode for any known descriptor, and the mode itself never
  // changes.
  c.Return(HostFd(c.m, static_cast<int>(c.Arg(0))) < 0 ? FailWithErrno(c.m) : 0x4000);
}

// Maps each export name to its handler. getc shares fgetc's handler, putc shares fputc's, and
// _unlink shares remove's.
const HostEntry kFunctions[] = {
    {"_access", AccessFn},
    {"_chdir", ChdirFn},
    {"_close", CloseFn},
    {"_fileno", FilenoFn},
    {"_fstat", FstatFn<false, false>},
    {"_fstat64", FstatFn<true, true>},
    {"_fstati64", FstatFn<true, false>},
    {"_getcwd", GetcwdFn},
    {"_isatty", IsattyFn},
    {"_lseek", LseekFn},
    {"_mkdir", MkdirFn},
    {"_open", OpenFn},
    {"_read", ReadFn},
    {"_rmdir", RmdirFn},
    {"_setmode", SetmodeFn},
    {"_stat", StatFn<false, false>},
    {"_stat64", StatFn<true, true>},
    {"_stati64", StatFn<true, false>},
    {"_unlink", RemoveFn},
    {"_wopen", WopenFn},
    {"_write", WriteFn},
    {"clearerr", ClearerrFn},
    {"fclose", FcloseFn},
    {"feof", FeofFn},
    {"ferror", FerrorFn},
    {"fflush", FflushFn},
    {"fgetc", FgetcFn},
    {"fgetpos", FgetposFn},
    {"fgets", FgetsFn},
    {"fopen", FopenFn},
    {"fputc", FputcFn},
    {"fputs", FputsFn},
    {"fread", FreadFn},
    {"freopen", FreopenFn},
    {"fseek", FseekFn},
    {"fsetpos", FsetposFn},
    {"ftell", FtellFn},
    {"fwrite", FwriteFn},
    {"getc", FgetcFn},
    {"getchar", GetcharFn},
    {"putc", FputcFn},
    {"putchar", PutcharFn},
    {"puts", PutsFn},
    {"remove", RemoveFn},
    {"rename", RenameFn},
    {"rewind", RewindFn},
    {"setbuf", SetvbufFn},
    {"setvbuf", SetvbufFn},
    {"tmpfile", TmpfileFn},
    {"tmpnam", TmpnamFn},
    {"ungetc", UngetcFn},
    {"MirelFlushAll", MirelFlushAllFn},
    {"MirelSeek64", MirelSeek64Fn},
};

}  // namespace

std::span<const HostEntry> MsvcrtFileFunctions() { return kFunctions; }

uint32_t OpenStream(Machine& m, int fd) {
  // The FILE lives in the guest heap, zeroed, with _file set to a new low-level number for the
  // same descriptor. The stream owns the descriptor, which is closed here if the allocation fails.
  auto file = m.Heap().Allocate(kFileSize);
  if (!file) {
    ::close(fd);
    SetErrno(m, 12);  // ENOMEM
    return 0;
  }
  std::string zeros(kFileSize, '\0');
  m.Write(*file, zeros.data(), zeros.size());
  m.PutU32(*file + kFileNumberOffset, static_cast<uint32_t>(NewNumber(m, fd)));
  GuestFile f;
  f.fd = fd;
  f.owned = true;
  m.Runtime().files[*file] = f;
  return *file;
}

bool CloseStream(Machine& m, uint32_t file) {
  auto& files = m.Runtime().files;
  auto it = files.find(file);
  // Unowned and unknown FILEs are refused. The descriptor is closed and its number freed even when
  // the flush fails, and the flush result is returned.
  if (it == files.end() || !it->second.owned) return false;
  bool written = FlushOut(it->second);
  ::close(it->second.fd);
  m.Runtime().lowFiles.erase(static_cast<int>(m.U32(file + kFileNumberOffset)));
  m.Heap().Release(file);
  files.erase(it);
  return written;
}


uint32_t Iob(Machine& m) {
  RuntimeState& r = m.Runtime();
  // A lookup that finds nothing caches 0, so the lookup is tried again on later calls.
  if (!r.iob) r.iob = m.SystemExport("msvcrt.dll", "_iob");
  return r.iob;
}

GuestFile* FileOf(Machine& m, uint32_t file) {
  RuntimeState& r = m.Runtime();
  auto it = r.files.find(file);
  if (it != r.files.end()) return &it->second;
  uint32_t iob = Iob(m);
  // The first three _iob entries become streams on first use, with descriptors 0 to 2 by position.
  // Example: iob + kFileSize gets descriptor 1.
  if (iob && file >= iob && file < iob + 3 * kFileSize && (file - iob) % kFileSize == 0) {
    GuestFile& f = r.files[file];
    f.fd = static_cast<int>((file - iob) / kFileSize);
    return &f;
  }
  return nullptr;
}

bool WriteTo(Machine& m, GuestFile& f, std::string_view text) {
  // Host descriptors 1 and 2 skip the buffer and go straight to Output, so pushback and read-ahead
  // on them are left alone.
  if (f.fd == 1 || f.fd == 2) {
    m.Output(f.fd, text);
    return true;
  }
  // Writing drops a pushed-back byte and gives back read-ahead, so the output lands at the
  // stream's position.
  f.pushedBack = -1;
  DropReadAhead(f);
  f.out.append(text);
  // Output stays buffered until it reaches kBlock bytes, and only then can a write report failure.
  return f.out.size() < kBlock || FlushOut(f);
}

int ReadByte(GuestFile& f) {
  char c;
  // Returns 0 to 255 or kEof, so a byte of 0xFF is never mistaken for kEof.
  return ReadBytes(f, &c, 1) == 1 ? static_cast<unsigned char>(c) : kEof;
}

void FlushAllFiles(Machine& m) {
  // Each flush result is ignored here; a stream whose flush fails only has its error flag set.
  for (auto& [address, f] : m.Runtime().files) FlushOut(f);
}

}  // namespace mirel::emu
