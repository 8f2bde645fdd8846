// Feeds random bytes, in random pieces, to the parser of the terminal's start-up answers, as a
// hostile or broken terminal might send them, and checks what must hold whatever it sends.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "terminal/pixel_limits.h"
#include "terminal/terminal_questions.h"

namespace {

using tsubahaki::terminal::TerminalAnswerParser;
using tsubahaki::terminal::TerminalAnswers;
using tsubahaki::terminal::TerminalQuestions;

void require(bool holds, const char* invariant) {
    if (holds) return;
    std::fprintf(stderr, "terminal answer invariant broken: %s\n", invariant);
    std::abort();
}

bool sameAnswers(const TerminalAnswers& a, const TerminalAnswers& b) {
    return a.kitty == b.kitty && a.sixel == b.sixel && a.fenced == b.fenced && a.cellWidth == b.cellWidth &&
           a.cellHeight == b.cellHeight && a.sixelMaxWidth == b.sixelMaxWidth && a.sixelMaxHeight == b.sixelMaxHeight &&
           a.cursorReported == b.cursorReported && a.ambiguous == b.ambiguous &&
           a.terminalVersion == b.terminalVersion && a.keys == b.keys && a.deviceClass == b.deviceClass &&
           a.fences == b.fences && a.synchronizedUpdate == b.synchronizedUpdate;
}

bool within(int value, int most) { return value >= 0 && value <= most; }

void requireSane(const TerminalAnswers& answers) {
    using tsubahaki::terminal::LARGEST_CELL_PIXELS;
    using tsubahaki::terminal::LARGEST_IMAGE_SIDE;
    require(within(answers.cellWidth, LARGEST_CELL_PIXELS) && within(answers.cellHeight, LARGEST_CELL_PIXELS),
            "a cell is never negative nor past the largest believed");
    require(within(answers.sixelMaxWidth, LARGEST_IMAGE_SIDE) && within(answers.sixelMaxHeight, LARGEST_IMAGE_SIDE),
            "an image limit is never negative nor past the largest image");
    require(answers.keys.size() <= TerminalAnswerParser::MOST_KEYS, "the typed keys kept are bounded");
    require(answers.terminalVersion.size() < TerminalAnswerParser::LONGEST_ANSWER, "the version kept is bounded");
    require(std::all_of(answers.terminalVersion.begin(), answers.terminalVersion.end(),
                        [](char c) { return c >= ' ' && c <= '~'; }),
            "the version kept is printable ASCII");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const TerminalQuestions asked{input.ConsumeBool(), input.ConsumeBool(), input.ConsumeBool(), input.ConsumeBool()};
    TerminalAnswerParser whole(asked);
    TerminalAnswerParser pieces(asked);
    std::string all;
    while (input.remaining_bytes() > 0) {
        const std::string piece = input.ConsumeRandomLengthString(64);
        all += piece;
        pieces.feed(piece);
        require(pieces.pendingSize() <= TerminalAnswerParser::LONGEST_ANSWER + piece.size(),
                "no more is held than the longest answer and the last piece");
        requireSane(pieces.answers());
    }
    whole.feed(all);
    whole.finish();
    pieces.finish();
    requireSane(whole.answers());
    require(sameAnswers(whole.answers(), pieces.answers()), "the answers do not depend on how the bytes came");
    return 0;
}
