#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "game/platform.h"
#include "ranking/name_entry.h"
#include "ranking/ranking_phase.h"

namespace tsubahaki::windows {

// The Windows program's way to keep a shift's result: the ranking phase on the file opened at
// the start of the run, its texts on the console and the name typed there.
class FileRankingKeeper final : public game::ResultKeeper {
public:
    FileRankingKeeper(ranking::RankingFile& file, std::ostream& out, std::ostream& err, ranking::NameInput& names)
        : file_(file), io_{out, err, names} {}
    game::ResultFate keepResult(std::int32_t pay) override;

private:
    ranking::RankingFile& file_;
    ranking::RankingIo io_;
};

}  // namespace tsubahaki::windows
