// kernel32's files, directories and searches on the host's file system, with paths mapped by
// the rule of guest_path.h.
#include <fcntl.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "emu/guest_path.h"
#include "emu/kernel32_objects.h"

namespace mirel::emu {
namespace {

namespace fs = std::filesystem;

// The access bits are tested in CreateFile; the attribute bits are what Attributes and ReportFound
// give the guest.
constexpr uint32_t kGenericRead = 0x80000000, kGenericWrite = 0x40000000;
constexpr uint32_t kAttributeReadOnly = 0x1, kAttributeDirectory = 0x10,
                   kAttributeArchive = 0x20;
constexpr uint32_t kNoMoreFiles = 18, kPathNotFound = 3;
// ReportFound adds this to a Unix time in 100 ns units to make a FILETIME; an mtime of 0 yields
// exactly this constant.
constexpr uint64_t kEpochDifference = 116444736000000000ull;  // 1601 to 1970 in 100 ns

// Keeps each UTF-16 unit below 0x100 as one byte and turns any other into '?', so u"é" stays one
// byte while u"€" becomes "?".
std::string Narrow(const std::u16string& w) {
  std::string s;
  for (char16_t c : w) s.push_back(c < 0x100 ? static_cast<char>(c) : '?');
  return s;
}

// Reads argument i as a guest path of at most 4096 characters, ANSI or UTF-16, and maps it to a
// host path against the guest's current directory, which SetCurrentDirectoryA sets.
std::string PathArg(HostCall& c, int i, bool wide = false) {
  uint32_t at = c.Arg(i);
  std::string guest = wide ? Narrow(c.m.WideString(at, 4096)) : c.m.String(at, 4096);
  return HostPath(guest, c.m.Runtime().currentDirectory);
}

// Directories get the directory bit and everything else the archive bit; read-only is added when
// the owner lacks write permission, the bit SetFileAttributesA changes.
uint32_t Attributes(const struct stat& st) {
  uint32_t a = S_ISDIR(st.st_mode) ? kAttributeDirectory : kAttributeArchive;
  if (!(st.st_mode & S_IWUSR)) a |= kAttributeReadOnly;
  return a;
}

// The descriptor behind a handle: the standard ones or a file of CreateFile; -1 for others.
int DescriptorOf(Machine& m, uint32_t handle) {
  if (handle == kStdInput) return 0;
  if (handle == kStdOutput) return 1;
  if (handle == kStdError) return 2;
  KernelObject* o = FindObject(m, handle);
  // Handles of other kinds, such as searches, yield -1, so every caller rejects them as invalid.
  return o && o->kind == KernelObject::Kind::File ? o->fd : -1;
}

void CreateFile(HostCall& c, bool wide) {
  // The console names are checked on the raw guest text before any path mapping, so they open the
  // standard handles without touching the file system.
  std::string guest = wide ? Narrow(c.m.WideString(c.Arg(0), 4096)) : c.m.String(c.Arg(0), 4096);
  if (guest == "CONIN$" || guest == "CONOUT$") {
    c.Return(guest == "CONIN$" ? kStdInput : kStdOutput);
    return;
  }
  std::string path = HostPath(guest, c.m.Runtime().currentDirectory);
  uint32_t access = c.Arg(1), disposition = c.Arg(4);
  bool reads = access & kGenericRead, writes = access & kGenericWrite;
  // Read and write give O_RDWR, write alone O_WRONLY, and read alone or no access bits O_RDONLY.
  int flags = writes ? (reads ? O_RDWR : O_WRONLY) : O_RDONLY;
  switch (disposition) {
    case 1: flags |= O_CREAT | O_EXCL; break;  // CREATE_NEW
    case 2: flags |= O_CREAT | O_TRUNC; break;  // CREATE_ALWAYS
    case 3: break;                              // OPEN_EXISTING
    case 4: flags |= O_CREAT; break;            // OPEN_ALWAYS
    case 5: flags |= O_TRUNC; break;            // TRUNCATE_EXISTING
    default:
      c.m.SetLastError(ERROR_INVALID_PARAMETER);
      c.Return(kInvalidHandle);
      return;
  }
  struct stat st;
  // The existence test has to come before open, because O_CREAT would create the file and hide
  // whether it was already there.
  bool existed = ::stat(path.c_str(), &st) == 0;
  // A directory would open read-only on the host, so it is refused here with ERROR_ACCESS_DENIED
  // instead.
  if (existed && S_ISDIR(st.st_mode)) {
    c.m.SetLastError(ERROR_ACCESS_DENIED);
    c.Return(kInvalidHandle);
    return;
  }
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) {
    // A missing parent directory is rewritten from ENOENT to ENOTDIR before FailWithLastError
    // converts errno, so the two cases reach the conversion as different values.
    if (errno == ENOENT && !fs::is_directory(fs::path(path).parent_path())) errno = ENOTDIR;
    c.Return(FailWithLastError(c.m, kInvalidHandle));
    return;
  }
  // CREATE_ALWAYS and OPEN_ALWAYS succeed with ERROR_ALREADY_EXISTS when the file was there
  // before; every other successful open clears the last error.
  c.m.SetLastError(existed && (disposition == 2 || disposition == 4) ? kErrorAlreadyExists : 0);
  KernelObject file;
  file.kind = KernelObject::Kind::File;
  file.fd = fd;
  c.Return(NewObject(c.m, std::move(file)));
}

void CreateFileAFn(HostCall& c) { CreateFile(c, false); }
void CreateFileWFn(HostCall& c) { CreateFile(c, true); }

void ReadFileFn(HostCall& c) {
  int fd = DescriptorOf(c.m, c.Arg(0));
  // The request is capped at 0x10000000 bytes because the whole amount is allocated on the host
  // before reading.
  uint32_t size = std::min<uint32_t>(c.Arg(2), 0x10000000), doneOut = c.Arg(3);
  if (fd < 0) {
    c.m.SetLastError(ERROR_INVALID_HANDLE);
    c.Return(0);
    return;
  }
  std::string bytes(size, '\0');
  // A single read call, so fewer bytes than asked may come back; 0 at end of file still returns
  // TRUE with a count of 0.
  ssize_t n = ::read(fd, bytes.data(), size);
  if (n < 0) {
    c.Return(FailWithLastError(c.m));
    return;
  }
  c.m.Write(c.Arg(1), bytes.data(), static_cast<size_t>(n));
  if (doneOut) c.m.PutU32(doneOut, static_cast<uint32_t>(n));
  c.Return(1);
}

void WriteFileFn(HostCall& c) {
  uint32_t handle = c.Arg(0), size = std::min<uint32_t>(c.Arg(2), 0x10000000), doneOut = c.Arg(3);
  int fd = DescriptorOf(c.m, handle);
  // Standard input, descriptor 0, cannot be written and fails like an unknown handle.
  if (fd < 0 || fd == 0) {
    c.m.SetLastError(ERROR_INVALID_HANDLE);
    c.Return(0);
    return;
  }
  std::string bytes(size, '\0');
  c.m.Read(c.Arg(1), bytes.data(), size);
  // Console output goes through the machine rather than the host descriptors.
  if (fd == 1 || fd == 2) {
    c.m.Output(fd, bytes);
  } else {
    // write may take fewer bytes than given, so the loop resends the rest until everything is out
    // or a call returns 0 or an error; success therefore reports the full size.
    for (std::string_view rest = bytes; !rest.empty();) {
      ssize_t n = ::write(fd, rest.data(), rest.size());
      if (n <= 0) {
        c.Return(FailWithLastError(c.m));
        return;
      }
      rest.remove_prefix(static_cast<size_t>(n));
    }
  }
  if (doneOut) c.m.PutU32(doneOut, size);
  c.Return(1);
}

void SetFilePointerFn(HostCall& c) {
  int fd = DescriptorOf(c.m, c.Arg(0));
  uint32_t highOut = c.Arg(2), method = c.Arg(3);
  // Without a high word the low word is sign-extended, so 0xFFFFFFFF moves back one byte; with
  // one, the two form a 64-bit distance, e.g. high 1 and low 0 give 0x100000000.
  int64_t distance = static_cast<int32_t>(c.Arg(1));
  if (highOut) distance = static_cast<int64_t>((uint64_t(c.m.U32(highOut)) << 32) | c.Arg(1));
  if (fd < 0 || method > 2) {
    c.m.SetLastError(fd < 0 ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    c.Return(0xFFFFFFFF);
    return;
  }
  // FILE_BEGIN, FILE_CURRENT and FILE_END are 0, 1 and 2, the same as SEEK_SET, SEEK_CUR and
  // SEEK_END, so the method passes straight through as whence.
  off_t at = ::lseek(fd, static_cast<off_t>(distance), static_cast<int>(method));
  if (at < 0) {
    c.Return(FailWithLastError(c.m, 0xFFFFFFFF));
    return;
  }
  if (highOut) c.m.PutU32(highOut, static_cast<uint32_t>(uint64_t(at) >> 32));
  // Success clears the last error because a low word of 0xFFFFFFFF is also a valid position, and
  // callers tell it from failure only by the last error.
  c.m.SetLastError(0);
  c.Return(static_cast<uint32_t>(at));
}

void GetFileSizeFn(HostCall& c) {
  int fd = DescriptorOf(c.m, c.Arg(0));
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    c.m.SetLastError(ERROR_INVALID_HANDLE);
    c.Return(0xFFFFFFFF);
    return;
  }
  // The upper 32 bits of the size go to the optional out pointer; the lower 32 bits are the return
  // value.
  if (c.Arg(1)) c.m.PutU32(c.Arg(1), static_cast<uint32_t>(uint64_t(st.st_size) >> 32));
  c.Return(static_cast<uint32_t>(st.st_size));
}

void SetEndOfFileFn(HostCall& c) {
  int fd = DescriptorOf(c.m, c.Arg(0));
  // The file is cut or extended at the current position, which a zero seek from SEEK_CUR reads.
  off_t at = fd < 0 ? -1 : ::lseek(fd, 0, SEEK_CUR);
  c.Return(at >= 0 && ::ftruncate(fd, at) == 0 ? 1 : FailWithLastError(c.m));
}

// Writes go straight to the host descriptor, so nothing is held here to flush; only the handle is
// checked.
void FlushFileBuffersFn(HostCall& c) { c.Return(DescriptorOf(c.m, c.Arg(0)) >= 0 ? 1 : 0); }

void GetFileTypeFn(HostCall& c) {
  int fd = DescriptorOf(c.m, c.Arg(0));
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    c.Return(0);  // FILE_TYPE_UNKNOWN
    return;
  }
  // Regular files are FILE_TYPE_DISK (1), pipes and sockets FILE_TYPE_PIPE (3), and anything else,
  // terminals included, FILE_TYPE_CHAR (2).
  c.Return(S_ISREG(st.st_mode) ? 1 : S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) ? 3 : 2);
}

