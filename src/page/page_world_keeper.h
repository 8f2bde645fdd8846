#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "game/platform.h"
#include "page/world_board.h"
#include "ranking/name_entry.h"
#include "ranking/ranking_phase.h"
#include "ranking/ranking_record.h"

namespace tsubahaki::page {

// An online run's way to keep its result: the server places it on its board, the game's own
// words say where, the name is typed in the page's name field and sent, and the server's top is
// printed in the game's table form. Nothing goes to the browser's own table.
class PageWorldKeeper final : public game::ResultKeeper {
public:
    PageWorldKeeper(WorldBoard& board, std::ostream& out, std::ostream& err, ranking::NameInput& names)
        : board_(board), io_{out, err, names} {}

    game::ResultFate keepResult(std::int32_t pay) override;

private:
    // Says the place, asks for the name and sends it: the top once it is stored.
    std::optional<std::vector<WorldEntry>> nameThePlace(std::size_t place);
    game::ResultFate notKept();

    WorldBoard& board_;
    ranking::RankingIo io_;
};

// The server's top as the game's table holds it: names in code page 932 (cut to the field), the
// first five entries, empty places after them.
ranking::RankingTable worldTable(const std::vector<WorldEntry>& top);

}  // namespace tsubahaki::page
