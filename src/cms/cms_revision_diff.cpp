#include "cms/cms_revision_diff.h"

#include <algorithm>
#include <filesystem>
#include <unistd.h>

#include "cms/cms_get.h"
#include "cms/cms_open.h"
#include "cms/cms_reader.h"
#include "cms/cms_records.h"
#include "cms/cms_session.h"
#include "cms/revision_number.h"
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

RevisionDiff::~RevisionDiff() { temps_.DeleteAll(); }

std::string RevisionDiff::SideFile(const std::string& revision) {
  if (revision.empty()) return file_;
  std::string name = (fs::temp_directory_path() / "mirelrevXXXXXX").string();
  const int fd = mkstemp(name.data());
  if (fd < 0) return "";
  close(fd);
  temps_.Register(name);
  GetRequest get;
  get.file = file_;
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

bool RevisionDiff::Compare(const std::string& left, const std::string& right) {
  const std::string file1 = SideFile(left), file2 = SideFile(right);
  if (file1.empty() || file2.empty()) return false;
  left_ = left;
  right_ = right;
  DiffRequest request;
  request.file1 = file1;
  request.file2 = file2;
  request.options.changeList = true;
  request.options.ignoreSpaces = true;
  browser_ = OpenDiffBrowser(session_.host, request);
  return true;
}

std::string RevisionDiff::Title() const {
  auto name = [this](const std::string& side) {
    return side.empty() ? file_ : side == kDefaultRevision ? std::string("default") : side;
  };
  return Format("Diff versions %s %s", name(left_).c_str(), name(right_).c_str());
}

bool RevisionDiff::Step(int by) {
  auto index = [this](const std::string& side) -> long {
    auto it = std::find(revisions_.begin(), revisions_.end(), side);
    return it == revisions_.end() ? -1 : it - revisions_.begin();
  };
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
