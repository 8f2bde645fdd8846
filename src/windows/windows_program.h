#pragma once

#include <string>
#include <vector>

namespace tsubahaki::windows {

// The whole Windows program from its arguments (UTF-8, the program's name left out) to its exit
// status: 0 for a run that ends normally, 1 when the ranking file cannot be opened or the run
// cannot start, 2 for options or a replay that cannot be used.
int runWindowsProgram(const std::vector<std::string>& arguments);

}  // namespace tsubahaki::windows
