#pragma once

#include <ostream>
#include <string>

#include "console/texts.h"
#include "ranking/name_input.h"

namespace tsubahaki::ranking {

// What the ranking phase reaches the world through.
struct RankingIo {
    std::ostream& out;  // code-page-932 text (the stream converts for the terminal)
    std::ostream& err;
    NameInput& names;   // where the player types a name when the result ranks
    std::string path{console::text(console::TextId::RankingFileName)};  // relative: the current directory
};

}  // namespace tsubahaki::ranking
