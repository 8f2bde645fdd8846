#pragma once

#include <string_view>

namespace tsubahaki::ranking {

// What the ranking phase prints: the file it opens, the placing, the name prompt, the table. The game works with their code-page-932 bytes.
enum class RankingText {
    FileOpeningHead,
    RankingFileName,
    FileOpeningTail,
    FileOpenFailed,
    RankingNotKept,
    NotRanked,
    RankedHead,
    RankedTail,
    EnterData,
    NamePromptHead,
    NamePromptTail,
    NameRefusedHead,
    NameRefusedTail,
    TableRule,
    TableHeader,
    TableSeparator,
    Count,
};

// The code-page-932 bytes of a text.
std::string_view rankingText(RankingText id);

// The same text as written in the source (UTF-8), for messages and tests.
std::string_view sourceText(RankingText id);

}  // namespace tsubahaki::ranking
