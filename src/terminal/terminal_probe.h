#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "terminal/terminal_questions.h"
#include "text/text_codec.h"

namespace tsubahaki::terminal {

// The questions asked in two rounds: the first asks what every terminal answers or ignores,
// fenced by the device attributes; once they are in, the second asks only what they say the
// terminal can answer, fenced by the device attributes again. Pure: the terminal's bytes in, the
// bytes to write out.
class TerminalProbe {
public:
    TerminalProbe(const TerminalQuestions& questions, text::TerminalEncoding encoding)
        : questions_(questions), encoding_(encoding), parser_(questions) {}

    // The first round's bytes; empty when there is no question, and then the probe is done.
    std::string firstRound() const { return questionBytes(questions_, encoding_); }
    // Takes bytes the terminal sent. Returns the second round's bytes the moment the first round's
    // fence is in and something follows up; empty otherwise.
    std::string take(std::string_view bytes);
    // Every round asked is answered (or there was nothing to ask).
    bool done() const { return round_ == Round::Over; }
    // Time is up: what is still held was typed, and no second round is asked any more.
    void finish();
    const TerminalAnswers& answers() const { return parser_.answers(); }

private:
    enum class Round { First, Second, Over };

    TerminalQuestions questions_;
    text::TerminalEncoding encoding_;
    TerminalAnswerParser parser_;
    Round round_ = questions_.any() ? Round::First : Round::Over;
};

// Asks the terminal on descriptor fd (opened for reading and writing, in a mode without echo or
// line input) and waits for the last fence, at most `limit` for both rounds together. Asks and
// writes nothing when there is no question.
TerminalAnswers probeTerminal(int fd, const TerminalQuestions& questions, text::TerminalEncoding encoding,
                              std::chrono::milliseconds limit);

}  // namespace tsubahaki::terminal
