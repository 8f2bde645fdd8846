#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keys/key_decoder.h"
#include "terminal/pixel_limits.h"
#include "text/terminal_columns.h"
#include "text/text_codec.h"

namespace tsubahaki::terminal {

// What the game wants to know of the terminal at start-up. The primary device attributes, which
// every terminal answers, are asked last whenever anything is asked, as the fence behind the
// others; what only some terminals understand is asked after them, where they say it is understood.
struct TerminalQuestions {
    bool kittyGraphics = false;   // the kitty graphics query (a 1x1 image only checked, never kept)
    // The pixels of one cell, and where the device attributes list sixel, the largest sixel image
    // taken whole.
    bool cellSize = false;
    bool ambiguousWidth = false;  // how wide an East Asian ambiguous character is drawn
    bool terminalVersion = false;  // the terminal's name and version (XTVERSION)
    // Whether it holds a frame off the screen until the frame is whole (the synchronized update,
    // mode 2026): asked where the device attributes claim a VT220 or later, which reads DECRQM.
    bool synchronizedUpdate = false;

    bool any() const { return kittyGraphics || cellSize || ambiguousWidth || terminalVersion || synchronizedUpdate; }
    friend bool operator==(const TerminalQuestions&, const TerminalQuestions&) = default;
};

// What the terminal answered.
struct TerminalAnswers {
    bool kitty = false;      // it answered the kitty graphics query with OK
    bool sixel = false;      // its primary device attributes list 4
    // The class its device attributes claim, their first number: 62 and on a VT220 or later, 6 a
    // VT102 (st, the Linux console), 1 a VT100 (urxvt); 0 when they did not come or were unreadable.
    int deviceClass = 0;
    int fences = 0;          // the device attributes answers come: one closes each round of questions
    bool fenced = false;     // the device attributes closing the last round asked came: every answer is in
    // It reported the synchronized update set or reset (1 or 2): it has the mode. 0 or 4 (unknown,
    // permanently off) or no report leave it false.
    bool synchronizedUpdate = false;
    // Pixels of one cell, when it told them (0 otherwise), up to LARGEST_CELL_PIXELS.
    int cellWidth = 0;
    int cellHeight = 0;
    // The largest sixel image the terminal shows whole (xterm clips bigger ones to its
    // maxGraphicSize), up to LARGEST_IMAGE_SIDE; 0 when it did not tell.
    int sixelMaxWidth = 0;
    int sixelMaxHeight = 0;
    bool cursorReported = false;  // the cursor position after the ambiguous character came
    text::AmbiguousWidth ambiguous = text::AmbiguousWidth::Narrow;
    // The terminal's name and version as it told them ("kitty(0.26.5)", "tmux 3.3a"); empty when it
    // did not. Printable ASCII only, and shorter than the longest answer.
    std::string terminalVersion;
    std::string keys;        // bytes that were no answer: keys the player typed meanwhile

    // Cursor position reports asked for that may still come, after the questions are over: the
    // cursor is asked in the first round, which the first device attributes close.
    int cursorReportsDue(const TerminalQuestions& asked) const {
        return asked.ambiguousWidth && !cursorReported && fences == 0 ? 1 : 0;
    }
    // Rounds of questions whose answers may still come: the one whose fence did not come in time
    // (a second round is asked only once the first is fenced).
    int roundsDue(const TerminalQuestions& asked) const { return asked.any() && !fenced ? 1 : 0; }
    // Both, as the key decoder is to expect them.
    keys::AnswersDue stillDue(const TerminalQuestions& asked) const {
        return {cursorReportsDue(asked), roundsDue(asked)};
    }
};

// The bytes that ask the first round, in the order they are answered: the kitty graphics query,
// the cell size, an ambiguous character written at the line's start followed by the cursor
// position question, the terminal's version, then the device attributes. What a terminal may
// print of them (the character; the kitty query, on terminals that show unknown strings) is
// erased at the end. Every terminal reads these or ignores them whole.
std::string questionBytes(const TerminalQuestions& questions, text::TerminalEncoding encoding);

// The second round: what the first round's device attributes say the terminal can answer. The
// sixel geometry question "CSI ? 2 ; 1 S" is, to a terminal without sixels, SU: it scrolls two
// lines away (st keeps no scrollback); DECRQM "CSI ? 2026 $ p" a VT102 may not parse, and print
// its "p".
struct FollowUpQuestions {
    bool sixelGeometry = false;       // where the attributes list sixel and the cell size is asked
    bool synchronizedUpdate = false;  // where they claim a VT220 or later and the mode is asked

