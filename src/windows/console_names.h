#pragma once

#include <iostream>

#include "ranking/name_entry.h"
#include "windows/console_keys.h"

namespace tsubahaki::windows {

// The ranking name, read as a word from standard input as the terminal game reads it. Typed at
// the console, it comes in the console's input code page and is converted to code page 932;
// the key presses still queued from the shift are dropped first, so they cannot become the name.
class ConsoleNames final : public ranking::NameInput {
public:
    ConsoleNames(std::istream& in, ConsoleKeys& keys);
    void beginTyping() override;
    std::optional<std::string> nextWord() override { return words_.nextWord(); }

private:
    ConsoleKeys& keys_;
    ranking::StreamNameInput words_;
};

}  // namespace tsubahaki::windows
