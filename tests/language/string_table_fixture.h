#pragma once
// A scripted host and a fresh directory for the string-table tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/scripted_host.h"

namespace mirel {

class StringTableTest : public ::testing::Test {
 protected:
  StringTableTest() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "mirel-strings-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
  }
  ~StringTableTest() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    if (!in) return "<none>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  ScriptedHost host;

 private:
  std::string dir_;
};

}  // namespace mirel
