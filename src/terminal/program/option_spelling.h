#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace tsubahaki::terminal::program {

// How many single edits turn one word into the other: a letter put in, taken out, changed, or two
// neighbours swapped (the slip of a fast typist: dispaly for display).
std::size_t editDistance(std::string_view from, std::string_view to);

// The one name a mistyped word was most likely meant to be: the nearest by editDistance, at most
// two edits away and fewer edits than the word has letters, and nearer than every other name.
// Nothing when no name is that clearly the one.
std::optional<std::string_view> closestName(std::string_view word, std::span<const std::string_view> names);

}  // namespace tsubahaki::terminal::program
