#include "page/page_name_input.h"

#include "text/text_codec.h"

namespace tsubahaki::page {

PageNameInput::PageNameInput(Page& page, PageConsoleInput& keys, timing::WaitListener& presenter)
    : page_(page),
      keys_(keys),
      presenter_(presenter),
      words_(typed_, [](std::string_view typed) { return text::utf8ToCp932(typed); }) {}

void PageNameInput::beginTyping() {
    presenter_.aboutToWait(timing::Wait::Key);
    keys_.discardQueued();
    typed_.clear();
    typed_.str("");
}

void PageNameInput::promptShown(std::string_view prompt) { prompt_ = text::cp932ToUtf8(prompt); }

// The word rule of a stream: an empty line keeps waiting, the rest of a line waits for the next
// word asked for. Each line sent stands in the console after the prompt, with its line end, as a
// terminal echoes it: what the game writes next starts on a line of its own.
std::optional<std::string> PageNameInput::nextWord() {
    for (;;) {
        if (std::optional<std::string> word = words_.nextWord()) return word;
        std::optional<std::string> line = page_.readNameLine(prompt_);
        if (!line) return std::nullopt;
        page_.writeText(*line + '\n', false);
        typed_.clear();
        typed_.str(*line + '\n');
    }
}

}  // namespace tsubahaki::page
