#include "ranking/name_input.h"

#include "ranking/name_entry.h"
#include "ranking/name_word.h"

namespace tsubahaki::ranking {

// A UTF-8 character takes at most four bytes and becomes at least one byte of code page 932 (a
// '?' when it has none), so a word of WORD_CAP bytes, cut there or not, has too many characters
// for a name: it is refused as the whole word would be, and needs no converting.
static_assert(WORD_CAP >= 4 * NAME_LIMIT);

std::optional<std::string> StreamNameInput::nextWord() {
    std::optional<std::string> word = readWord(in_);
    if (word && toCp932_ && word->size() < WORD_CAP) return toCp932_(*word);
    return word;
}

}  // namespace tsubahaki::ranking
