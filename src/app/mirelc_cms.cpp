// mirelc cms: the CMS commands on the console.
#include <iostream>
#include <map>

#include "app/mirelc_commands.h"
#include "cms/cms_get.h"
#include "cms/cms_keywords.h"
#include "cms/cms_listing.h"
#include "cms/cms_lock_command.h"
#include "cms/cms_open.h"
#include "cms/cms_oplog.h"
#include "cms/cms_oplog_view.h"
#include "cms/cms_put.h"
#include "cms/cms_report.h"
#include "cms/cms_revision_diff.h"
#include "cms/cms_session.h"
#include "cms/semaphore.h"
#include "diff/text_lines.h"
#include "shell/catalogue.h"

namespace mirel {

namespace {

constexpr const char* kUsage =
    "usage: mirelc cms COMMAND ... [--cms-dir=DIR] [--user=NAME] [--yes|--no]\n"
    "  put FILE... [-r REV] [-m MSG] [-t DESCRIPTION] [-n SYMBOL] [-l] [-k] [-q]\n"
    "  get FILE... [-r REV] [-d DATE] [-w AUTHOR] [-s STATE] [-l|-u] [-q] [-o OUTPUT] [-f]\n"
    "  lock|unlock|delete FILE -r REV\n"
    "  name FILE SYMBOL REV | name FILE -d SYMBOL\n"
    "  keywords FILE\n"
    "  log FILE\n"
    "  oplog [--op=P] [--user=U] [--module=M] [--date=D]\n"
    "  diff FILE [-r REV [-r REV]]\n";

// The command's words: files and the values of its one-letter options.
struct Words {
  // The words after the verb that are not two-character options, in order.
  std::vector<std::string> files;
  // Every value given for a letter, in order, so a repeated -r keeps both.
  std::map<char, std::vector<std::string>> values;
  // The letters of the valueless options, as given.
  std::string switches;
  // True for a letter given either as a switch or with a value.
  bool Has(char c) const { return switches.find(c) != std::string::npos || values.count(c); }
  std::optional<std::string> Value(char c) const {
    auto it = values.find(c);
    if (it == values.end()) return std::nullopt;
    // The last value given wins, so -r 1.2 -r 1.3 gives 1.3.
    return it->second.back();
  }
  std::vector<std::string> All(char c) const {
    auto it = values.find(c);
    return it == values.end() ? std::vector<std::string>{} : it->second;
  }
};

// valued: the letters that take a value. False on a malformed command line.
bool ParseWords(const std::vector<std::string>& args, const std::string& valued, Words& w) {
  // Starts at 1 because args[0] is the verb.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Only a dash and one character make an option; -rf or a lone - is taken as a file.
    if (a.size() != 2 || a[0] != '-') {
      w.files.push_back(a);
      continue;
    }
    if (valued.find(a[1]) == std::string::npos) {
      w.switches += a[1];
      continue;
    }
    // A valued letter as the last word has no value, which fails the parse.
    if (i + 1 >= args.size()) return false;
    // The next word is taken as the value even if it looks like an option: -m -q gives the message
    // -q.
    w.values[a[1]].push_back(args[++i]);
  }
  return true;
}

// name comes without dashes; the first matching flag wins, unlike Words::Value, where the last one
// does.
std::string FlagValue(const McOptions& o, const std::string& name, std::string fallback) {
  const std::string prefix = "--" + name + "=";
  for (const auto& f : o.flags)
    if (f.rfind(prefix, 0) == 0) return f.substr(prefix.size());
  return fallback;
}

// 0 done, 1 stopped, 2 an error.
int Status(bool done, const CmsSession& s) { return done ? 0 : s.errors ? 2 : 1; }

// One request per file, all with the same options; CmsPut stands before && so that a failed file
// does not keep the later ones from being put.
int PutFiles(CmsSession& s, const Words& w) {
  bool all = true;
  for (const auto& f : w.files) {
    PutRequest r;
    r.file = f;
    r.revision = w.Value('r').value_or("");
    r.message = w.Value('m');
    r.description = w.Value('t');
    r.symbol = w.Value('n').value_or("");
    r.lock = w.Has('l');
    r.keep = w.Has('k');
    r.quiet = w.Has('q');
    all = CmsPut(s, r) && all;
  }
  return Status(all, s);
}

// As PutFiles; for get, -o takes the output name, and -l, -u, -q and -f are switches.
int GetFiles(CmsSession& s, const Words& w) {
  bool all = true;
  for (const auto& f : w.files) {
    GetRequest r;
    r.file = f;
    r.revision = w.Value('r').value_or("");
    r.date = w.Value('d');
    r.author = w.Value('w');
    r.state = w.Value('s');
    r.lock = w.Has('l');
    r.unlock = w.Has('u');
    r.quiet = w.Has('q');
    r.skipOverwriteCheck = w.Has('f');
    r.output = w.Value('o').value_or("");
    all = CmsGet(s, r) && all;
  }
  return Status(all, s);
}

// Returns -1 when the word count doesn't fit the verb, which the caller turns into the usage text.
// For name a.c REL1 1.3 the words are a.c, REL1 and 1.3: the symbol REL1 on revision 1.3. With -d
// SYMBOL the symbol is removed instead.
int HeaderCommandOf(CmsSession& s, const std::string& verb, const Words& w) {
  HeaderCommand c;
  c.file = w.files[0];
  c.revision = w.Value('r').value_or("");
  if (verb == "lock") c.kind = HeaderCommand::Kind::Lock;
  else if (verb == "unlock") c.kind = HeaderCommand::Kind::Unlock;
  else if (verb == "delete") c.kind = HeaderCommand::Kind::Delete;
  else if (w.Value('d')) {
    c.kind = HeaderCommand::Kind::Unname;
    c.symbol = *w.Value('d');
  } else {
    if (w.files.size() != 3) return -1;
    c.kind = HeaderCommand::Kind::Name;
    c.symbol = w.files[1];
    c.revision = w.files[2];
  }
  // Every kind but Name takes exactly one file.
  if (c.kind != HeaderCommand::Kind::Name && w.files.size() != 1) return -1;
  return Status(RunHeaderCommand(s, c), s);
}

// The temporary files are deleted on both the normal and the aborted path; an open failure, an
// abort or any reported error gives 2.
int LogCommand(Host& host, const std::string& cmsDirectory, const std::string& workingFile) {
  CmsReport report(host);
  TempFiles temps;
  try {
    CmsFile file;
    if (!OpenCmsFile(report, temps, {cmsDirectory, workingFile, true, false}, file)) return 2;
    // Kept alive for the rest of the try block, so it spans the reads and the listing.
    SemaphoreClaim notInUse(report, file.path, "", false);
    file.reader->ReadRevisionRecords();
    ReadAllLogs(*file.reader);
    std::cout << RevisionTreeListing(file.archive.header);
  } catch (const CmsAbort&) {
    temps.DeleteAll();
    return 2;
  }
  temps.DeleteAll();
  return report.errors ? 2 : 0;
}

int KeywordsCommand(Host& host, const std::string& file) {
  CmsReport report(host);
  auto text = ReadFileBytes(file);
  if (!text) {
    std::cerr << FormatText(173, file.c_str());
    return 2;
  }
  try {
    for (const auto& line : KeywordListing(ReadKeywordStamps(report, *text)))
      std::cout << line << "\n";
  } catch (const CmsAbort&) {
    return 2;
  }
  return 0;
}

// Each filter is a --flag of its own and defaults to *, so with no flags every operation is
// listed.
int OplogCommand(const McOptions& o, const std::string& cmsDirectory) {
  auto text = ReadFileBytes(LogFilePath(cmsDirectory));
  if (!text) {
    std::cerr << FormatText(16, LogFilePath(cmsDirectory).c_str()) << "\n";
    return 2;
  }
  const OplogView view = SelectOperations(
      *text, {FlagValue(o, "op", "*"), FlagValue(o, "user", "*"), FlagValue(o, "module", "*"),
              FlagValue(o, "date", "*")});
  std::cout << view.header << "\n";
  for (const auto& row : view.rows) std::cout << row << "\n";
  std::cout << view.footer << "\n";
  return 0;
}

void PrintSide(const BrowserSide& side) {
  std::cout << side.heading << "\n";
  for (const auto& line : side.lines) std::cout << "  " << line << "\n";
}

// Takes zero, one or two -r values; a third returns -1, which the caller turns into the usage
// text.
int RevisionDiffCommand(CmsSession& s, const Words& w) {
  const std::vector<std::string> revisions = w.All('r');
  if (revisions.size() > 2) return -1;
  auto diff = RevisionDiff::Open(s, w.files[0], revisions);
  if (!diff) return 2;
  std::cout << diff->Title() << "\n";
  for (int i = 0; i < diff->Count(); ++i) {
    // The first panel is shown as opened and Next comes before each later one, so Count panels are
    // printed, each with both of its sides.
    if (i > 0) diff->Next(s.host);
    std::cout << diff->Panel() << "\n";
    PrintSide(diff->Side1());
    PrintSide(diff->Side2());
  }
  return 0;
}

int Usage() {
  std::cerr << kUsage;
  return 2;
}

}  // namespace