void DeleteFileAFn(HostCall& c) {
  std::string path = PathArg(c, 0);
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    c.m.SetLastError(ERROR_ACCESS_DENIED);
    c.Return(0);
    return;
  }
  c.Return(::unlink(path.c_str()) == 0 ? 1 : FailWithLastError(c.m));
}

bool Move(HostCall& c, const std::string& from, const std::string& to, bool replace) {
  struct stat st;
  // rename replaces an existing target silently, so without the replace flag the target is checked
  // first; lstat also counts a dangling symbolic link as present.
  if (!replace && ::lstat(to.c_str(), &st) == 0) {
    c.m.SetLastError(kErrorAlreadyExists);
    return false;
  }
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  FailWithLastError(c.m);
  return false;
}

void MoveFileAFn(HostCall& c) { c.Return(Move(c, PathArg(c, 0), PathArg(c, 1), false)); }
void MoveFileExAFn(HostCall& c) {
  c.Return(Move(c, PathArg(c, 0), PathArg(c, 1), c.Arg(2) & 1));  // MOVEFILE_REPLACE_EXISTING
}

void CopyFileAFn(HostCall& c) {
  std::error_code ec;
  // Argument 2 is the fail-if-exists flag; when it is zero the copy overwrites the target.
  auto options = c.Arg(2) ? fs::copy_options::none : fs::copy_options::overwrite_existing;
  std::string from = PathArg(c, 0), to = PathArg(c, 1);
  // The target is tested first so that the guest gets ERROR_FILE_EXISTS and not whatever error
  // copy_file would report.
  if (c.Arg(2) && fs::exists(to, ec)) {
    c.m.SetLastError(80);  // ERROR_FILE_EXISTS
    c.Return(0);
    return;
  }
  if (!fs::copy_file(from, to, options, ec)) {
    c.m.SetLastError(Win32Error(ec.value()));
    c.Return(0);
    return;
  }
  c.Return(1);
}

