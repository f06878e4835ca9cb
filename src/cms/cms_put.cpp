/*
 * Checks a working file in as a new revision of its CMS file. PutFlow opens the archive, reads the
 * bytes to store and any keyword stamps, lets ComputeNewRevision place the revision, then adds and
 * stamps the node. It then writes a whole new CMS file (header, records, description, text
 * sections) and copies the part the reader has not consumed. A new head stores the working text in
 * full and turns the old head's text into a script from the session's maker; any other revision
 * stores a script against its rebuilt base. Errors throw CmsAbort, which CmsPut catches, so a
 * failed put never reaches ReplaceCmsFile.
 */
#include "cms/cms_put.h"

#include <cstdio>

#include "cms/archive_check.h"
#include "cms/cms_keywords.h"
#include "cms/cms_locks.h"
#include "cms/cms_names.h"
#include "cms/cms_open.h"
#include "cms/cms_oplog.h"
#include "cms/cms_reader.h"
#include "cms/cms_replace.h"
#include "cms/cms_session.h"
#include "cms/cms_texts.h"
#include "cms/cms_writer.h"
#include "cms/new_revision.h"
#include "cms/revision_build.h"
#include "cms/revision_number.h"
#include "cms/revision_select.h"
#include "cms/uuencode.h"
#include "diff/text_lines.h"
#include "shell/catalogue.h"

namespace mirel {

namespace {

// A log message given in the request is cut to this many bytes.
constexpr size_t kMessageLength = 4095;

// State of one put, shared by Run and its helpers; it lives only for the duration of CmsPut.
struct PutFlow {
  // Request flags are ORed with the session options. A lock, requested or forced by putLockAlways,
  // also sets keep, so a put with a lock never deletes the working file.
  PutFlow(CmsOperation& o, const PutRequest& r)
      : op(o),
        request(r),
        quiet(r.quiet || o.session.options.putQuiet),
        keep(r.keep || r.lock || o.session.options.putLockAlways ||
             o.session.options.putKeepSource),
        lock(r.lock || o.session.options.putLockAlways) {}
  CmsOperation& op;
  const PutRequest& request;
  bool quiet, keep, lock;
  CmsFile file;
  // Bytes of file.archivedFile, which can differ from request.file; for a new CMS file that
  // difference sets the binary flag.
  std::string working;
  // From the working file's stamps when the request asks for them.
  std::string revision;
  // Filled from the request first; TakeStampValues fills author and state only where the request
  // leaves them empty, while date comes only from the stamps.
  std::optional<std::string> date, author, state;

  CmsReport& report() { return op.report; }
  const std::string& user() { return op.session.user; }

