#pragma once
// Shared pieces of the CMS tests: fixtures, a reader with a scripted host, a trivial maker.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cms/cms_reader.h"
#include "cms/cms_report.h"
#include "cms/edit_script.h"
#include "platform/scripted_host.h"

namespace mirel::test {

std::string Fixture(const std::string& name);
// LF line ends to the CR LF of a file on disk.
std::string Disk(const std::string& text);

// One read of a CMS file, as an operation holds it.
struct Reading {
  explicit Reading(std::string diskBytes)
      : reader(std::make_unique<CmsReader>(std::move(diskBytes), "main.c", report, archive)) {}
  ScriptedHost host;
  CmsReport report{host};
  CmsArchive archive;
  std::unique_ptr<CmsReader> reader;
};

// Deletes every line of from and adds every line of to: always a valid script.
int TrivialMaker(std::string_view from, std::string_view to, std::string& script);

}  // namespace mirel::test
