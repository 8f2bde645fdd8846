#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "ranking/name_entry.h"
#include "ranking/ranking_file.h"
#include "ranking/ranking_lock.h"
#include "ranking/ranking_store.h"
#include "ranking/ranking_texts.h"

namespace tsubahaki::ranking {

// What the ranking phase reaches the world through.
struct RankingIo {
    std::ostream& out;  // code-page-932 text (the stream converts for the terminal)
    std::ostream& err;
    NameInput& names;   // where the player types a name when the result ranks
    // The ranking file's name as the opening line shows it, in code page 932 (see shownFileName).
    std::string fileName{rankingText(RankingText::RankingFileName)};
    std::chrono::milliseconds lockWait = LOCK_WAIT;  // for another run that holds the table
};

// How the ranking phase ended.
enum class RankingOutcome {
    Kept,        // the file holds the table printed
    CannotKeep,  // the table was printed, then the message that the file could not keep it
};

// The whole ranking phase on the table's store, opened before the run: the opening line, load,
// place the result, ask for a name when it ranks, save, print the table, close. Every read, lock
// and write goes through the store. Other runs may share the file: the table is
// read and placed under a lock, the lock is let go while the name is typed, and the result is
// placed again in the table as it stands then, under the lock, before it is written; the table
// printed is the one written. The file is written only when that changes its table: a result
// that does not rank leaves it as it was, to the last byte and its time stamps.
RankingOutcome updateRanking(std::int32_t rankValue, RankingStore& store, RankingIo& io);
// The same on a ranking file this process holds: every read, lock and write on its one descriptor.
RankingOutcome updateRanking(std::int32_t rankValue, RankingFile& file, RankingIo& io);

// What the phase would have said of a ranking file that cannot be opened, said before the run
// instead: the opening line with the file's name as shown (code page 932), then the message.
void tellCannotOpen(std::string_view fileName, std::ostream& out, std::ostream& err);

}  // namespace tsubahaki::ranking
