#pragma once

#include <string>

namespace tsubahaki::io::partial_files {

// The new files not yet in their places (see OutputFile), kept where a signal handler can reach
// them: a process that dies of a signal before its files are kept or given up removes them
// first, so no hidden ".name.XXXXXX" is left beside a file the player named.

// Notes path; the slot to forget it by, or -1 when it cannot be noted (every slot taken, a path
// too long), and then only the orderly way out removes it.
int note(const std::string& path) noexcept;

// The file at slot is in its place or gone; -1 does nothing.
void forget(int slot) noexcept;

// Removes every file still noted. Safe to call from a signal handler.
void removeAll() noexcept;

}  // namespace tsubahaki::io::partial_files
