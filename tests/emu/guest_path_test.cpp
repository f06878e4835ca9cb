// The one rule that maps a program's Windows paths onto this system, and back.
#include "emu/guest_path.h"

#include <gtest/gtest.h>

namespace mirel::emu {
namespace {

// Each case resolves against /work/dir. A drive letter with a separator, or a leading backslash,
// reaches the host root. A drive with no separator stays relative. NUL maps to /dev/null even with
// an extension, but null.txt does not.
TEST(GuestPath, WindowsPathsNameHostFiles) {
  struct Case {
    const char* guest;
    const char* host;
  } cases[] = {
      {".\\name.txt", "/work/dir/./name.txt"},
      {"sub\\deeper/file", "/work/dir/sub/deeper/file"},
      {"C:\\etc\\hosts", "/etc/hosts"},
      {"d:/etc/hosts", "/etc/hosts"},
      {"\\etc\\hosts", "/etc/hosts"},
      {"C:relative.txt", "/work/dir/relative.txt"},
      {"", "/work/dir"},
      {"NUL", "/dev/null"},
      {"nul.txt", "/dev/null"},
      {"null.txt", "/work/dir/null.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(HostPath(c.guest, "/work/dir"), c.host) << c.guest;
}

TEST(GuestPath, HostPathsGetADriveAndBackslashesThatMapBack) {
  EXPECT_EQ(GuestPath("/work/dir/prog.exe"), "C:\\work\\dir\\prog.exe");
  EXPECT_EQ(GuestPath("/"), "C:\\");
  // A guest path built from a host path maps back to that same host path, whatever the working
  // directory.
  EXPECT_EQ(HostPath(GuestPath("/work/dir/prog.exe"), "/elsewhere"), "/work/dir/prog.exe");
}

}  // namespace
}  // namespace mirel::emu
