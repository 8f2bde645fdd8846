#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "game/platform.h"
#include "ranking/name_entry.h"
#include "ranking/ranking_phase.h"
#include "ranking/ranking_store.h"

namespace tsubahaki::terminal::program {

// The terminal's way to keep a shift's result: the ranking phase on the table opened at the
// start of the run, its texts on the run's streams and the name typed at the terminal.
class RankingKeeper final : public game::ResultKeeper {
public:
    // fileName: the ranking file's name as the opening line shows it (code page 932).
    RankingKeeper(ranking::RankingStore& store, std::string fileName, std::ostream& out, std::ostream& err,
                  ranking::NameInput& names);

    game::ResultFate keepResult(std::int32_t pay) override;

private:
    ranking::RankingStore& store_;
    ranking::RankingIo io_;
};

}  // namespace tsubahaki::terminal::program
