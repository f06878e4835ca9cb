/*
 * Checks out one revision of a CMS file into the working file or another output. CmsGet settles
 * quiet and lock from the request and the session options, then GetFlow::Run opens the file, picks
 * the revision and adds or removes the user's lock. It builds the revision text and writes it out.
 * When locks change, the CMS file is rebuilt in a CmsWriter: the header and records with the new
 * locks first, then everything after the built revision is copied from the reader. A CmsAbort
 * thrown during Run is caught in CmsGet and counts as a failed get.
 */
#include "cms/cms_get.h"

#include <unistd.h>

#include <filesystem>

#include "cms/archive_check.h"
#include "cms/cms_locks.h"
#include "cms/cms_open.h"
#include "cms/cms_oplog.h"
#include "cms/cms_reader.h"
#include "cms/cms_replace.h"
#include "cms/cms_session.h"
#include "cms/cms_writer.h"
#include "cms/revision_build.h"
#include "cms/revision_select.h"
#include "cms/uuencode.h"
#include "diff/text_lines.h"
#include "shell/catalogue.h"

namespace mirel {

namespace {

// declined is set only by Ask, when the answer to 46 is not Yes, so a refused overwrite can be
// told from a failure.
struct GetFlow {
  CmsOperation& op;
  const GetRequest& request;
  bool quiet, lock;
  bool declined = false;

