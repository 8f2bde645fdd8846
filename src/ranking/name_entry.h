#pragma once

#include <cstddef>
#include <string>

#include "ranking/ranking_io.h"

namespace tsubahaki::ranking {

// A name must be shorter than this many code-page-932 bytes.
inline constexpr std::size_t NAME_LIMIT = 16;

// Prompts and reads words until one is short enough once in code page 932: the name to store
// (with storeName). When input ends first, the name is empty.
std::string askName(const RankingIo& io);

}  // namespace tsubahaki::ranking
