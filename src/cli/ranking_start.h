#pragma once

#include <optional>

#include "cli/ranking_choice.h"
#include "ranking/ranking_file.h"

namespace tsubahaki::cli {

// The ranking file of a run, opened at its very start, so that a table that cannot be opened is
// said at once rather than after a shift: under a setgid install with the group right while it is
// still held, otherwise with the player's own rights once it is given up. Its one descriptor is
// what the ranking phase reads, locks and writes at the end.
struct RankingStart {
    std::optional<RankingChoice> choice;       // none: the run never reaches the ranking
    std::optional<ranking::RankingFile> file;  // none: not opened (yet), or it cannot be
    bool missing = false;                      // nothing was opened because nothing is there
};

// While a setgid install still holds its group: the shared table opened with that right when
// the choice says so. Nothing else is opened here.
RankingStart openWhileGroupHeld(std::optional<RankingChoice> choice);

// Once the group is given up: the ranking file opened with the player's own rights, unless it was
// opened, or refused, with the group right. False when the run will reach the ranking without a
// file to keep the table in.
bool openWithOwnRights(RankingStart& start);

// For showing the table once the group is given up: as openWithOwnRights, but a missing file is
// left missing rather than made. False when there is a file and it cannot be opened.
bool openToLook(RankingStart& start);

}  // namespace tsubahaki::cli
