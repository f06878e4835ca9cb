/*
 * Checks the path helpers: splitting paths into name, directory and extension, joining and making
 * paths absolute, comparing without regard to case, and creating temporary files and reading their
 * times.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace mirel {
namespace {

TEST(Paths, NamesAndExtensions) {
  struct Case { const char* path; const char* base; const char* dir; const char* ext; };
  const Case cases[] = {
      {"/src/prog.c", "prog.c", "/src", "c"},
      {"/src/unit.pas", "unit.pas", "/src", "pas"},
      {"/src.d/makefile", "makefile", "/src.d", ""},
      {"prog", "prog", "", ""},
      {"/a.b/c.tar.gz", "c.tar.gz", "/a.b", "gz"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BaseName(c.path), c.base) << c.path;
    EXPECT_EQ(DirName(c.path), c.dir) << c.path;
    EXPECT_EQ(Extension(c.path), c.ext) << c.path;
  }
  EXPECT_EQ(JoinPath("/a", "b.c"), "/a/b.c");
  EXPECT_EQ(JoinPath("/a/", "b.c"), "/a/b.c");
  // Surrounding double quotes are dropped and the "." and ".." segments resolved.
  EXPECT_EQ(AbsolutePath("\"/x/./y/../z.c\""), "/x/z.c");
  EXPECT_EQ(CompareNoCase("Prog.C", "prog.c"), 0);
  EXPECT_LT(CompareNoCase("abc", "ABD"), 0);
  // A string that is a prefix of a longer one compares less.
  EXPECT_LT(CompareNoCase("ab", "abc"), 0);
}

TEST(Paths, TempFilesAndTimes) {
  std::string dir = std::filesystem::temp_directory_path().string();
  std::string a = MakeTempFile(dir, "mireltest");
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(FileExists(a));
  EXPECT_NE(FileTime(a), 0);
  std::filesystem::remove(a);
  // A missing file has time 0.
  EXPECT_EQ(FileTime(a), 0);
  EXPECT_TRUE(IsDirectory(dir));
}

}  // namespace
}  // namespace mirel
