// Writing and deleting the autosave copies, and the timer that drives them.
#include "editor/autosave.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/paths.h"
#include "shell/catalogue.h"
#include "shell/date_text.h"
#include "shell/messages.h"
#include "shell/settings.h"

namespace mirel {

std::string AutosaveDirectory(const std::string& compilerRoot) {
  return JoinPath(compilerRoot, "mirelautosave");
}

std::string AutosaveHeader(const std::string& documentName) {
  return Format("Autosaved %s %s\r\n", documentName.c_str(), DateTimeText().c_str());
}

namespace {

bool WriteAll(std::FILE* file, std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool WriteCopy(Document& doc, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = WriteAll(file, AutosaveHeader(doc.name));
  for (LineRecord* line = doc.First(); ok && line != doc.Head(); line = line->next)
    ok = WriteAll(file, line->Text()) && WriteAll(file, "\r\n");
  // A full disk may only show when the buffer is flushed.
  if (std::fclose(file) != 0) ok = false;
  return ok;
}

}  // namespace

std::string Autosave::CopyPathFor(const Document& doc) const {
  for (const Copy& copy : copies_)
    if (EqualNoCase(copy.document, doc.name)) return copy.file;
  // Two documents called prog.c in different directories must not overwrite each other's copy:
  // the later one gets a numbered name. Restoring reads the name from the header, not the file.
  const std::string base = JoinPath(directory_, ToLower(BaseName(doc.name)));
  auto taken = [&](const std::string& path) {
    return std::ranges::any_of(copies_, [&](const Copy& c) { return c.file == path; });
  };
  std::string path = base;
  for (int n = 1; taken(path); ++n) path = Format("%s.%d", base.c_str(), n);
  return path;
}

int Autosave::AutosaveOne(Document& doc) {
  const std::string path = CopyPathFor(doc);
  std::error_code ec;
  std::filesystem::create_directories(directory_, ec);
  if (!WriteCopy(doc, path)) {
    ErrorBox(ctx_.host, Format("Impossible to autosave %s. Disk Full?", path.c_str()));
    return 0;
  }
  if (!std::ranges::any_of(copies_, [&](const Copy& c) { return c.file == path; }))
    copies_.push_back({doc.name, path});
  doc.flags |= kDocAutosaved;
  return 1;
}

int Autosave::AutosaveAll() {
  if (!ctx_.Flag(kAutoSave)) return 0;
  int written = 0;
  for (const auto& doc : documents_.All()) {
    if (!doc->Has(kDocModified) || doc->Has(kDocInternalBuffer) || doc->Has(kDocAutosaved))
      continue;
    if (!AutosaveOne(*doc)) break;
    ++written;
  }
  if (written > 0) StatusText(ctx_.host, Format("%d files autosaved", written));
  return written;
}

void Autosave::DeleteCopy(Document& doc) {
  doc.DropFlags(kDocAutosaved);
  auto it = std::ranges::find_if(copies_, [&](const Copy& c) { return EqualNoCase(c.document, doc.name); });
  if (it == copies_.end()) return;
  std::remove(it->file.c_str());
  copies_.erase(it);
}

int Autosave::Start() {
  const int restored = RestoreCheck();
  if (restored) InfoBox(ctx_.host, "Autosaved files restored in the editor");
  // The tick looks at the option itself, so switching it on later needs no new timer.
  if (!disabled_)
    ctx_.host.StartTimer(kTimerId, kPeriodMs, [this] { AutosaveAll(); });
  return restored;
}

void Autosave::Stop() {
  ctx_.host.StopTimer(kTimerId);
  for (const Copy& copy : copies_) std::remove(copy.file.c_str());
  copies_.clear();
}

std::vector<std::string> Autosave::Copies() const {
  std::vector<std::string> files;
  for (const Copy& copy : copies_) files.push_back(copy.file);
  return files;
}

}  // namespace mirel
