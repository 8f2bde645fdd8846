#pragma once

#include <string>

namespace tsubahaki::terminal::program {

// What the game says of a ranking file it cannot open, in the terminal's encoding: the opening
// line naming the file on standard output, then the message on standard error.
void sayCannotOpen(const std::string& path);

}  // namespace tsubahaki::terminal::program
