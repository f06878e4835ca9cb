#pragma once
// The settings store of the current user: hierarchical keys holding named string values, kept in
// one text file per user. Key and value names compare without regard to case and keep the case
// they were created with; keys and values enumerate in the order they were created. One store
// belongs to the UI thread.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

// A handle of an open key; 0 is no key. The current user's top key is always open.
using RegKey = unsigned;
inline constexpr RegKey kNoKey = 0;
inline constexpr RegKey kCurrentUser = 1;

enum class RegAccess { Read, Full };

class Registry {
 public:
  // Room for a value read, in bytes, counting its terminating zero: 511 characters fit.
  static constexpr std::size_t kValueCapacity = 512;

  virtual ~Registry() = default;

  // Paths may name several levels joined by a backslash ("Software\vot\Compiler").
  // Both return kNoKey and set LastError on failure.
  virtual RegKey OpenKey(RegKey parent, std::string_view path, RegAccess access) = 0;
  // Opens the key with full access, creating it and every missing level above it.
  virtual RegKey CreateKey(RegKey parent, std::string_view path) = 0;
  // Closing the last open key writes the pending changes out; false when that failed.
  virtual bool CloseKey(RegKey key) = 0;

  // Fails (out emptied) when the value is missing or does not fit capacity bytes with its zero.
  virtual bool ReadValue(RegKey key, std::string_view name, std::string& out,
                         std::size_t capacity = kValueCapacity) = 0;
  virtual bool WriteValue(RegKey key, std::string_view name, std::string_view value) = 0;
  virtual bool DeleteValue(RegKey key, std::string_view name) = 0;
  virtual std::vector<std::string> SubkeyNames(RegKey key) = 0;
  virtual std::vector<std::string> ValueNames(RegKey key) = 0;
  // Deletes the key with everything below it.
  virtual bool DeleteKey(RegKey parent, std::string_view path) = 0;

  // The errno of the last failure (ENOENT missing, EACCES read-only key, EBADF bad handle,
  // EINVAL bad name, EOVERFLOW value too long, or what the file system said).
  virtual int LastError() const = 0;
  // Writes the pending changes out now; false (LastError set) when that failed.
  virtual bool Flush() = 0;
  // A problem met while reading the store (a damaged file), reported once; "" when none.
  virtual std::string TakeProblem() = 0;
};

// Where the store lives: $MIREL_REGISTRY, else $XDG_CONFIG_HOME/mirel/registry, else
// ~/.config/mirel/registry.
std::string RegistryPath();

struct RegNode;
struct RegChange;
struct RegistryParseError;

// The store on a file. Changes are kept in memory and written when the last open key is closed
// (or on Flush, or when the store is destroyed): under a lock on "<file>.lock" the file is read
// again, this store's own changes are applied to what it holds, and the result replaces the file
// through a synced temporary file, so two programs saving at once keep each other's changes.
class FileRegistry : public Registry {
 public:
  explicit FileRegistry(std::string path = RegistryPath());
  ~FileRegistry() override;
  FileRegistry(const FileRegistry&) = delete;
  FileRegistry& operator=(const FileRegistry&) = delete;

  const std::string& path() const { return path_; }

  RegKey OpenKey(RegKey parent, std::string_view path, RegAccess access) override;
  RegKey CreateKey(RegKey parent, std::string_view path) override;
  bool CloseKey(RegKey key) override;
  bool ReadValue(RegKey key, std::string_view name, std::string& out,
                 std::size_t capacity = kValueCapacity) override;
  bool WriteValue(RegKey key, std::string_view name, std::string_view value) override;
  bool DeleteValue(RegKey key, std::string_view name) override;
  std::vector<std::string> SubkeyNames(RegKey key) override;
  std::vector<std::string> ValueNames(RegKey key) override;
  bool DeleteKey(RegKey parent, std::string_view path) override;
  int LastError() const override { return error_; }
  bool Flush() override;
  std::string TakeProblem() override;

 private:
  struct Handle {
    std::vector<std::string> path;
    RegAccess access;
  };

  bool Fail(int error);
  // The open key's path, or nullptr (LastError set).
  const Handle* Find(RegKey key);
  // The node of an open key, or nullptr (LastError ENOENT when the key was deleted meanwhile).
  RegNode* NodeOf(const Handle& handle);
  bool Writable(const Handle* handle);
  bool ResolvePath(const Handle& parent, std::string_view path, std::vector<std::string>& out);
  RegKey AddHandle(std::vector<std::string> path, RegAccess access);
  void Apply(const RegChange& change);
  // Reads the file again when another program replaced it, keeping this store's own changes.
  void Refresh();
  // Salvaged: damaged, but the lines that could be read are in the tree.
  enum class ReadResult { Good, Missing, Salvaged, Damaged, Unreadable };
  // The most copies of damaged files kept beside the file.
  static constexpr int kDamagedCopies = 99;
  // Reads the file into a fresh tree. A damaged file's bytes are kept in "<file>.bad" (or the
  // next free "<file>.bad.<n>"); when no copy can be made the file counts as unreadable, so that
  // it is never overwritten.
  ReadResult ReadFile(std::unique_ptr<RegNode>& tree);
  bool KeepDamaged(const std::string& bytes, const RegistryParseError& why, bool salvaged);

  // Identity of the file last read or written, to notice another program's save.
  struct Stamp {
    unsigned long long device = 0, inode = 0, size = 0;
    long long mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
  };
  static Stamp StampOf(const std::string& path);
  std::string path_;
  std::unique_ptr<RegNode> root_;
  std::vector<RegChange> pending_;
  std::map<RegKey, Handle> handles_;
  RegKey nextHandle_ = kCurrentUser + 1;
  int error_ = 0;
  std::string problem_;
  std::size_t damagedHash_ = 0;  // the damaged contents already kept aside and reported
  bool loaded_ = false;
  Stamp stamp_;
};

}  // namespace mirel
