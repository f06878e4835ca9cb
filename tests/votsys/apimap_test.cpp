// FindApi as the IDE uses it: loaded at run time, asked for the symbols the linker missed.
#include "tool_fixture.h"

#include <dlfcn.h>

namespace mirel::votsys {
namespace {

using FindApiFunction = int (*)(const char*, char*, char*);

// Each test loads the shared library itself in SetUp and closes it in TearDown. If the load or the
// lookup fails, the ASSERT stops that test before find_ is called.
class ApiMap : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    // RTLD_NOW resolves all of the library's references at load time, so a missing dependency
    // fails here with dlerror's text rather than at the first call.
    handle_ = dlopen((Root() + "/bin/apimap.so").c_str(), RTLD_NOW);
    ASSERT_NE(handle_, nullptr) << dlerror();
    find_ = reinterpret_cast<FindApiFunction>(dlsym(handle_, "_FindApi"));
    ASSERT_NE(find_, nullptr);
  }
  void TearDown() override {
    if (handle_) dlclose(handle_);
    ToolTest::TearDown();
  }
  void* handle_ = nullptr;
  FindApiFunction find_ = nullptr;
};

// The inputs cover the bare name, the name with a leading underscore and stack size, and the
// _imp__ import form. Forms of one function map to the same library and the same decorated text.
TEST_F(ApiMap, KnownAndUnknownSymbols) {
  struct Case { const char* symbol; const char* library; const char* text; };
  const Case cases[] = {
      {"MessageBoxA", "user32.dll", "MessageBoxA@16"},
      {"_MessageBoxA@16", "user32.dll", "MessageBoxA@16"},
      {"TextOutA@20", "gdi32.dll", "TextOutA@20"},
      {"_imp__TextOutA@20", "gdi32.dll", "TextOutA@20"},
      {"InitCommonControls", "comctl32.dll", "InitCommonControls@0"},
  };
  for (const auto& c : cases) {
    // The buffers start empty, so a call that reports success without writing leaves strings that
    // fail the comparisons.
    char library[256] = "", text[256] = "";
    EXPECT_GE(find_(c.symbol, library, text), 0) << c.symbol;
    EXPECT_STREQ(library, c.library) << c.symbol;
    EXPECT_STREQ(text, c.text) << c.symbol;
  }
  char library[256] = "", text[256] = "";
  // A negative result means the name was not found. Both an unknown name and the empty string must
  // give one.
  EXPECT_LT(find_("NoSuchApiAnywhere", library, text), 0);
  EXPECT_LT(find_("", library, text), 0);
  // The plain exported name must resolve to the same address as the underscore-prefixed one looked
  // up in SetUp.
  EXPECT_EQ(dlsym(handle_, "FindApi"), reinterpret_cast<void*>(find_));
}

// The road of a missing library: the linker names the symbol, FindApi names the library, whose
// ".lib" is in <root>/lib and resolves it.
TEST_F(ApiMap, LibraryFoundForAnUndefinedSymbolLinks) {
  Write("draw.c", "#include <windows.h>\nint main(void) { return TextOutA(0, 0, 0, \"x\", 1); }\n");
  ASSERT_EQ(Tool("vot", {"-c", "draw.c"}).exit_code, 0);
  RunResult failed = Tool("votlnk", {"-o", "draw.exe", "draw.obj"});
  size_t at = failed.err.find("undefined reference to ");
  ASSERT_NE(at, std::string::npos) << failed.err;
  // 23 is the length of "undefined reference to ", so the substring starts at the symbol. Cutting
  // at the first newline leaves the symbol alone.
  std::string symbol = failed.err.substr(at + 23);
  symbol.erase(symbol.find('\n'));
  char library[256] = "", text[256] = "";
  ASSERT_GE(find_(symbol.c_str(), library, text), 0) << symbol;
  std::string lib = library;
  // Replaces everything from the last dot with ".lib", so "gdi32.dll" becomes "gdi32.lib". The
  // second link passes that name.
  lib.replace(lib.rfind('.'), std::string::npos, ".lib");
  EXPECT_TRUE(std::filesystem::exists(Root() + "/lib/" + lib));
  RunResult linked = Tool("votlnk", {"-o", "draw.exe", "draw.obj", lib});
  EXPECT_EQ(linked.exit_code, 0) << linked.err;
}

}  // namespace
}  // namespace mirel::votsys
