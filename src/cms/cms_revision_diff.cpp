/*
 * Lists a CMS file's stored revisions and compares two sides in a diff browser. A side is a
 * revision number, "*" for the default revision, or "" for the working file. Compare writes each
 * revision side to a temporary file with a quiet get, hands both files to the diff window, deletes
 * them at once and reloads the browser. Step finds both sides in the sorted list and moves them
 * together.
 */
#include "cms/cms_revision_diff.h"

#include <algorithm>
#include <filesystem>

#include "cms/cms_get.h"
#include "cms/cms_open.h"
#include "cms/cms_reader.h"
#include "cms/cms_records.h"
#include "cms/cms_session.h"
#include "cms/revision_number.h"
#include "platform/paths.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

namespace fs = std::filesystem;

namespace {
// A side that stands for the revision a get picks by default.
constexpr const char* kDefaultRevision = "*";
}  // namespace

std::vector<std::string> StoredRevisions(CmsSession& session, const std::string& file) {
  std::vector<std::string> numbers;
  // A local report counts the open's errors, so 138 is boxed only when no error was shown already;
  // an open that ends with CmsAbort leaves the list empty.
  CmsReport report(session.host);
  TempFiles temps;
  try {
    CmsFile cms;
    if (OpenCmsFile(report, temps, {session.cmsDirectory, file, true, false}, cms)) {
      cms.reader->ReadRevisionRecords();
      for (const RevisionNode* n : RevisionsInRecordOrder(cms.archive.header))
        numbers.push_back(n->number);
    }
  } catch (const CmsAbort&) {
  }
  temps.DeleteAll();
  std::sort(numbers.begin(), numbers.end(),
            [](const std::string& a, const std::string& b) { return CompareRevisions(a, b) < 0; });
  if (numbers.empty() && report.errors == 0) ErrorBox(session.host, Text(138));
  return numbers;
}

std::unique_ptr<RevisionDiff> RevisionDiff::Open(CmsSession& session, const std::string& file,
                                                 const std::vector<std::string>& typed) {
  std::unique_ptr<RevisionDiff> diff(new RevisionDiff(session, file));
  diff->revisions_ = StoredRevisions(session, file);
  if (diff->revisions_.empty()) return nullptr;
  std::error_code ec;
  // With fewer than two revisions typed, the working file is one side, so it has to exist.
  if (typed.size() < 2 && !fs::is_regular_file(file, ec)) {
    ErrorBox(session.host, FormatText(16, file.c_str()));
    return nullptr;
  }
  // No revision: the default one (a get without a number picks it) against the working file.
  const std::string left = typed.empty() ? "" : typed[0];
  const bool right = typed.size() > 1;
  if (!diff->Compare(left.empty() ? kDefaultRevision : left, right ? typed[1] : ""))
    return nullptr;
  return diff;
}

std::string RevisionDiff::SideFile(const std::string& revision, TempFiles& temps) {
  if (revision.empty()) return file_;
  const std::string name = MakeTempFile(fs::temp_directory_path().string(), "mirelrev");
  if (name.empty()) return "";
  temps.Register(name);
  GetRequest get;
  get.file = file_;
  // "*" becomes an empty revision, the one a get picks by default. The temporary file is
  // registered first, so the caller's TempFiles removes it even after a failed get.
  get.revision = revision == kDefaultRevision ? "" : revision;
  get.quiet = true;
  get.skipOverwriteCheck = true;
  get.output = name;
  if (!CmsGet(session_, get)) {
    ErrorBox(session_.host, FormatText(207, revision.c_str()));
    return "";
  }
  return name;
}

std::string RevisionDiff::SideName(const std::string& side) const {
  return side.empty() ? file_ : side == kDefaultRevision ? std::string("default") : side;
}

bool RevisionDiff::Compare(const std::string& left, const std::string& right) {
  // The browser keeps both texts in memory: the files built for them go at once.
  TempFiles temps;
  DiffRequest request;
  request.file1 = SideFile(left, temps);
  request.file2 = request.file1.empty() ? "" : SideFile(right, temps);
  request.options.changeList = true;
  request.options.ignoreSpaces = true;
  std::vector<ChangeRecord> changes;
  int result = kUnreadable;
  std::unique_ptr<FilePair> files;
  if (!request.file2.empty()) files = CompareForWindow(session_.host, request, changes, &result);
  temps.DeleteAll();
  // Identical sides give no FilePair but still open the browser, with no changes; any other
  // failure returns false and leaves the browser as it was.
  if (!files && result != kIdentical) return false;
  if (!files) changes.clear();
  left_ = left;
  right_ = right;
  Reload(SideName(left), SideName(right), std::move(files), std::move(changes));
  SetTitle(Format("Diff versions %s %s", SideName(left).c_str(), SideName(right).c_str()));
  Arrive(session_.host);
  return true;
}

bool RevisionDiff::Step(int by) {
  auto index = [this](const std::string& side) -> long {
    auto it = std::find(revisions_.begin(), revisions_.end(), side);
    return it == revisions_.end() ? -1 : it - revisions_.begin();
  };
  // Example: with revisions 1.1, 1.2, 1.3, a left of "1.2" and a right of "" give l = 1 and r = 3.
  // Next makes r = 4 and shows 151; Previous compares 1.1 with 1.3. A left of "*" is not in the
  // list and sits just before the right side.
  long l = index(left_), r = index(right_);
  // The working file stands after the last revision.
  if (r < 0) r = static_cast<long>(revisions_.size());
  if (l < 0) l = r - 1;
  l += by;
  r += by;
  if (l < 0) {
    ErrorBox(session_.host, Text(127));
    return false;
  }
  if (r >= static_cast<long>(revisions_.size())) {
    ErrorBox(session_.host, Text(151));
    return false;
  }
  return Compare(revisions_[l], revisions_[r]);
}

bool RevisionDiff::NextRevision() { return Step(1); }
bool RevisionDiff::PreviousRevision() { return Step(-1); }

}  // namespace mirel
