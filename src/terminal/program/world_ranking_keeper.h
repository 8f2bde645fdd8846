#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "game/platform.h"
#include "ranking/name_entry.h"
#include "ranking/ranking_phase.h"
#include "ranking/ranking_record.h"
#include "ranking/ranking_store.h"
#include "terminal/program/online_link.h"

namespace tsubahaki::terminal::program {

// The world board's places 1 to 5 as the game's table holds them: names in code page 932.
ranking::RankingTable worldTable(const std::vector<WorldEntry>& entries);

// The result of a run played with a server goes to the server's board only: the server plays the
// answers and tells the place; a placed run is named as the game names one, at the terminal; the
// local table is shown as it stands, left alone, then the world's. When the server is lost before
// it tells the result, the run is kept offline, in the local table, as if played there.
class WorldRankingKeeper final : public game::ResultKeeper {
public:
    // local: the local table's store, none when there is none to show; offline: the local keeper.
    WorldRankingKeeper(OnlineRun& run, game::ResultKeeper& offline, ranking::RankingStore* local, std::ostream& out,
                       std::ostream& err, ranking::NameInput& names);

    game::ResultFate keepResult(std::int32_t pay) override;

private:
    // The name typed for the place, asked for as the ranking phase asks; empty when input ended.
    std::string askForName(int place);
    std::optional<std::vector<WorldEntry>> placeOnBoard(const OnlineRun::Result& result, std::string& error);
    void showLocalTable();

    OnlineRun& run_;
    game::ResultKeeper& offline_;
    ranking::RankingStore* local_;
    ranking::RankingIo io_;
};

}  // namespace tsubahaki::terminal::program
