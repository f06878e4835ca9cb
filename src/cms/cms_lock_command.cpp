#include "cms/cms_lock_command.h"

#include "cms/archive_check.h"
#include "cms/cms_locks.h"
#include "cms/cms_names.h"
#include "cms/cms_open.h"
#include "cms/cms_oplog.h"
#include "cms/cms_reader.h"
#include "cms/cms_replace.h"
#include "cms/cms_session.h"
#include "cms/cms_writer.h"
#include "cms/revision_delete.h"
#include "cms/revision_select.h"
#include "shell/catalogue.h"

namespace mirel {

namespace {

// The command's name, used for the operation, its log line and the closing messages; the final
// return only serves a value outside the enum.
const char* CommandName(HeaderCommand::Kind kind) {
  switch (kind) {
    case HeaderCommand::Kind::Lock: return "lock";
    case HeaderCommand::Kind::Unlock: return "unlock";
    case HeaderCommand::Kind::Delete: return "delete";
    case HeaderCommand::Kind::Name: return "name";
    case HeaderCommand::Kind::Unname: return "unname";
  }
  return "";
}

// The header changed in memory: the file is written again with its sections as they are.
std::string RewrittenFile(CmsFile& file) {
  // Header and records are written from the in-memory header, so lock and symbol changes appear;
  // the description and everything after it are copied from the reader's current position, which
  // is why the records must already have been read.
  CmsWriter out;
  WriteHeader(out, file.archive.header);
  WriteRevisionRecords(out, file.archive.header);
  WriteKeptDescriptionStart(out);
  file.reader->KeepDescription(out);
  file.reader->lexer().CopyRest(out);
  return out.text();
}

// The new CMS file's text, or nothing when nothing changed.
std::optional<std::string> Apply(CmsOperation& op, CmsFile& file, const HeaderCommand& c) {
  CmsReport& report = op.report;
  CmsHeader& header = file.archive.header;
  const std::string& user = op.session.user;
  // Lock failures end the operation inside LockCommand, while Unlock gives false for a missing or
  // foreign lock and then nothing is written.
  switch (c.kind) {
    case HeaderCommand::Kind::Lock:
      LockCommand(report, header, c.revision, user);
      break;
    case HeaderCommand::Kind::Unlock:
      if (!UnlockCommand(report, header, c.revision, user)) return std::nullopt;
      break;
    case HeaderCommand::Kind::Delete:
      // Delete returns DeleteRevisions' result as it is, with the single typed revision as its
      // list, and never reaches RewrittenFile.
      return DeleteRevisions(*file.reader, {c.revision}, false, op.session.maker);
    case HeaderCommand::Kind::Name: {
      if (!CheckIdentifier(report, c.symbol)) return std::nullopt;
      RevisionQuery query;
      // The typed text is expanded and must select an existing revision; a bad symbol or an
      // unknown revision leaves the file untouched, and rebind false makes an already bound name
      // end the operation with 106.
      query.number = ExpandRevisionText(report, header, c.revision);
      RevisionNode* revision = SelectRevision(report, header, query).revision;
      if (!revision) return std::nullopt;
      BindSymbol(report, header, c.symbol, revision, false);
      break;
    }
    case HeaderCommand::Kind::Unname:
      // An unbound name ends the operation inside RemoveSymbol, so reaching the rewrite means a
      // binding was removed.
      RemoveSymbol(report, header, c.symbol);
      break;
  }
  return RewrittenFile(file);
}

}  // namespace

bool RunHeaderCommand(CmsSession& session, const HeaderCommand& c) {
  if (!KnowUser(session)) return false;
  const std::string name = CommandName(c.kind);
  CmsOperation op(session, name);
  // Starts as the typed name so that message 75 has a file to name even when opening fails before
  // the CMS path is known.
  std::string cmsPath = c.file;
  bool done = false;
  try {
    CmsFile file;
    // The request asks for an existing CMS file and no binary encoding; a false return (a
    // directory) leaves without any closing message.
    if (!OpenCmsFile(op.report, op.temps, {session.cmsDirectory, c.file, true, false}, file))
      return false;
    cmsPath = file.path;
    op.report.Show(FormatText(70, file.path.c_str()));
    op.Claim(file.archive.header, file.path, true);
    // Every record is read and the archive checked before any change, so a damaged file aborts
    // before it could be rewritten.
    file.reader->ReadRevisionRecords();
    CheckWholeArchive(*file.reader);
    if (auto text = Apply(op, file, c)) {
      ReplaceCmsFile(op.report, file.path, *text);
      op.ApplyReadOnly(file.path);
      RevisionQuery query;
      query.quiet = true;
      std::vector<RevisionNode*> path;
      if (c.kind != HeaderCommand::Kind::Delete && !c.revision.empty()) {
        query.number = ExpandRevisionText(op.report, file.archive.header, c.revision);
        path = SelectRevision(op.report, file.archive.header, query).path;
      }
      op.Log(RevisionLogLine(name, file.archive.header, path, session.user, file.path));
      done = true;
    }
  } catch (const CmsAbort&) {
  }
  // Done only when the file was replaced; 75 also follows when Apply decided nothing was to
  // change.
  if (done) op.report.Show(FormatText(219, name.c_str(), 1));
  else op.report.Show(FormatText(75, name.c_str(), cmsPath.c_str()));
  return done;
}

}  // namespace mirel
