#include "ranking/name_entry.h"

#include <sstream>

#include "ranking/ranking_phase.h"
#include "ranking/ranking_texts.h"

namespace tsubahaki::ranking {
namespace {

using Traits = std::istream::traits_type;

bool atEnd(Traits::int_type byte) { return Traits::eq_int_type(byte, Traits::eof()); }

}  // namespace

bool isWordSeparator(int byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }

// Straight from the stream's buffer, one sentry for the word rather than one a byte: input
// without end (/dev/zero) is read as fast as it comes, in as little memory as the cap.
std::optional<std::string> readWord(std::istream& in, std::size_t cap) {
    const std::istream::sentry ready(in, true);
    if (!ready) return std::nullopt;  // input has ended before and stays at its end
    std::streambuf& bytes = *in.rdbuf();
    Traits::int_type next = bytes.sgetc();
    while (!atEnd(next) && isWordSeparator(next)) next = bytes.snextc();
    std::optional<std::string> word;
    if (!atEnd(next)) word.emplace();
    while (!atEnd(next) && !isWordSeparator(next)) {
        if (word->size() < cap) word->push_back(Traits::to_char_type(next));
        next = bytes.snextc();
    }
    if (atEnd(next)) in.setstate(std::ios::eofbit);
    return word;
}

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