void CreateDirectoryAFn(HostCall& c) {
  c.Return(::mkdir(PathArg(c, 0).c_str(), 0777) == 0 ? 1 : FailWithLastError(c.m));
}

void RemoveDirectoryAFn(HostCall& c) {
  c.Return(::rmdir(PathArg(c, 0).c_str()) == 0 ? 1 : FailWithLastError(c.m));
}

void GetFileAttributesAFn(HostCall& c) {
  struct stat st;
  if (::stat(PathArg(c, 0).c_str(), &st) != 0) {
    c.Return(FailWithLastError(c.m, 0xFFFFFFFF));
    return;
  }
  c.Return(Attributes(st));
}

void SetFileAttributesAFn(HostCall& c) {
  std::string path = PathArg(c, 0);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    c.Return(FailWithLastError(c.m));
    return;
  }
  mode_t mode = st.st_mode & 07777;
  // Setting read-only clears the write bits of owner, group and others; clearing it adds back only
  // the owner's, so 0666 goes to 0444 and then returns as 0644.
  mode = (c.Arg(1) & kAttributeReadOnly) ? mode & ~0222 : mode | S_IWUSR;
  c.Return(::chmod(path.c_str(), mode) == 0 ? 1 : FailWithLastError(c.m));
}

// ---- searches: the whole directory is read at FindFirstFile, sorted as NTFS lists it

