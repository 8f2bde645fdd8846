/*
 * Carries one RankingStart from a choice to a store, in steps whose order matters.
 * openWhileGroupHeld and handToWriter come before the group is given up, then either
 * openWithOwnRights or openToLook. A shared table ends up behind a writer process, another file
 * behind this process's descriptor.
 */
#include "terminal/program/ranking_start.h"

#include <utility>

#include "ranking/file_store.h"
#include "ranking/ranking_file.h"
#include "writer/writer_process.h"
#include "writer/writer_store.h"

namespace tsubahaki::terminal::program {
namespace {

// A file this process holds is kept through its own descriptor.
void keepInProcess(RankingStart& start) {
    // After handToWriter the file is empty and the store set, so the writer's store stays.
    if (start.file && !start.store) start.store = std::make_unique<ranking::FileRankingStore>(*start.file);
}

}  // namespace

RankingStart openWhileGroupHeld(std::optional<RankingChoice> choice) {
    RankingStart start{std::move(choice), std::nullopt, false, nullptr};
    if (start.choice && start.choice->withGroupRight) {
        start.file = ranking::openRankingFile(start.choice->path, ranking::RankingAccess::SharedGroup, start.missing);
    }
    return start;
}

bool handToWriter(RankingStart& start, std::string& error) {
    // A shared table that did not open passes here too; openWithOwnRights then fails for want of a
    // store.
    if (!start.choice || !start.choice->withGroupRight || !start.file) return true;
    std::optional<writer::TableWriter> started = writer::startTableWriter(*start.file, error);
    if (!started) return false;
    start.store = std::make_unique<writer::WriterRankingStore>(std::move(*started));
    start.file.reset();
    return true;
}

bool openWithOwnRights(RankingStart& start) {
    if (!start.choice) return true;
    if (!start.choice->withGroupRight) start.file = ranking::openRankingFile(start.choice->path);
    keepInProcess(start);
    return start.store != nullptr;
}

bool openToLook(RankingStart& start) {
    if (!start.choice) return true;
    if (!start.choice->withGroupRight) {
        start.file = ranking::openRankingFile(start.choice->path, ranking::RankingAccess::Look, start.missing);
    }
    keepInProcess(start);
    // A missing file counts as success with a null store, which the caller must allow for.
    return start.store || start.missing;
}

}  // namespace tsubahaki::terminal::program
