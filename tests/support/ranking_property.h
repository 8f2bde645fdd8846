#pragma once

#include <string>
#include <string_view>

namespace tsubahaki::testing {

// One whole ranking phase on a ranking file of arbitrary bytes, with an arbitrary result and
// arbitrary typed input, all taken from one byte string. Returns what went wrong, or an empty
// string when the phase kept its promises: it returned, the file's bytes from offset 120 on are
// untouched, the file holds at least the five records, and nothing printed holds a control byte
// other than the line feed.
std::string checkRankingPhase(std::string_view input, const std::string& path);

}  // namespace tsubahaki::testing
