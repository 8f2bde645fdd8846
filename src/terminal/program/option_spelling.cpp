#include "terminal/program/option_spelling.h"

#include <algorithm>
#include <vector>

namespace tsubahaki::terminal::program {
namespace {

// Farther than this, a suggestion is a guess rather than the word the player meant.
constexpr std::size_t MOST_EDITS = 2;

}  // namespace

// The optimal string alignment distance, row by row: row[j] is the distance from the first i
// letters of from to the first j letters of to.
std::size_t editDistance(std::string_view from, std::string_view to) {
    std::vector<std::size_t> twoBack(to.size() + 1);
    std::vector<std::size_t> previous(to.size() + 1);
    std::vector<std::size_t> row(to.size() + 1);
    for (std::size_t j = 0; j <= to.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= from.size(); ++i) {
        row[0] = i;
        for (std::size_t j = 1; j <= to.size(); ++j) {
            const std::size_t changed = previous[j - 1] + (from[i - 1] == to[j - 1] ? 0 : 1);
            row[j] = std::min({previous[j] + 1, row[j - 1] + 1, changed});
            const bool swapped = i > 1 && j > 1 && from[i - 1] == to[j - 2] && from[i - 2] == to[j - 1];
            if (swapped) row[j] = std::min(row[j], twoBack[j - 2] + 1);
        }
        twoBack.swap(previous);
        previous.swap(row);
    }
    return previous[to.size()];
}

std::optional<std::string_view> closestName(std::string_view word, std::span<const std::string_view> names) {
    // Fewer edits than the word has letters: a short word is that few edits from too many names.
    std::size_t nearest = std::min(MOST_EDITS, word.empty() ? 0 : word.size() - 1) + 1;
    std::optional<std::string_view> closest;
    bool tied = false;
    for (const std::string_view name : names) {
        const std::size_t distance = editDistance(word, name);
        if (distance < nearest) {
            nearest = distance;
            closest = name;
            tied = false;
        } else if (closest && distance == nearest) {
            tied = true;
        }
    }
    if (tied) return std::nullopt;
    return closest;
}

}  // namespace tsubahaki::terminal::program