  bool Run();
  // Asks (or, quietly, reports) about a working file identical to its base; false: stop.
  bool AcceptIdentical(const std::string& base);
  std::string LogMessage(bool first) const;
  void TakeStampValues();
  void WriteDescription(CmsWriter& out);
};

// The path that SelectRevision gives for an exact number, found without the selection's own
// messages.
std::vector<RevisionNode*> PathTo(CmsReport& report, const CmsHeader& header,
                                  const std::string& number) {
  RevisionQuery query;
  query.number = number;
  query.quiet = true;
  return SelectRevision(report, header, query).path;
}

// When quiet, message 32 is shown and goOn stays false, so a quiet put of an unchanged file always
// stops. Otherwise the host asks, with no as the default.
bool PutFlow::AcceptIdentical(const std::string& base) {
  const std::string text = FormatText(32, request.file.c_str(), base.c_str());
  bool goOn = false;
  if (quiet) report().Show(text);
  else goOn = op.session.host.Ask("CMS", text + Text(33), false) == Answer::Yes;
  if (goOn) return true;
  // Message 35 gets "not " when the working file is kept; the file is removed only when keep is
  // false.
  if (!quiet) report().Show(FormatText(35, request.file.c_str(), keep ? "not " : ""));
  if (!keep) std::remove(request.file.c_str());
  return false;
}

// A given message wins unless keywords are on and it holds only spaces, tabs and newlines; for
// example, " \n" with useKeywords falls through. The first revision then gets text 145, later ones
// with keywords get text 36 with user and time, and otherwise the log is empty.
std::string PutFlow::LogMessage(bool first) const {
  const bool blank = request.message &&
                     request.message->find_first_not_of(" \t\n") == std::string::npos;
  if (request.message && !(request.useKeywords && blank))
    return request.message->substr(0, kMessageLength);
  if (first) return Text(145);
  if (request.useKeywords)
    return FormatText(36, op.session.user.c_str(), op.session.now().c_str());
  return "";
}

// A revision typed in the request beats the stamp. A missing Revision stamp is an error and ends
// the put; missing date, author or state stamps only warn.
void PutFlow::TakeStampValues() {
  const auto stamps = ReadKeywordStamps(report(), working);
  const char* name = request.file.c_str();
  if (revision.empty()) {
    auto value = StampValue(stamps, "Revision");
    if (!value) report().Error(FormatText(11, name));
    revision = *value;
  }
  date = StampValue(stamps, "Date");
  if (!date) report().Warning(FormatText(12, name));
  if (!author && !(author = StampValue(stamps, "Author")))
    report().Warning(FormatText(13, name));
  if (!state && !(state = StampValue(stamps, "State")))
    report().Warning(Format(cms_texts::kNoState, name));
}

void PutFlow::WriteDescription(CmsWriter& out) {
  // For a new file the description comes from the request, else from the session's module callback
  // for the file name, else it is empty.
  if (!file.exists) {
    const auto& module = op.session.moduleDescription;
    WriteNewDescription(out, request.description.value_or(module ? module(request.file) : ""));
    return;
  }
  // A put without a description keeps the stored one rather than wiping it.
  if (!request.description) {
    WriteKeptDescriptionStart(out);
    file.reader->KeepDescription(out);
    return;
  }
  // The old description is skipped, and then echo is switched on, so everything the reader
  // consumes afterwards is copied to out.
  file.reader->SkipDescription();
  WriteReplacedDescription(out, *request.description);
  file.reader->lexer().SetEcho(&out);
}

bool PutFlow::Run() {
  CmsSession& s = op.session;
  // Nothing is written before this point, so a failed open returns with no side effects.
  if (!OpenCmsFile(report(), op.temps, {s.cmsDirectory, request.file, false, true}, file))
    return false;
  if (!quiet) report().Show(FormatText(38, request.file.c_str(), file.path.c_str()));
  if (!file.workingExists) report().Error(FormatText(16, request.file.c_str()));
  // Only a new CMS file needs the directory created.
  if (!file.exists && !EnsureCmsDirectory(report(), s.cmsDirectory)) return false;
  CmsHeader& header = file.archive.header;
  op.Claim(header, file.path, true);
  auto bytes = ReadFileBytes(file.archivedFile);
  if (!bytes) report().Error(FormatText(16, file.archivedFile.c_str()));
  working = std::move(*bytes);
  revision = request.revision;
  author = request.author;
  state = request.state;
  // Stamps are read after the request values are copied in, so a value from the request keeps
  // precedence over its stamp.
  if (request.useKeywords) TakeStampValues();
  // An existing file's records must be read before ComputeNewRevision, because it works on the
  // header's tree.
  if (file.exists) {
    file.reader->ReadRevisionRecords();
    CheckWholeArchive(*file.reader);
  } else {
    header.binary = file.archivedFile != request.file;
  }

  // An empty revision is passed on empty; a typed one is first expanded against the header.
  const std::string requested =
      revision.empty() ? "" : ExpandRevisionText(report(), header, revision);
  auto next = ComputeNewRevision(report(), header, requested, user());
  if (!next) return false;
  const bool first = next->kind == NewRevision::Kind::First;
  if (first) report().Show(FormatText(15, next->number.c_str()));
  else if (!quiet)
    report().Show(
        FormatText(17, next->number.c_str(), next->base->number.c_str()));
  std::vector<RevisionNode*> basePath;
  // The base path is taken before AddNewRevision changes the tree.
  if (next->base) basePath = PathTo(report(), header, next->base->number);

  RevisionNode* node = AddNewRevision(file.archive, *next, user());
  node->author = author.value_or(user());
  node->state = state.value_or("Exp");
  node->date = date.value_or(s.now());
  // The new date must be later than its base's date. An equal or earlier date, for example a Date
  // stamp copied from the base, is an error.
  if (next->base && CompareRevisions(node->date, next->base->date) <= 0)
    report().Error(FormatText(18, node->date.c_str(), next->base->date.c_str(),
                              next->base->number.c_str()));
  if (lock) AddLock(report(), header, node, user());
  if (!request.symbol.empty()) BindSymbol(report(), header, request.symbol, node, true);

  // The header and records come from the updated model, while the reader is still positioned at
  // the description.
  CmsWriter out;
  WriteHeader(out, header);
  WriteRevisionRecords(out, header);
  WriteDescription(out);
  const std::string log = LogMessage(first);
  if (first) {
    WriteTextSection(out, node->number, log, working);
  } else if (next->kind == NewRevision::Kind::NewHead) {
    CmsLexer& lexer = file.reader->lexer();
    lexer.SetEcho(nullptr);
    CmsReader::Section old;
    if (!file.reader->NextSection(old, true, 154, SIZE_MAX))
      report().Error(FormatText(158, next->base->number.c_str()));
    auto oldText = lexer.ReadText();
    if (!oldText) report().Error(FormatText(207, next->base->number.c_str()));
    std::string script;
    // maker returns 0 for identical texts and 1 for a built script; any other value is an error.
    const int same = s.maker(working, *oldText, script);
    if (same == 0 && !AcceptIdentical(old.number)) return false;
    if (same != 0 && same != 1) report().Error(Text(19));
    WriteTextSection(out, node->number, log, working);
    WriteTextSection(out, old.number, old.log.value_or(""), script);
  } else {
    // The base is rebuilt from the sections along basePath. Echo is switched off only afterwards,
    // so the sections it passed over are already in out, ahead of the new revision's section with
    // its forward script.
    auto base = BuildRevision(*file.reader, basePath);
    if (!base) report().Error(FormatText(207, next->base->number.c_str()));
    file.reader->lexer().SetEcho(nullptr);
    std::string script;
    const int same = s.maker(base->text, working, script);
    if (same == 0 && !AcceptIdentical(next->base->number)) return false;
    if (same != 0 && same != 1) report().Error(Text(19));
    WriteTextSection(out, node->number, log, script);
  }
  // A new CMS file has no reader; for an existing one, the sections not consumed are copied
  // unchanged.
  if (file.reader) file.reader->lexer().CopyRest(out);
  ReplaceCmsFile(report(), file.path, out.text());
  op.ApplyReadOnly(file.path);
  op.Log(RevisionLogLine("put", header, PathTo(report(), header, node->number), user(),
                         file.path));
  // Removal comes only after ReplaceCmsFile succeeds, so an abort never loses the working file
  // here.
  if (!keep) std::remove(request.file.c_str());
  return true;
}

}  // namespace

// An unknown user stops the put before anything is opened. A CmsAbort from Run counts as not done,
// and message 131 reports 1 or 0 unless the put is quiet.
bool CmsPut(CmsSession& session, const PutRequest& request) {
  if (!KnowUser(session)) return false;
  CmsOperation op(session, "put");
  PutFlow flow(op, request);
  bool done = false;
  try {
    done = flow.Run();
  } catch (const CmsAbort&) {
  }
  if (!flow.quiet) op.report.Show(FormatText(131, done ? 1 : 0));
  return done;
}

}  // namespace mirel
