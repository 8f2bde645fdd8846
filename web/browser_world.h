#pragma once

#include "page/world_board.h"

namespace tsubahaki::web {

// The server's board as the page's script reaches it (Module.page.world): the play socket's
// "finish" and "name", each waited for on the page while the browser runs on.
class BrowserWorldBoard final : public page::WorldBoard {
public:
    std::optional<page::WorldPlacing> finish() override;
    std::optional<std::vector<page::WorldEntry>> name(std::string_view utf8) override;
};

// Waits on the page until it feeds the watched run more answers, or their end.
void waitForFedAnswers();

}  // namespace tsubahaki::web
