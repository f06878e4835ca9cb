#include "platform/registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <utility>

#include "platform/paths.h"
#include "platform/registry_format.h"

namespace mirel {

namespace {

// HOME is used when it is set and not empty; otherwise the passwd entry of the real user; and "/"
// when neither gives a directory.
std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

// Closes a descriptor when it goes out of scope; closing releases a flock too.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) close(fd);
  }
};

// Loops because write may take fewer bytes than asked; EINTR retries, and any other failure
// returns false with errno left for the caller.
bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// The whole file; false with errno set (ENOENT when it does not exist).
bool ReadAll(const std::string& path, std::string& bytes) {
  // The Fd closes the descriptor on every return; the file is read in 64 KiB pieces until read
  // returns 0.
  Fd in{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) return false;
  bytes.clear();
  char buffer[65536];
  while (true) {
    ssize_t n = read(in.fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    bytes.append(buffer, static_cast<size_t>(n));
  }
}

// Writes bytes as path through a synced temporary file in the same directory, so the file is
// either the old one or the new one whatever happens. Returns 0 or an errno.
int ReplaceFile(const std::string& path, const std::string& bytes) {
  // The temporary file sits in the same directory so that rename stays on one file system;
  // "/a/registry" gives "/a/.registry.XXXXXX", and mkostemp fills in the X's.
  std::string dir = DirName(path);
  if (dir.empty()) dir = ".";
  std::string temp = JoinPath(dir, "." + BaseName(path) + ".XXXXXX");
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  // errno is caught right after the failing call, before close can change it; fsync comes before
  // rename so the new name never points to unwritten data.
  if (!WriteAll(fd, bytes) || fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && !error) error = errno;
  if (!error && rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error) {
    // On any failure only the temporary file is removed and path keeps its old contents.
    unlink(temp.c_str());
    return error;
  }
  // Syncing the directory makes the rename itself durable; a failure here is ignored and 0 is
  // still returned.
  Fd directory{open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (directory.fd >= 0) fsync(directory.fd);
  return 0;
}

// The file a path names, through any symbolic links, so that saving replaces the file the link
// points to and keeps the link.
std::string LinkTarget(const std::string& path) {
  std::filesystem::path at = path;
  std::error_code ec;
  // Stops after 40 links so that a loop ends. A relative target resolves against the link's
  // directory: "/c/registry" pointing to "../d/reg" becomes "/d/reg" after normalizing.
  for (int hops = 0; hops < 40 && std::filesystem::is_symlink(at, ec); ++hops) {
    std::filesystem::path next = std::filesystem::read_symlink(at, ec);
    if (ec) break;
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  return at.lexically_normal().string();
}

std::vector<std::string> Names(const std::vector<std::unique_ptr<RegNode>>& children) {
  std::vector<std::string> out;
  for (const auto& child : children) out.push_back(child->name);
  return out;
}

}  // namespace

std::string RegistryPath() {
  if (const char* own = std::getenv("MIREL_REGISTRY"); own && *own) return own;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
    return JoinPath(JoinPath(config, "mirel"), "registry");
  return JoinPath(HomeDirectory(), ".config/mirel/registry");
}

// Returns a zeroed Stamp when stat fails, which equals the stamp ReadFile stores for a missing
// file, so a file that is still missing is not read again.
FileRegistry::Stamp FileRegistry::StampOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return {};
  return {static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino),
          static_cast<unsigned long long>(info.st_size),
          info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec};
}

// root_ exists before Refresh because a damaged or unreadable file leaves the tree Refresh already
// holds in place.
FileRegistry::FileRegistry(std::string path) : path_(std::move(path)) {
  root_ = std::make_unique<RegNode>();
  Refresh();
}

FileRegistry::~FileRegistry() { Flush(); }

bool FileRegistry::Fail(int error) {
  error_ = error;
  return false;
}

