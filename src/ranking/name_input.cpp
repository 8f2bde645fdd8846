#include "ranking/name_input.h"

#include "ranking/name_word.h"

namespace tsubahaki::ranking {

std::optional<std::string> StreamNameInput::nextWord() {
    std::optional<std::string> word = readWord(in_);
    if (word && toCp932_) return toCp932_(*word);
    return word;
}

}  // namespace tsubahaki::ranking
