#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ranking/ranking_file.h"
#include "ranking/ranking_store.h"
#include "terminal/program/ranking_choice.h"

namespace tsubahaki::terminal::program {

// The ranking file of a run, opened at its very start, so that a table that cannot be opened is
// said at once rather than after a shift: under a setgid install with the group right while it is
// still held, otherwise with the player's own rights once it is given up. The store is what the
// ranking phase reads, locks and writes through at the end: the file's one descriptor in this
// process, or, for a setgid install's shared table, the writer process that holds it instead.
struct RankingStart {
    std::optional<RankingChoice> choice;       // none: the run never reaches the ranking
    std::optional<ranking::RankingFile> file;  // none: not opened (yet), or it cannot be, or handed over
    bool missing = false;                      // nothing was opened because nothing is there
    std::unique_ptr<ranking::RankingStore> store;  // none: nothing to keep the table in (yet)
};

// While a setgid install still holds its group: the shared table opened with that right when
// the choice says so. Nothing else is opened here.
RankingStart openWhileGroupHeld(std::optional<RankingChoice> choice);

// Still while the group is held: a shared table opened with it is handed to a writer process of
// its own (see startTableWriter), which keeps the group and the descriptor; the game closes its
// copy, and so keeps neither once it gives up the group. Nothing to do for any other file. False,
// with one line in error, when the writer cannot be started.
bool handToWriter(RankingStart& start, std::string& error);

// Once the group is given up: the ranking file opened with the player's own rights, unless it was
// opened, or refused, with the group right. False when the run will reach the ranking without a
// store to keep the table in.
bool openWithOwnRights(RankingStart& start);

// For showing the table once the group is given up: as openWithOwnRights, but a missing file is
// left missing rather than made. False when there is a file and it cannot be opened.
bool openToLook(RankingStart& start);

}  // namespace tsubahaki::terminal::program
