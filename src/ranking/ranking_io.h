#pragma once

#include <chrono>
#include <ostream>
#include <string>

#include "ranking/name_input.h"
#include "ranking/ranking_lock.h"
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

}  // namespace tsubahaki::ranking
