/*
 * Runs find in files inside the IDE. Run bumps the generation, creates and starts a job, and
 * Continue runs one Step of `step` at a time, posting itself to the host's queue until Step
 * returns false. Finish then takes the hits into shown_, writes them under a header into the
 * output window, and binds a double click to OpenSelected. The shared generation counter makes
 * posted steps from a dropped search, and handlers outliving this object, do nothing.
 */
#include "language/find_in_files_command.h"

#include "editor/line_jump.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

void FindInFiles::Command(const FindInFilesDialog& dialog) {
  // The form edits `request`, which is kept between searches; the search runs only when the form
  // returns true.
  if (RunFindInFilesForm(ctx_.host, request, dialog)) Run(request);
}

void FindInFiles::SymbolUsage(const std::string& symbol, const std::string& directory) {
  if (symbol.empty()) {
    StatusText(ctx_.host, Text(4592));
    return;
  }
  FindRequest usage;
  // Case-sensitive whole words without a regex, so the symbol is matched literally.
  usage.options = kGrepCaseSensitive | kGrepWholeWords;
  usage.expression = symbol;
  usage.directory = directory;
  usage.masks = "*.c *.h";
  usage.subdirectories = true;
  usage.skipCmsDirectories = true;
  Run(usage, symbol);
}

void FindInFiles::Run(const FindRequest& r, const std::string& usageOf) {
  // Bumping the generation makes the continuations posted for the dropped job do nothing;
  // assigning job_ destroys that job.
  ++*generation_;
  job_ = std::make_unique<FindInFilesJob>(r);
  usageOf_ = usageOf;
  if (!job_->Start(ctx_.host)) {
    job_.reset();
    return;
  }
  ctx_.host.SetStatus(job_->Progress());
  Continue();
}

void FindInFiles::Continue() {
  if (job_->Step(step)) {
    ctx_.host.SetStatus(job_->Progress());
    std::weak_ptr<int> generation = generation_;
    // The weak pointer fails once this object is gone, and the captured value stops matching the
    // counter once a newer search has started.
    ctx_.host.Post([this, generation, expected = *generation_] {
      auto current = generation.lock();
      if (current && *current == expected && job_) Continue();
    });
    return;
  }
  Finish();
}

void FindInFiles::Finish() {
  Host& host = ctx_.host;
  shown_ = job_->TakeHits();
  const std::vector<SearchHit>& hits = shown_;
  shownDirectory_ = job_->Request().directory;
  std::string header =
      usageOf_.empty() ? SearchHeader(job_->Request(), hits.size()) : UsageHeader(usageOf_, hits.size());
  host.OutputClear();
  host.OutputAppend(header);
  for (const SearchHit& hit : hits) host.OutputAppend(HitLine(hit, shownDirectory_));
  host.SetStatus(header);
  job_.reset();
  // This handler checks only that the object still exists; OpenSelected itself checks that the
  // selected line is still one of these results.
  host.OutputOnDoubleClick(kFindInFilesCommand, [this, generation = std::weak_ptr<int>(generation_)] {
    if (generation.lock()) OpenSelected();
  });
}

bool FindInFiles::OpenSelected() {
  Host& host = ctx_.host;
  const int selected = host.OutputSelected();
  if (selected < 1 || selected > static_cast<int>(shown_.size())) return false;
  const SearchHit& hit = shown_[static_cast<std::size_t>(selected - 1)];
  // The window may show other lines by now: only our own line leads to its file.
  std::vector<std::string> lines = host.OutputLines();
  if (static_cast<std::size_t>(selected) >= lines.size() || lines[selected] != HitLine(hit, shownDirectory_))
    return false;
  Document* doc = OpenAndActivate(ctx_, documents_, hit.file);
  if (!doc) return false;
  SelectLine(*doc, doc->LineAt(hit.line - 1));
  return true;
}

}  // namespace mirel