  CmsReport& report() { return op.report; }
  bool Run();
  // The overwrite check of an existing working file; false: the get stops.
  bool MayWrite(const std::string& target);
  bool Ask(const std::string& target);
  // The same for a get of several files, once the revision's text is known.
  bool MayReplace(const std::string& target, const std::string& text);
};

// The skip flag, the getOverwrite option or a missing target allow writing at once; an error from
// exists counts as missing; otherwise a quiet get refuses without asking.
bool GetFlow::MayWrite(const std::string& target) {
  std::error_code ec;
  if (request.skipOverwriteCheck || op.session.options.getOverwrite ||
      !std::filesystem::exists(target, ec))
    return true;
  if (quiet) return false;
  return Ask(target);
}

bool GetFlow::Ask(const std::string& target) {
  const std::string question = FormatText(46, target.c_str());
  if (op.session.host.Ask("CMS", question, false) != Answer::Yes) {
    report().Warning(Text(47));
    declined = true;
    return false;
  }
  return true;
}

// For a get of several files: a missing or unreadable target, or one whose bytes equal the built
// text, is replaced without asking, even in a quiet get; only a differing file asks 46.
bool GetFlow::MayReplace(const std::string& target, const std::string& text) {
  if (op.session.options.getOverwrite) return true;
  std::optional<std::string> present = ReadFileBytes(target);
  return !present || *present == text || Ask(target);
}

bool GetFlow::Run() {
  CmsSession& s = op.session;
  const std::string& user = s.user;
  CmsFile file;
  if (!OpenCmsFile(report(), op.temps, {s.cmsDirectory, request.file, true, false}, file))
    return false;
  const std::string target = request.output.empty() ? request.file : request.output;
  if (!quiet) report().Show(FormatText(38, file.path.c_str(), target.c_str()));
  CmsHeader& header = file.archive.header;
  // The last argument is true exactly when this get may change the locks.
  op.Claim(header, file.path, lock || request.unlock);
  file.reader->ReadRevisionRecords();
  if (lock || request.unlock) CheckWholeArchive(*file.reader);
  if (!header.head) {
    report().Show(Text(39));
    return false;
  }
  RevisionQuery query;
  // The revision is chosen in turn: the typed one expanded; for an unlock, the one the user has
  // locked; the default branch; else empty, leaving the choice to SelectRevision.
  query.number =
      request.revision.empty() ? "" : ExpandRevisionText(report(), header, request.revision);
  if (query.number.empty() && request.unlock)
    if (RevisionNode* mine = LockedBy(header, user)) query.number = mine->number;
  if (query.number.empty() && header.defaultBranch) query.number = header.defaultBranch->number;
  query.date = request.date;
  query.author = request.author;
  query.state = request.state;
  query.quiet = quiet;
  Selection selection = SelectRevision(report(), header, query);
  if (!selection.revision) return false;
  RevisionNode* revision = selection.revision;
  bool locksChanged = false;
  const char* lockNote = "";
  if (lock) {
    locksChanged = AddLock(report(), header, revision, user);
    lockNote = " (locked)";
  } else if (request.unlock) {
    locksChanged = RemoveOwnLock(report(), header, revision, user);
    lockNote = " (unlocked)";
  }
  report().Show(FormatText(40, revision->number.c_str(), lockNote));
  // Without askWhenChanged the overwrite check comes before building; with it the check waits for
  // MayReplace, once the text is known.
  if (!request.askWhenChanged && !MayWrite(target)) return false;
  // The working file is only replaced once the revision is built: a get that fails later must
  // not have cost the user the file.
  std::error_code ec;
  // An existing target that is not writable is reported with 48 before anything is built or
  // written.
  if (std::filesystem::exists(target, ec) && access(target.c_str(), W_OK) != 0)
    report().Error(FormatText(48, target.c_str()));

  CmsWriter out;
  // With changed locks the header and records are written from memory and the description is
  // copied into out; otherwise the description is only skipped.
  if (locksChanged) {
    WriteHeader(out, header);
    WriteRevisionRecords(out, header);
    WriteKeptDescriptionStart(out);
    file.reader->KeepDescription(out);
  } else {
    file.reader->SkipDescription();
  }
  auto built = BuildRevision(*file.reader, selection.path);
  if (!built) report().Error(FormatText(207, revision->number.c_str()));
  std::string text = std::move(built->text);
  // A binary archive stores uuencoded text; when decoding fails 156 is shown and the encoded text
  // is kept.
  if (header.binary) {
    auto decoded = UuDecode(text);
    if (!decoded) report().Box(Text(156));
    else text = std::move(*decoded);
  }
  // Asked before the CMS file changes: No leaves everything as it was.
  if (request.askWhenChanged && !MayReplace(target, text)) return false;
  // Copying the rest only after BuildRevision, and only once MayReplace agreed, gives a complete
  // new CMS file and leaves it untouched on No.
  if (locksChanged) {
    file.reader->lexer().CopyRest(out);
    ReplaceCmsFile(report(), file.path, out.text());
  }
  op.Log(RevisionLogLine("get", header, selection.path, user, file.path));
  // When the target cannot be written the text is kept under the target's file name plus ".get" in
  // the temporary directory, so src/a.c gives a.c.get there, and 44 names both.
  if (!WriteFileBytes(target, text)) {
    // The built text stays where the user can find it.
    const std::string kept =
        (std::filesystem::temp_directory_path() /
         (std::filesystem::path(target).filename().string() + ".get"))
            .string();
    WriteBuiltRevision(report(), op.temps, text, kept);
    report().Error(FormatText(44, target.c_str(), kept.c_str()));
  }
  // Only a CMS file this get rewrote gets the read-only treatment.
  if (locksChanged) op.ApplyReadOnly(file.path);
  return true;
}

}  // namespace

bool CmsGet(CmsSession& session, const GetRequest& request, bool* declined) {
  if (!KnowUser(session)) return false;
  CmsOperation op(session, "get");
  const CmsOptions& o = session.options;
  // unlock wins: a request with both lock and unlock only unlocks, and getLockAlways locks every
  // get that does not unlock.
  GetFlow flow{op, request, request.quiet || o.getQuiet,
               !request.unlock && (request.lock || o.getLockAlways)};
  bool done = false;
  try {
    done = flow.Run();
  } catch (const CmsAbort&) {
  }
  // 144 gets 1 for success and 0 for failure, shown unless the get is quiet.
  if (!flow.quiet) op.report.Show(FormatText(144, done ? 1 : 0));
  if (declined) *declined = flow.declined;
  return done;
}

}  // namespace mirel
