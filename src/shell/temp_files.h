#pragma once
// Files made during the run that are deleted at exit.
#include <string>
#include <vector>

namespace mirel {

class TempFiles {
 public:
  void Register(std::string name) { names_.push_back(std::move(name)); }
  // Deletes every registered file and forgets the list.
  void DeleteAll();
  const std::vector<std::string>& Names() const { return names_; }

 private:
  std::vector<std::string> names_;
};

}  // namespace mirel
