// Any bytes as a CMS file: the reader, the check of the whole archive, the listing, selecting and
// building every revision, and deleting the head must end with messages, never with a crash, a
// hang or a leak.
#include <cstdint>
#include <string>

#include "cms/archive_check.h"
#include "cms/cms_listing.h"
#include "cms/cms_reader.h"
#include "cms/cms_report.h"
#include "cms/diff_maker.h"
#include "cms/revision_build.h"
#include "cms/revision_delete.h"
#include "cms/revision_select.h"
#include "platform/scripted_host.h"

namespace {

using namespace mirel;

// One operation on the input; what it does after the records depends on step.
void Operate(const std::string& bytes, int step, const std::string& number) {
  ScriptedHost host;
  host.answers.push_back(Answer::Yes);
  CmsReport report(host);
  CmsArchive archive;
  CmsReader reader(bytes, "fuzz", report, archive);
  try {
    reader.ReadSignatureAndHeader();
    reader.ReadRevisionRecords();
    if (step == 0) {
      CheckWholeArchive(reader);
      ReadAllLogs(reader);
      RevisionTreeListing(archive.header);
    } else if (step == 1) {
      RevisionQuery q;
      q.number = ExpandRevisionText(report, archive.header, number);
      Selection s = SelectRevision(report, archive.header, q);
      reader.ReadDescription();
      if (s.revision) BuildRevision(reader, s.path);
    } else {
      DeleteRevisions(reader, {number}, number.empty(), DifferenceEngineMaker());
    }
  } catch (const CmsAbort&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> numbers{""};
  {
    ScriptedHost host;
    CmsReport report(host);
    CmsArchive archive;
    CmsReader reader(bytes, "fuzz", report, archive);
    try {
      reader.ReadSignatureAndHeader();
      reader.ReadRevisionRecords();
      for (RevisionNode* r : RevisionsInRecordOrder(archive.header)) numbers.push_back(r->number);
    } catch (const CmsAbort&) {
    }
  }
  Operate(bytes, 0, "");
  for (const auto& n : numbers) Operate(bytes, 1, n);
  Operate(bytes, 2, numbers.size() > 1 ? numbers[1] : "");
  Operate(bytes, 2, "");
  return 0;
}
