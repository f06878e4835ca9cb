#pragma once
// A scripted host, an allocator, an editor context and a temporary directory for each test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/document.h"
#include "editor/editor_context.h"
#include "platform/scripted_host.h"
#include "shell/allocator.h"

namespace mirel {

class EditorTest : public ::testing::Test {
 protected:
  EditorTest();
  ~EditorTest() override;

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string WriteFile(const std::string& name, const std::string& bytes) const;
  static std::string ReadFile(const std::string& path);
  // A document holding these lines, its own caret on line `line`, column `column`.
  std::unique_ptr<Document> MakeDoc(const std::vector<std::string>& lines, int line = 0,
                                    int column = 0);
  // The caret of the set that edits happen at, as line index and column.
  static std::pair<int, int> CaretOf(Document& doc);
  static std::pair<int, int> Where(Document& doc, const Position& p);

  ScriptedHost host;
  BlockAllocator allocator{&host};
  EditorContext ctx{host, allocator};

 private:
  std::string dir_;
};

}  // namespace mirel
