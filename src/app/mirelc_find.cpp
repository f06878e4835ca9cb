// mirelc find: find in files without the dialog; prints the lines the output window shows.
#include <filesystem>
#include <iostream>

#include "app/mirelc_commands.h"
#include "language/find_in_files_job.h"
#include "shell/catalogue.h"

namespace mirel {

namespace {

int FindUsage() {
  std::cerr << "usage: mirelc find [-i] [-w] [-r] [-m] [-s] [--mask \"*.c *.h\"] [--dir DIR] EXPR\n";
  return 2;
}

}  // namespace

int FindCommand(Host& host, const McOptions& o) {
  FindRequest request;
  request.options = kGrepCaseSensitive;
  request.directory = ".";
  // The arguments that are no option letters: first the values of --mask and --dir given
  // without "=", in the order of those flags, then the expression.
  std::vector<std::string> values;
  for (const std::string& a : o.args) {
    if (a == "-i") request.options &= static_cast<std::uint16_t>(~kGrepCaseSensitive);
    else if (a == "-w") request.options |= kGrepWholeWords;
    else if (a == "-r") request.options |= kGrepRegex;
    else if (a == "-m") request.options |= kGrepSeveralWords;
    else if (a == "-s") request.subdirectories = true;
    else values.push_back(a);
  }
  std::size_t next = 0;
  for (const std::string& f : o.flags) {
    std::string* target = f.rfind("--mask", 0) == 0 ? &request.masks : f.rfind("--dir", 0) == 0 ? &request.directory : nullptr;
    if (!target) return FindUsage();
    std::size_t name = f.find('=');
    if (name != std::string::npos) {
      *target = f.substr(name + 1);
    } else if (f == "--mask" || f == "--dir") {
      if (next >= values.size()) return FindUsage();
      *target = values[next++];
    } else {
      return FindUsage();
    }
  }
  if (values.size() != next + 1) return FindUsage();
  request.expression = values[next];
  if (request.masks.find_first_not_of(" \t") == std::string::npos) {
    std::cerr << Text(1220) << "\n";
    return 2;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(request.directory, ec)) {
    std::cerr << FormatText(4380, request.directory.c_str()) << "\n";
    return 2;
  }
  FindInFilesJob job(request);
  if (!job.Start(host)) return 2;
  while (job.Step(std::chrono::seconds(60))) {
  }
  std::cout << SearchHeader(job.Request(), job.Hits().size()) << "\n";
  for (const SearchHit& hit : job.Hits()) std::cout << HitLine(hit, job.Request().directory) << "\n";
  return job.Hits().empty() ? 1 : 0;
}

}  // namespace mirel
