#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "terminal/program/options.h"

namespace tsubahaki::terminal::program {

// The ranking file the build names: the packager's TSUBAHAKI_RANKING_FILE (a table shared by
// every player, such as /var/games/tsubahaki/quelp.dat), or else quelp.dat in the current
// directory, as the rules keep it.
std::string_view buildRankingPath();

// The ranking file a run reads and writes: the one --ranking names, else the build's.
std::string rankingPathFor(const Options& options, std::string_view buildPath);

// The ranking file of a run that reaches the ranking, and how it is opened.
struct RankingChoice {
    std::string path;
    // Opened with the group right of a setgid install, before that is given up: only the build's
    // own path, and only an absolute one, so that neither an option nor the current directory
    // decides which file that right reaches. Any other path is opened with the player's rights.
    bool withGroupRight = false;
};

// Nothing for a run that never reaches the ranking: a replay leaves it alone, and --help and
// --version play no run. --scores reaches the table a run would, the same way, and only reads it.
std::optional<RankingChoice> rankingChoiceFor(const Options& options, std::string_view buildPath,
                                              bool holdsGroupRight);

}  // namespace tsubahaki::terminal::program