// The verb is the first argument; --cms-dir defaults to CMS, a path relative to the current
// directory, and --user defaults to empty.
int CmsCommand(Host& host, const McOptions& o) {
  if (o.args.empty()) return Usage();
  const std::string& verb = o.args[0];
  CmsSession session(host);
  session.cmsDirectory = FlagValue(o, "cms-dir", "CMS");
  session.user = FlagValue(o, "user", "");
  // oplog takes only --flags and no file, so it is handled before the words are parsed.
  if (verb == "oplog") return OplogCommand(o, session.cmsDirectory);
  Words w;
  // For get, -d is a date and -r, -w, -s and -o also take values; for the other verbs -d names a
  // symbol and -r, -m, -t and -n take values.
  const bool parsed = ParseWords(o.args, verb == "get" ? "rdwso" : "rmtnd", w);
  if (!parsed || w.files.empty()) return Usage();
  // log and keywords use only the first file and none of the session's settings.
  if (verb == "log") return LogCommand(host, session.cmsDirectory, w.files[0]);
  if (verb == "keywords") return KeywordsCommand(host, w.files[0]);
  int status = -1;
  if (verb == "put") status = PutFiles(session, w);
  else if (verb == "get") status = GetFiles(session, w);
  else if (verb == "lock" || verb == "unlock" || verb == "delete" || verb == "name")
    status = HeaderCommandOf(session, verb, w);
  else if (verb == "diff") status = RevisionDiffCommand(session, w);
  // An unknown verb leaves -1, as does a word count that doesn't fit, and both print the usage.
  if (status < 0) return Usage();
  return status;
}

}  // namespace mirel
