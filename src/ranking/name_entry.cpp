#include "ranking/name_entry.h"

#include <sstream>

namespace tsubahaki::ranking {
namespace {


constexpr std::size_t SHOWN_LIMIT = NAME_LIMIT - 1;

std::string promptText() {
    std::ostringstream prompt;
    prompt << rankingText(RankingText::NamePromptHead) << SHOWN_LIMIT << rankingText(RankingText::NamePromptTail);
    return prompt.str();
}

void prompt(const RankingIo& io) {
    const std::string shown = promptText();
    io.out << shown;
    io.out.flush();  // no line end, yet it must be on the screen while the player types
    io.names.promptShown(shown);
}

void refuse(std::ostream& out) { out << rankingText(RankingText::NameRefusedHead) << SHOWN_LIMIT << rankingText(RankingText::NameRefusedTail); }

// The first word short enough once in code page 932, or nothing when input ends first.
std::optional<std::string> readName(const RankingIo& io) {
    for (;;) {
        prompt(io);
        std::optional<std::string> name = io.names.nextWord();
        if (!name || name->size() < NAME_LIMIT) return name;
        refuse(io.out);
    }
}

}  // namespace

std::string askName(const RankingIo& io) {
    // Without input the new entry gets no name, rather than the one it pushed down.
    return readName(io).value_or(std::string());
}

}  // namespace tsubahaki::ranking