// The top key is a static handle with an empty path and full access, so it is never in handles_
// and can never be closed.
const FileRegistry::Handle* FileRegistry::Find(RegKey key) {
  static const Handle top{{}, RegAccess::Full};
  if (key == kCurrentUser) return &top;
  auto it = handles_.find(key);
  if (it == handles_.end()) {
    Fail(EBADF);
    return nullptr;
  }
  return &it->second;
}

// A handle stores a path, so a key removed by DeleteKey or by a reread gives ENOENT here instead
// of a dangling node.
RegNode* FileRegistry::NodeOf(const Handle& handle) {
  RegNode* node = root_->Find(handle.path);
  if (!node) Fail(ENOENT);
  return node;
}

bool FileRegistry::Writable(const Handle* handle) {
  if (!handle) return false;
  // The top key holds keys only; values live below it.
  if (handle->access != RegAccess::Full || handle->path.empty()) return Fail(EACCES);
  return true;
}

// "A\\B" appends two levels to the parent's path; an empty level such as "A\\" or a level beyond
// kMaxKeyDepth gives EINVAL.
bool FileRegistry::ResolvePath(const Handle& parent, std::string_view path,
                               std::vector<std::string>& out) {
  out = parent.path;
  // An empty path names the parent itself.
  if (!path.empty() && !AppendKeyPath(path, out)) return Fail(EINVAL);
  return true;
}

// Handle numbers start above kCurrentUser and only grow within one store.
RegKey FileRegistry::AddHandle(std::vector<std::string> path, RegAccess access) {
  RegKey key = nextHandle_++;
  handles_[key] = Handle{std::move(path), access};
  return key;
}

// The file is read again only while no handle is open, so the tree does not change between the
// calls a caller makes on open keys.
RegKey FileRegistry::OpenKey(RegKey parent, std::string_view path, RegAccess access) {
  if (handles_.empty()) Refresh();
  const Handle* from = Find(parent);
  std::vector<std::string> full;
  if (!from || !ResolvePath(*from, path, full)) return kNoKey;
  if (!root_->Find(full)) {
    Fail(ENOENT);
    return kNoKey;
  }
  return AddHandle(std::move(full), access);
}

// A CreateKey change is queued only for a missing key, and replay recreates it even when another
// program deleted it meanwhile. An empty path gives a new full handle on the parent itself.
RegKey FileRegistry::CreateKey(RegKey parent, std::string_view path) {
  if (handles_.empty()) Refresh();
  const Handle* from = Find(parent);
  if (!from) return kNoKey;
  if (from->access != RegAccess::Full) {
    Fail(EACCES);
    return kNoKey;
  }
  std::vector<std::string> full;
  if (!ResolvePath(*from, path, full)) return kNoKey;
  if (!root_->Find(full)) Apply(pending_.emplace_back(RegChange{RegChange::CreateKey, full, {}, {}}));
  return AddHandle(std::move(full), RegAccess::Full);
}

// A failed Flush leaves pending_ in place, so the changes are tried again on the next save.
bool FileRegistry::CloseKey(RegKey key) {
  if (key == kCurrentUser) return true;
  if (!handles_.erase(key)) return Fail(EBADF);
  return handles_.empty() ? Flush() : true;
}

// Capacity counts a terminating zero: with 512, a value of 511 bytes fits, and one of 512 bytes
// fails with EOVERFLOW and leaves out empty.
bool FileRegistry::ReadValue(RegKey key, std::string_view name, std::string& out,
                             std::size_t capacity) {
  out.clear();
  const Handle* handle = Find(key);
  RegNode* node = handle ? NodeOf(*handle) : nullptr;
  if (!node) return false;
  const std::string* value = node->Value(name);
  if (!value) return Fail(ENOENT);
  if (value->size() + 1 > capacity) return Fail(EOVERFLOW);
  out = *value;
  return true;
}

