#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ranking/ranking_file.h"
#include "ranking/ranking_phase.h"

namespace tsubahaki::ranking::testing {

// The ranking phase on the file at path, opened first as the program opens it before a run.
inline RankingOutcome updateRankingAt(const std::string& path, std::int32_t rankValue, RankingIo& io) {
    std::optional<RankingFile> file = openRankingFile(path);
    if (!file) {
        ADD_FAILURE() << "the ranking file " << path << " cannot be opened";
        return RankingOutcome::CannotKeep;
    }
    return updateRanking(rankValue, *file, io);
}

}  // namespace tsubahaki::ranking::testing
