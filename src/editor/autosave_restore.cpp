// The restore check at start-up: copies left in the autosave directory by a run that did not end
// normally are offered to the user and read back into documents.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "editor/autosave.h"
#include "editor/document_file.h"
#include "platform/form.h"
#include "platform/paths.h"
#include "shell/catalogue.h"
#include "shell/messages.h"
#include "shell/settings.h"

namespace mirel {

namespace {

constexpr int kRestoreList = 10, kRestoreButton = 3;
constexpr std::size_t kHeaderLimit = 512;

// The exit question's "Modified files" form as the restore shows it.
Form RestoreForm(const std::vector<std::string>& entries) {
  Form form;
  form.title = "Restore auto saved files";
  FormControl list{.id = kRestoreList, .kind = FormControl::List};
  list.items = entries;
  form.Add(list);
  form.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "&Cancel"});
  form.Add({.id = kRestoreButton, .kind = FormControl::Button, .text = "Restore"});
  return form;
}

// The first line of a copy, at most 512 bytes, without its line end; nothing when unreadable.
std::optional<std::string> ReadHeader(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string line(kHeaderLimit, '\0');
  in.read(line.data(), kHeaderLimit);
  line.resize(static_cast<std::size_t>(in.gcount()));
  line = line.substr(0, line.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// "Autosaved <name> <time>": the name lies between the first and the last blank, so that a
// path holding blanks comes back whole.
std::string DocumentNameOf(const std::string& header) {
  const std::size_t first = header.find(' ');
  const std::size_t last = header.rfind(' ');
  if (first == std::string::npos || last <= first) return "";
  return header.substr(first + 1, last - first - 1);
}

void DeleteFiles(const std::vector<std::string>& files) {
  for (const std::string& file : files) std::remove(file.c_str());
}

}  // namespace

bool Autosave::DirectoryWritable() const {
  const std::string probe = MakeTempFile(directory_, "probe");
  if (probe.empty()) return false;
  bool ok = false;
  if (std::FILE* file = std::fopen(probe.c_str(), "wb")) {
    const std::string bytes(256, 'x');
    ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fclose(file) == 0 && ok;
  }
  return std::remove(probe.c_str()) == 0 && ok;
}

int Autosave::RestoreCheck() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const bool existed = IsDirectory(directory_);
  if (!existed) fs::create_directories(directory_, ec);
  // Checked even for a fresh directory: one that cannot be made is as useless as a full one.
  if (!DirectoryWritable()) {
    ErrorBox(ctx_.host, Format("Impossible to write to autosave dir\n%s\nAutosave will be disabled",
                               directory_.c_str()));
    ctx_.editorFlags &= ~kAutoSave;
    disabled_ = true;
    return 0;
  }
  if (!existed) return 0;

  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(directory_, ec))
    if (!entry.is_directory(ec)) files.push_back(entry.path().string());
  if (files.empty()) return 0;
  std::sort(files.begin(), files.end());

  std::vector<std::string> entries, names;
  for (const std::string& file : files) {
    std::optional<std::string> header = ReadHeader(file);
    if (!header) {
      ErrorBox(ctx_.host, Format("Impossible to reopen %s ???\nAborting restore", file.c_str()));
      return 0;
    }
    const std::size_t blank = header->find(' ');
    entries.push_back(blank == std::string::npos ? "" : ToLower(header->substr(blank + 1)));
    // The list shows names lower-cased, but the file system here minds case: the document
    // keeps the name as it was written.
    names.push_back(DocumentNameOf(*header));
  }

  Form form = RestoreForm(entries);
  if (ctx_.host.RunForm(form) != kRestoreButton) {
    if (AskYesNo(ctx_.host, "Erase the autosaved files?")) DeleteFiles(files);
    return 0;
  }
  return RestoreCopies(files, names);
}

int Autosave::RestoreCopies(const std::vector<std::string>& files,
                            const std::vector<std::string>& names) {
  int restored = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (names[i].empty()) continue;  // not a copy of ours: left alone
    Document* doc = documents_.Find(names[i], false);
    const bool wasOpen = doc != nullptr;
    if (!doc) doc = documents_.Find(names[i], true);
    if (!doc) {
      NoMemory(ctx_.host);
      break;
    }
    const std::int64_t fileTime = doc->fileTime;
    ReadFileIntoDocument(ctx_, *doc, files[i]);
    if (wasOpen) {
      doc->fileTime = fileTime;
    } else {
      doc->fileTime = FileTime(names[i]);
      if (ctx_.chooseLanguage) ctx_.chooseLanguage(*doc, Extension(names[i]));
    }
    doc->MarkModified(kRedrawAll);
    doc->ResetAllPositions();
    if (ctx_.activateDocument) ctx_.activateDocument(*doc);
    std::remove(files[i].c_str());
    ++restored;
  }
  return restored > 0 ? 1 : 0;
}

}  // namespace mirel
