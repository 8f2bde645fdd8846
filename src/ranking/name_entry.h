#pragma once

#include <cstddef>

#include "ranking/ranking_io.h"
#include "ranking/ranking_record.h"

namespace tsubahaki::ranking {

// A name must be shorter than this many code-page-932 bytes.
inline constexpr std::size_t NAME_LIMIT = 16;

// Prompts and reads words until one is short enough once in code page 932, and stores it as the
// record's name. When input ends first, the name is left empty.
void askName(RankingRecord& record, const RankingIo& io);

}  // namespace tsubahaki::ranking