bool FileRegistry::WriteValue(RegKey key, std::string_view name, std::string_view value) {
  const Handle* handle = Find(key);
  if (!Writable(handle) || !NodeOf(*handle)) return false;
  Apply(pending_.emplace_back(
      RegChange{RegChange::SetValue, handle->path, std::string(name), std::string(value)}));
  return true;
}

bool FileRegistry::DeleteValue(RegKey key, std::string_view name) {
  const Handle* handle = Find(key);
  if (!Writable(handle)) return false;
  RegNode* node = NodeOf(*handle);
  if (!node) return false;
  if (!node->Value(name)) return Fail(ENOENT);
  Apply(pending_.emplace_back(RegChange{RegChange::DeleteValue, handle->path, std::string(name), {}}));
  return true;
}

std::vector<std::string> FileRegistry::SubkeyNames(RegKey key) {
  const Handle* handle = Find(key);
  RegNode* node = handle ? NodeOf(*handle) : nullptr;
  return node ? Names(node->children) : std::vector<std::string>{};
}

std::vector<std::string> FileRegistry::ValueNames(RegKey key) {
  std::vector<std::string> out;
  const Handle* handle = Find(key);
  if (RegNode* node = handle ? NodeOf(*handle) : nullptr)
    for (const auto& value : node->values) out.push_back(value.first);
  return out;
}

// A path equal in length to the parent's is empty, so a handle cannot delete its own key and the
// top key cannot be deleted. Handles below a deleted key stay open and report ENOENT.
bool FileRegistry::DeleteKey(RegKey parent, std::string_view path) {
  const Handle* from = Find(parent);
  if (!from) return false;
  if (from->access != RegAccess::Full) return Fail(EACCES);
  std::vector<std::string> full;
  if (!ResolvePath(*from, path, full)) return false;
  if (full.size() == from->path.size()) return Fail(EINVAL);
  if (!root_->Find(full)) return Fail(ENOENT);
  Apply(pending_.emplace_back(RegChange{RegChange::DeleteKey, full, {}, {}}));
  return true;
}

// Replayed onto trees read from the file, so each kind must tolerate another program's edits: Make
// reuses existing levels, and deleting something missing does nothing.
void FileRegistry::Apply(const RegChange& change) {
  switch (change.kind) {
    case RegChange::CreateKey:
      root_->Make(change.path);
      break;
    case RegChange::DeleteKey: {
      // change.path is never empty here because DeleteKey refuses the parent's own path.
      std::vector<std::string> above(change.path.begin(), change.path.end() - 1);
      if (RegNode* parent = root_->Find(above)) parent->RemoveChild(change.path.back());
      break;
    }
    case RegChange::SetValue:
      // Keeps this program's value even when another one deleted the key meanwhile.
      root_->Make(change.path)->SetValue(change.name, change.value);
      break;
    case RegChange::DeleteValue:
      if (RegNode* node = root_->Find(change.path)) node->RemoveValue(change.name);
      break;
  }
}

FileRegistry::ReadResult FileRegistry::ReadFile(std::unique_ptr<RegNode>& tree) {
  loaded_ = true;
  std::string bytes;
  if (!ReadAll(path_, bytes)) {
    // ENOTDIR, where a directory in the path is a plain file, counts as a missing file too.
    if (errno == ENOENT || errno == ENOTDIR) {  // no such file: a first run
      tree = std::make_unique<RegNode>();
      stamp_ = Stamp{};
      return ReadResult::Missing;
    }
    error_ = errno;
    problem_ = "The settings file " + path_ + " cannot be read (" + std::strerror(error_) +
               "); default settings are used and the file is left as it is.";
    return ReadResult::Unreadable;
  }
  stamp_ = StampOf(path_);
  std::optional<RegistryParseError> error;
  tree = ParseRegistry(bytes, error);
  if (!error) return ReadResult::Good;
  // When no copy can be kept, the result is Unreadable, so Flush refuses to replace the file.
  if (!KeepDamaged(bytes, *error, tree != nullptr)) return ReadResult::Unreadable;
  return tree ? ReadResult::Salvaged : ReadResult::Damaged;
}