// Windows wildcards: "*" and "?"; "*.*" matches names without a dot as well.
bool Matches(const std::string& pattern, const std::string& name) {
  // These two patterns match every name, dot-names included, which FNM_PERIOD would keep from a
  // leading wildcard; other patterns ignore case, so "*.TXT" matches "a.txt".
  if (pattern == "*.*" || pattern == "*") return true;
  return ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0;
}

// WIN32_FIND_DATAA of one file: attributes, three FILETIMEs, size, reserved, names.
bool ReportFound(Machine& m, uint32_t to, const std::string& path) {
  struct stat st;
  // A file that can no longer be stat'ed returns false, which ReportNext takes as a reason to skip
  // it.
  if (::stat(path.c_str(), &st) != 0) return false;
  uint8_t data[320] = {};
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) data[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put(0, Attributes(st));
  // The creation, last-access and last-write times at offsets 4, 12 and 20 all get the
  // modification time, converted from seconds to 100 ns units since 1601.
  for (size_t at : {4u, 12u, 20u}) {
    uint64_t t = kEpochDifference + uint64_t(st.st_mtime) * 10000000ull;
    put(at, static_cast<uint32_t>(t));
    put(at + 4, static_cast<uint32_t>(t >> 32));
  }
  // Directories report size 0; the high word goes at 28 ahead of the low word at 32, as
  // WIN32_FIND_DATAA orders them.
  uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  put(28, static_cast<uint32_t>(size >> 32));
  put(32, static_cast<uint32_t>(size));
  std::string name = fs::path(path).filename().string();
  if (path.ends_with("/.")) name = ".";
  if (path.ends_with("/..")) name = "..";
  // The name goes at offset 44, cut to 259 bytes; the zero-filled buffer supplies its NUL and
  // leaves the reserved words and the alternate name empty.
  std::copy_n(name.begin(), std::min<size_t>(name.size(), 259), data + 44);
  m.Write(to, data, sizeof data);
  return true;
}

