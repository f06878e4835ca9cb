#pragma once
// The CMS menu of the IDE. The single-file commands work on the active document's file, the
// project-wide ones on the project's files, in the project's CMS directory ("CMS" below the
// current directory without a project). What an operation says goes to the output window, and
// open documents follow what a get or a put did to their files.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cms/cms_release.h"
#include "cms/cms_session.h"

namespace mirel {

class CommandTable;
class DiffBrowser;
class Editor;
struct Document;
struct Projects;

// Controls of the small forms of this menu (Change locks, Differences, Put all, Query).
namespace cms_menu_form {
enum : int { kFile = 10, kRevision1, kRevision2, kLock, kUnlock, kDescription, kAuthor, kState,
             kYear, kMonth, kDay, kLockedOnly };
}  // namespace cms_menu_form

class CmsCommands {
 public:
  CmsCommands(Host& host, Editor& editor, Projects& projects);

  void Register(CommandTable& commands);

  // Menu state: the project's CMS directory exists; the project has releases.
  bool HasCmsDirectory() const;
  bool HasReleases() const;
  // The project's releases, read and written with its files.
  std::vector<Release>& Releases() { return releases_; }
  // A new project with version control puts its files under CMS.
  void PutProjectFiles();

  void Put();
  void Get();
  void GetAll();
  void PutAll();
  void SeeLocks();
  void ChangeLocks();
  void Revisions();
  void Differences();
  void FunctionHistory();
  void SaveRelease();
  void GetRelease();
  void ShowRelease();
  void SeeLog();
  void SeeOperations();
  void Query();
  void Erase();
  void Defaults();

  CmsSession& Cms() { return session_; }

  // The diff browser's window, where revisions and function versions are compared; nothing is
  // shown without it.
  std::function<void(std::unique_ptr<DiffBrowser>)> showBrowser;

 private:
  // The session as the project (or its absence) sets it, before every operation.
  void Prepare();
  // The operation's lines in the output window; the user name kept with the project.
  void Finish();
  Document* ActiveFile() const;
  std::string ActiveName() const;
  bool NeedProject();
  std::vector<std::string> ProjectFiles() const;
  // The files the command works on: the project's, or the active one without a project.
  std::vector<std::string> FilesInScope() const;
  void ShowLines(const std::vector<std::string>& lines);
  // A put reads the file: a modified document of it is saved first. False when that failed.
  bool SaveBeforePut(const std::string& file);
  // After a put: a document whose file the put removed becomes read-only.
  void FollowPut(const std::string& file);
  // After a get: documents of the files that were rewritten are read again (a modified one only
  // when the user lets its changes go).
  void FollowGet(const std::vector<std::string>& files);

  Host& host_;
  Editor& editor_;
  Projects& projects_;
  CmsSession session_;
  std::vector<Release> releases_;
};

// Only files of the project may be written by getting a release: a release read from settings
// or an imported project could name any path. The entries of other files go to refused.
Release OnlyProjectFiles(const Release& release, const std::vector<std::string>& projectFiles,
                         std::vector<std::string>& refused);

}  // namespace mirel