bool FileRegistry::KeepDamaged(const std::string& bytes, const RegistryParseError& why,
                               bool salvaged) {
  // Equal hashes are taken as the same damaged contents already copied and reported by this store,
  // so a reread neither copies nor reports again.
  size_t hash = std::hash<std::string>{}(bytes);
  if (hash == damagedHash_) return true;
  // Every damage keeps its own copy: "<file>.bad", then "<file>.bad.2" and on; the same damage
  // read again keeps the copy it has.
  std::string copy, kept;
  bool free = false, same = false;
  // The search stops at the first free name or the first copy with identical bytes. If ".bad"
  // holds other bytes and ".bad.2" is missing, the copy goes to ".bad.2"; if all 99 names hold
  // other bytes, the result is EEXIST.
  for (int n = 1; n <= kDamagedCopies && !free && !same; ++n) {
    copy = path_ + ".bad" + (n == 1 ? "" : "." + std::to_string(n));
    free = !FileExists(copy);
    same = !free && ReadAll(copy, kept) && kept == bytes;
  }
  int error = same ? 0 : free ? ReplaceFile(copy, bytes) : EEXIST;
  if (error) {
    error_ = error;
    problem_ = "The settings file " + path_ + " is damaged and no copy of it could be kept (" +
               std::strerror(error) + "); default settings are used and the file is left as it is.";
    return false;
  }
  damagedHash_ = hash;
  problem_ = "The settings file " + path_ + " is damaged (line " + std::to_string(why.line) +
             ": " + why.why + "); " +
             (salvaged ? "the lines that could be read are used" : "default settings are used") +
             ". Its contents were kept in " + copy + ".";
  return true;
}

void FileRegistry::Refresh() {
  // Any other result replaces the tree and replays pending_, so unsaved edits survive another
  // program's save.
  if (loaded_ && StampOf(path_) == stamp_) return;
  std::unique_ptr<RegNode> fresh;
  ReadResult result = ReadFile(fresh);
  if (result == ReadResult::Damaged || result == ReadResult::Unreadable) return;  // keep what we hold
  root_ = std::move(fresh);
  for (const auto& change : pending_) Apply(change);
}

// With nothing pending, no lock is taken and nothing is written.
bool FileRegistry::Flush() {
  if (pending_.empty()) return true;
  std::error_code ec;
  std::string dir = DirName(path_);
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  if (ec) return Fail(ec.value());
  // The lock is held until this Fd is destroyed on return, so it covers both the reread and the
  // replace. The lock file is created with mode 0600 and never removed.
  Fd lock{open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)};
  if (lock.fd < 0) return Fail(errno);
  while (flock(lock.fd, LOCK_EX) != 0)
    if (errno != EINTR) return Fail(errno);
  std::unique_ptr<RegNode> fresh;
  switch (ReadFile(fresh)) {
    case ReadResult::Unreadable:
      return false;  // never replace what could neither be read nor kept aside
    case ReadResult::Damaged:
      break;  // what this program holds is the last good state, its own changes included
    case ReadResult::Good:
    case ReadResult::Salvaged:
    case ReadResult::Missing:
      root_ = std::move(fresh);
      for (const auto& change : pending_) Apply(change);
      break;
  }
  // pending_ is cleared only after a successful replace. The stamp is taken through path_, which
  // stat follows to the link's target, so this store's own save does not cause a reread.
  if (int error = ReplaceFile(LinkTarget(path_), SerializeRegistry(*root_))) return Fail(error);
  pending_.clear();
  stamp_ = StampOf(path_);
  return true;
}

// Hands the message out once and leaves problem_ empty.
std::string FileRegistry::TakeProblem() { return std::exchange(problem_, {}); }

}  // namespace mirel
