#pragma once
// Autosave: every three minutes each modified document is copied into a directory below the
// compiler root. A normal save or a normal exit deletes the copies, so copies found at start-up
// are left over from a crash and are offered for restoring.
#include <cstdint>
#include <string>
#include <vector>

#include "editor/document_list.h"
#include "editor/editor_context.h"

namespace mirel {

std::string AutosaveDirectory(const std::string& compilerRoot);
// The first line of a copy: "Autosaved <document> <date and time>" with CR LF.
std::string AutosaveHeader(const std::string& documentName);

// Copies are marked in the document with kDocAutosaved, which every modification clears. It has a
// bit of its own: the function list keeps its up-to-date mark in 0x2000, and sharing that bit
// would let a refreshed function list pass a modified document off as autosaved.
class Autosave {
 public:
  static constexpr int kTimerId = 53987;
  static constexpr int kPeriodMs = 180000;

  Autosave(EditorContext& ctx, DocumentList& documents, const std::string& compilerRoot)
      : ctx_(ctx), documents_(documents), directory_(AutosaveDirectory(compilerRoot)) {}

  // Start-up: the restore check, then the timer unless the check switched autosave off.
  // 1 when documents were restored.
  int Start();
  // Exit: stops the timer and deletes every copy written in this run.
  void Stop();

  // Every modified document not yet autosaved; stops at the first failure. The number written.
  int AutosaveAll();
  // 1 when the copy was written.
  int AutosaveOne(Document& doc);
  // After a successful save: the document's copy goes, and with it the autosaved mark.
  void DeleteCopy(Document& doc);
  // Offers the copies left by an earlier run. 1 when documents were restored.
  int RestoreCheck();

  const std::string& Directory() const { return directory_; }
  // The copy files written in this run.
  std::vector<std::string> Copies() const;

 private:
  struct Copy {
    std::string document;  // full name of the document
    std::string file;      // the copy's path
  };

  // The copy path of a document: its lower-cased file name in the directory, made distinct
  // when another document of this run already uses that name.
  std::string CopyPathFor(const Document& doc) const;
  bool DirectoryWritable() const;
  int RestoreCopies(const std::vector<std::string>& files, const std::vector<std::string>& names);

  EditorContext& ctx_;
  DocumentList& documents_;
  std::string directory_;
  std::vector<Copy> copies_;
  bool disabled_ = false;  // the directory was found unwritable at start
};

}  // namespace mirel
