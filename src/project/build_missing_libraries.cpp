/*
 * AddMissingLibraries loads apimap.so from the compiler's bin directory and asks its _FindApi
 * entry, for each undefined symbol, for a defining library and a text. It keeps the import
 * libraries that exist under the compiler's lib directory and offers them in a form. On OK it
 * appends them to the libraries string. ApiMap owns the loaded handle for the length of that call,
 * so the function pointer it hands out is valid only while the map lives.
 */
#include "project/build_missing_libraries.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/form.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

using FindApiFunction = int (*)(const char* symbol, char* library, char* text);

// The API map library, released when the search ends.
class ApiMap {
 public:
  // RTLD_NOW resolves everything at load, and RTLD_LOCAL keeps the library's symbols out of the
  // global scope. find_ stays null when loading fails.
  explicit ApiMap(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (handle_) find_ = reinterpret_cast<FindApiFunction>(dlsym(handle_, "_FindApi"));
  }
  ~ApiMap() {
    if (handle_) dlclose(handle_);
  }
  // Copying is deleted so the handle is closed exactly once.
  ApiMap(const ApiMap&) = delete;
  ApiMap& operator=(const ApiMap&) = delete;

  FindApiFunction find() const { return find_; }

 private:
  void* handle_;
  FindApiFunction find_ = nullptr;
};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

constexpr int kSymbolList = 100;

}  // namespace

bool AddMissingLibraries(Host& host, const std::string& compilerRoot,
                         const std::vector<std::string>& symbols, std::string& libraries) {
  ApiMap map(compilerRoot + "/bin/apimap.so");
  // A library or entry point that cannot be found is treated the same as no libraries found.
  if (!map.find()) return false;
  std::vector<std::string> found, lines;
  for (const auto& symbol : symbols) {
    // Both 256-byte buffers start zeroed, and a negative result means the symbol is unknown, so it
    // is skipped.
    char library[256] = {}, text[256] = {};
    if (map.find()(symbol.c_str(), library, text) < 0) continue;
    std::string name = library;
    size_t dot = name.rfind('.');
    // The extension after the last dot becomes "lib": "abc.dll" gives "abc.lib", and "abc" gives
    // "abc.lib".
    name = (dot == std::string::npos ? name + "." : name.substr(0, dot + 1)) + "lib";
    // A library is offered only when its file exists, and only once however many symbols it
    // defines.
    if (std::filesystem::exists(compilerRoot + "/lib/" + name) &&
        std::find(found.begin(), found.end(), name) == found.end())
      found.push_back(name);
    // Every symbol the map knows gets a list line, even when its library file is absent.
    lines.push_back(Format("%s (%s) %s", symbol.c_str(), text, Lower(library).c_str()));
  }
  if (found.empty()) return false;

  Form form;
  form.title = "Missing libraries";
  form.Add({.kind = FormControl::Label, .text = "Following symbols were undefined"});
  form.Add({.id = kSymbolList, .kind = FormControl::List, .items = lines});
  form.Add({.id = kIdOk, .kind = FormControl::Button, .text = "Add libs"});
  form.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
  if (host.RunForm(form) != kIdOk) return false;
  // Names are blank-separated with no leading blank when the string was empty: "" plus a.lib and
  // b.lib gives "a.lib b.lib". Names already in the string are not checked.
  for (const auto& name : found) libraries += (libraries.empty() ? "" : " ") + name;
  return true;
}

}  // namespace mirel