    bool any() const { return sixelGeometry || synchronizedUpdate; }
    friend bool operator==(const FollowUpQuestions&, const FollowUpQuestions&) = default;
};

FollowUpQuestions followUpQuestions(const TerminalQuestions& asked, const TerminalAnswers& firstRound);

// Its bytes, fenced by the device attributes again; the line is cleared of anything a terminal
// printed of the mode question. Empty when nothing follows up.
std::string followUpBytes(const FollowUpQuestions& questions);

// How wide the terminal drew the ambiguous character, from the cursor's 1-based column after it
// was written at the line's start: column 3 is two cells; anything else is taken for one.
text::AmbiguousWidth ambiguousWidthAt(int column);

// Sorts the bytes the terminal sends after the questions into answers and typed keys. An answer
// whose numbers are out of range (an overflow, a cell no terminal has) is taken and ignored, as if
// the terminal had not told; a sixel geometry beyond the largest image is held to it.
class TerminalAnswerParser {
public:
    // The longest answer awaited is a device attributes list of some forty bytes: a would-be
    // answer grown past this is none, and holding more would let a terminal that pours junk
    // grow the memory held.
    static constexpr std::size_t LONGEST_ANSWER = 256;
    // What a player may have typed while the questions were out; more is junk, and dropped.
    static constexpr std::size_t MOST_KEYS = 4096;

    // A cursor position report is taken for an answer only when it was asked for: otherwise
    // "ESC [ 1 ; 2 R" is Shift+F3.
    explicit TerminalAnswerParser(TerminalQuestions asked = {true, true, true}) : asked_(asked) {}

    void feed(std::string_view bytes);
    // Another round of questions went out, fenced by the device attributes again: fenced() waits
    // for them.
    void expectAnotherFence();
    // Time is up: a sequence cut short was typed, not answered.
    void finish();
    bool fenced() const { return answers_.fenced; }
    const TerminalAnswers& answers() const { return answers_; }

    // Bytes held for an answer still on its way: never more than the longest answer and a slice.
    std::size_t pendingSize() const { return pending_.size(); }

private:
    void sortPending();
    // Takes one answer at the front of text; the bytes it used, 0 when text holds only the start
    // of one, npos when the front is no answer. The first `checked` bytes were looked through
    // before, when they were all there was of it.
    std::size_t takeAnswer(std::string_view text, std::size_t checked);
    bool takeKittyAnswer(std::string_view body);
    std::size_t takeDeviceControlAnswer(std::string_view text, std::size_t checked);
    void takeTerminalVersion(std::string_view name);
    bool takeCsiAnswer(std::string_view body);
    void takeCellSize(const std::optional<std::vector<int>>& values);
    void takeSixelGeometry(const std::optional<std::vector<int>>& values);
    void takeDeviceAttributes(const std::optional<std::vector<int>>& attributes);
    void takeModeReport(const std::optional<std::vector<int>>& values);
    // Bytes that were no answer, up to what a player may have typed meanwhile.
    void keepKeys(std::string_view keys);

    TerminalQuestions asked_;
    std::string pending_;
    std::size_t checked_ = 0;  // how much of the answer pending_ starts with was looked through
    TerminalAnswers answers_;
    int fencesAwaited_ = 1;
};

}  // namespace tsubahaki::terminal
