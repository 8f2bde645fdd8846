#pragma once

#include <cstdint>
#include <ostream>

#include "game/platform.h"
#include "page/page.h"
#include "page/page_ranking_store.h"
#include "ranking/name_entry.h"
#include "ranking/ranking_phase.h"

namespace tsubahaki::page {

// The page's way to keep a shift's result: the ranking phase on the table every tab of the page
// shares, its texts in the page's console and the name typed in the page's name field.
class PageRankingKeeper final : public game::ResultKeeper {
public:
    PageRankingKeeper(Page& page, std::ostream& out, std::ostream& err, ranking::NameInput& names);

    game::ResultFate keepResult(std::int32_t pay) override;

private:
    PageRankingStore store_;
    ranking::RankingIo io_;
};

}  // namespace tsubahaki::page
