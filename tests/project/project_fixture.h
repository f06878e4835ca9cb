#pragma once
// A temporary world for project tests: a settings store, a compiler root whose "vot" is a small
// script (its dependency mode lists the source and one header, and it logs its arguments), and a
// source directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/registry.h"
#include "platform/scripted_host.h"
#include "project/projects.h"

namespace mirel {

namespace fs = std::filesystem;

class ProjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/mirel-project-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    root = dir + "/root";
    src = dir + "/src";
    fs::create_directories(root + "/include");
    fs::create_directories(src);
    WriteVot("out=\nfor a in \"$@\"; do case \"$a\" in -Fo*) out=\"${a#-Fo}\";; esac; src=\"$a\"; done\n"
             "printf '%s\\n' \"$src\" \"" + root + "/include/stdio.h\" > \"$out\"\n");
    registry = std::make_unique<FileRegistry>(dir + "/registry");
    RegKey key = registry->CreateKey(kCurrentUser, "Software\\vot\\Compiler");
    registry->WriteValue(key, "includepath", root + "/include");
    registry->CloseKey(key);
    registry->CloseKey(registry->CreateKey(kCurrentUser, "Software\\vot\\Mirel"));
    projects = std::make_unique<Projects>(*registry, host, root, src);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The compiler stand-in: body runs after its arguments are logged one a line to vot.log.
  void WriteVot(const std::string& body) {
    fs::create_directories(root + "/bin");
    std::string path = root + "/bin/vot";
    std::ofstream(path) << "#!/bin/sh\nprintf '[%s]' \"$@\" >> \"" << root << "/vot.log\"\n"
                        << "echo >> \"" << root << "/vot.log\"\n" << body;
    chmod(path.c_str(), 0755);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // A current project "demo" in src with make directory src/vot, console type; files are given
  // in list order.
  ProjectRecord& Demo(std::vector<std::string> files, int flags = 0x88) {
    ProjectRecord& r = projects->current;
    r = ProjectRecord{};
    r.name = "demo";
    r.ProjectPath = r.SourcesDir = src;
    r.Includes = root + "/include";
    r.CompilerFlags = flags;
    r.Exe = "demo.exe";
    r.make = MakeSettings{root + "/bin/make", "", src + "/vot"};
    fs::create_directories(src + "/vot");
    for (auto it = files.rbegin(); it != files.rend(); ++it) r.files.Add(*it);
    projects->list.Add("demo");
    return r;
  }
  std::string Makefile() { return Read(src + "/vot/Makefile"); }
  // Replaces every "@ROOT@" and "@SRC@" of text.
  std::string Expand(std::string text) const {
    for (auto [from, to] : {std::pair{std::string("@ROOT@"), root}, {std::string("@SRC@"), src}})
      for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
    return text;
  }

  std::string dir, root, src;
  ScriptedHost host;
  std::unique_ptr<FileRegistry> registry;
  std::unique_ptr<Projects> projects;
};

}  // namespace mirel
