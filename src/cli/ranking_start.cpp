#include "cli/ranking_start.h"

#include <utility>

#include "ranking/ranking_storage.h"

namespace tsubahaki::cli {

RankingStart openWhileGroupHeld(std::optional<RankingChoice> choice) {
    RankingStart start{std::move(choice), std::nullopt};
    if (start.choice && start.choice->withGroupRight) {
        start.file = ranking::openRankingFile(start.choice->path, ranking::RankingAccess::SharedGroup, start.missing);
    }
    return start;
}

bool openWithOwnRights(RankingStart& start) {
    if (!start.choice) return true;
    if (!start.choice->withGroupRight) start.file = ranking::openRankingFile(start.choice->path);
    return start.file.has_value();
}

bool openToLook(RankingStart& start) {
    if (!start.choice) return true;
    if (!start.choice->withGroupRight) {
        start.file = ranking::openRankingFile(start.choice->path, ranking::RankingAccess::Look, start.missing);
    }
    return start.file || start.missing;
}

}  // namespace tsubahaki::cli
