#pragma once
// "Get all revisions": the versions in which one function changed, oldest first. Diff compares
// the chosen version with the one before it ("Diff: %s %s") in a diff browser window.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mirel {

class DiffBrowser;
class Host;
struct FunctionVersion;

namespace function_history_form {
enum : int { kFunction = 10, kVersions, kCompare, kClose };
}  // namespace function_history_form

using ShowBrowser = std::function<void(std::unique_ptr<DiffBrowser>)>;

// The list closes when a comparison goes to its window or on Close; comparing the first version
// shows 127 "No previous revision".
void ShowFunctionHistory(Host& host, const std::string& function,
                         const std::vector<FunctionVersion>& versions, const ShowBrowser& show);

}  // namespace mirel
