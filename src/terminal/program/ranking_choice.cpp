/*
 * Settles from the options and the build's path, without opening anything, which ranking file a
 * run uses and whether the group right may open it.
 */
#include "terminal/program/ranking_choice.h"

namespace tsubahaki::terminal::program {

std::string_view buildRankingPath() { return TSUBAHAKI_RANKING_FILE; }

std::string rankingPathFor(const Options& options, std::string_view buildPath) {
    return options.rankingPath.value_or(std::string(buildPath));
}

std::optional<RankingChoice> rankingChoiceFor(const Options& options, std::string_view buildPath,
                                              bool holdsGroupRight) {
    if (options.help || options.version || options.replayPath) return std::nullopt;
    // A build path of "quelp.dat" gives false here, as does any --ranking path.
    const bool buildsOwn = !options.rankingPath && buildPath.starts_with('/');
    return RankingChoice{rankingPathFor(options, buildPath), holdsGroupRight && buildsOwn};
}

}  // namespace tsubahaki::terminal::program
