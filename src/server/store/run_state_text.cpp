/*
 * Converts run states to and from their stored words through one table, so both directions agree.
 */
#include "server/store/run_state_text.h"

#include <array>
#include <string>
#include <utility>

namespace tsubahaki::server::store {

namespace {

// A new state needs an entry here: without one it would be written as "open" and its own word
// refused on reading.
constexpr std::array<std::pair<RunState, std::string_view>, 4> STATE_WORDS{{
    {RunState::Open, "open"},
    {RunState::Finished, "finished"},
    {RunState::Abandoned, "abandoned"},
    {RunState::Removed, "removed"},
}};

}  // namespace

std::string_view runStateText(RunState state) {
    for (const auto& [known, word] : STATE_WORDS) {
        if (known == state) return word;
    }
    return "open";
}

RunState runStateFromText(std::string_view text) {
    for (const auto& [state, word] : STATE_WORDS) {
        if (word == text) return state;
    }
    throw StoreError("the database holds a run in an unknown state '" + std::string(text) + "'");
}

}  // namespace tsubahaki::server::store
