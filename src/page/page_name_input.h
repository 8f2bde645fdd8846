#pragma once

#include <optional>
#include <sstream>
#include <string>

#include "page/page.h"
#include "page/page_console_input.h"
#include "ranking/name_entry.h"
#include "timing/wait_listener.h"

namespace tsubahaki::page {

// The ranking name, typed in the page's name field. Each line sent is read for words as standard
// input would be, converted to code page 932, so the ranking's rules for a name apply as they
// stand. Key presses still queued from the shift are dropped first.
class PageNameInput final : public ranking::NameInput {
public:
    PageNameInput(Page& page, PageConsoleInput& keys, timing::WaitListener& presenter);

    void beginTyping() override;
    void promptShown(std::string_view prompt) override;
    std::optional<std::string> nextWord() override;

private:
    Page& page_;
    PageConsoleInput& keys_;
    timing::WaitListener& presenter_;
    std::string prompt_;  // UTF-8
    std::istringstream typed_;
    ranking::StreamNameInput words_;
};

}  // namespace tsubahaki::page