// Takes paths from the front of the search's list until one can be reported into the guest's
// buffer; false once the list runs out.
bool ReportNext(Machine& m, KernelObject& search, uint32_t to) {
  while (!search.found.empty()) {
    std::string path = search.found.front();
    search.found.erase(search.found.begin());
    if (ReportFound(m, to, path)) return true;
  }
  return false;
}

void FindFirstFileAFn(HostCall& c) {
  std::string path = PathArg(c, 0);
  // The path is split at its last slash into directory and pattern; a slash at position 0 means
  // the root, so "/x*" searches "/" for "x*".
  size_t slash = path.rfind('/');
  std::string dir = slash == 0 ? "/" : path.substr(0, slash), pattern = path.substr(slash + 1);
  KernelObject search;
  search.kind = KernelObject::Kind::Search;
  std::vector<std::string> names;
  // Without a wildcard the search is only an existence test, and the one name reported is the
  // pattern as the guest spelled it.
  if (pattern.find_first_of("*?") == std::string::npos) {
    std::error_code ec;
    if (fs::exists(path, ec)) names.push_back(pattern);
  } else {
    std::error_code ec;
    // A missing directory fails with ERROR_PATH_NOT_FOUND, while an existing directory with no
    // matches reaches the ERROR_FILE_NOT_FOUND case below.
    if (!fs::is_directory(dir, ec)) {
      c.m.SetLastError(kPathNotFound);
      c.Return(kInvalidHandle);
      return;
    }
    // "." and ".." come first, except at the root, and only when they match the pattern.
    if (dir != "/")
      for (const char* special : {".", ".."})
        if (Matches(pattern, special)) names.push_back(special);
    std::vector<std::string> entries;
    // An error while iterating ends the listing quietly and keeps what was read so far.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      std::string name = it->path().filename().string();
      if (Matches(pattern, name)) entries.push_back(name);
    }
    // Case-insensitive order through strcasecmp, so "B" sorts after "a".
    std::sort(entries.begin(), entries.end(), [](const std::string& a, const std::string& b) {
      return ::strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    names.insert(names.end(), entries.begin(), entries.end());
  }
  for (const std::string& name : names) search.found.push_back(dir + "/" + name);
  // The first match is written into the guest's buffer before a handle exists; when none can be
  // reported, no object is created.
  if (!ReportNext(c.m, search, c.Arg(1))) {
    c.m.SetLastError(ERROR_FILE_NOT_FOUND);
    c.Return(kInvalidHandle);
    return;
  }
  c.Return(NewObject(c.m, std::move(search)));
}

void FindNextFileAFn(HostCall& c) {
  KernelObject* search = FindObject(c.m, c.Arg(0));
  if (!search || search->kind != KernelObject::Kind::Search) {
    c.m.SetLastError(ERROR_INVALID_HANDLE);
    c.Return(0);
    return;
  }
  // Each call reports the next remaining path; an empty list gives ERROR_NO_MORE_FILES.
  if (!ReportNext(c.m, *search, c.Arg(1))) {
    c.m.SetLastError(kNoMoreFiles);
    c.Return(0);
    return;
  }
  c.Return(1);
}

void FindCloseFn(HostCall& c) {
  KernelObject* search = FindObject(c.m, c.Arg(0));
  if (!search || search->kind != KernelObject::Kind::Search) {
    c.m.SetLastError(ERROR_INVALID_HANDLE);
    c.Return(0);
    return;
  }
  // Removing the object from the runtime's table drops the search together with its remaining
  // list.
  c.m.Runtime().objects.erase(c.Arg(0));
  c.Return(1);
}

// ---- names

void GetFullPathNameAFn(HostCall& c) {
  std::string host = fs::path(PathArg(c, 0)).lexically_normal().string();
  // A trailing slash is dropped, except for the root itself, before conversion to the guest form.
  if (host.size() > 1 && host.back() == '/') host.pop_back();
  std::string full = GuestPath(host);
  uint32_t size = c.Arg(1), buffer = c.Arg(2), filePart = c.Arg(3);
  uint32_t n = CopyOut(c.m, buffer, size, full);
  // When n is below the buffer size, filePart gets the address just past the last backslash, or 0
  // if the name ends in one; for "C:\dir\a.txt" it is buffer + 7.
  if (n < size && filePart) {
    size_t last = full.rfind('\\');
    c.m.PutU32(filePart, last + 1 < full.size() ? buffer + static_cast<uint32_t>(last + 1) : 0);
  }
  c.Return(n);
}

void GetTempPathAFn(HostCall& c) {
  std::error_code ec;
  std::string dir = GuestPath(fs::temp_directory_path(ec).string());
  if (dir.back() != '\\') dir.push_back('\\');
  // Here the size comes first and the buffer second, hence Arg(1) before Arg(0);
  // GetCurrentDirectoryA below uses the same order.
  c.Return(CopyOut(c.m, c.Arg(1), c.Arg(0), dir));
}

void GetCurrentDirectoryAFn(HostCall& c) {
  c.Return(CopyOut(c.m, c.Arg(1), c.Arg(0), GuestPath(c.m.Runtime().currentDirectory)));
}

void SetCurrentDirectoryAFn(HostCall& c) {
  // The new directory is normalized and must exist; otherwise ERROR_PATH_NOT_FOUND is set and
  // nothing changes.
  std::string path = fs::path(PathArg(c, 0)).lexically_normal().string();
  std::error_code ec;
  if (!fs::is_directory(path, ec)) {
    c.m.SetLastError(kPathNotFound);
    c.Return(0);
    return;
  }
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  // Stored as a host path; PathArg and CreateFile resolve relative guest paths against it from
  // here on.
  c.m.Runtime().currentDirectory = path;
  c.Return(1);
}

// FindHostFunction compares these names exactly, so each must match the export's spelling.
const HostEntry kFunctions[] = {
    {"CopyFileA", CopyFileAFn},
    {"CreateDirectoryA", CreateDirectoryAFn},
    {"CreateFileA", CreateFileAFn},
    {"CreateFileW", CreateFileWFn},
    {"DeleteFileA", DeleteFileAFn},
    {"FindClose", FindCloseFn},
    {"FindFirstFileA", FindFirstFileAFn},
    {"FindNextFileA", FindNextFileAFn},
    {"FlushFileBuffers", FlushFileBuffersFn},
    {"GetCurrentDirectoryA", GetCurrentDirectoryAFn},
    {"GetFileAttributesA", GetFileAttributesAFn},
    {"GetFileSize", GetFileSizeFn},
    {"GetFileType", GetFileTypeFn},
    {"GetFullPathNameA", GetFullPathNameAFn},
    {"GetTempPathA", GetTempPathAFn},
    {"MoveFileA", MoveFileAFn},
    {"MoveFileExA", MoveFileExAFn},
    {"ReadFile", ReadFileFn},
    {"RemoveDirectoryA", RemoveDirectoryAFn},
    {"SetCurrentDirectoryA", SetCurrentDirectoryAFn},
    {"SetEndOfFile", SetEndOfFileFn},
    {"SetFileAttributesA", SetFileAttributesAFn},
    {"SetFilePointer", SetFilePointerFn},
    {"WriteFile", WriteFileFn},
};

}  // namespace

std::span<const HostEntry> Kernel32FileFunctions() { return kFunctions; }

}  // namespace mirel::emu
