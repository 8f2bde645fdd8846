#include "terminal/terminal_questions.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>
#include <vector>

#include "terminal/control_sequences.h"

namespace tsubahaki::terminal {
namespace {

constexpr std::string_view QUERY_ID = "31";
constexpr std::size_t NOT_AN_ANSWER = std::string_view::npos;

// No number in an answer is larger than this: a pixel count, a cursor position, an attribute.
// Larger is no answer a terminal means, and no later arithmetic on it may overflow.
constexpr int LARGEST_NUMBER = 1'000'000;

// The numbers of a parameter list ("62;4;" is 62, 4, 0); empty when a parameter is no number
// or is larger than any an answer holds.
std::optional<std::vector<int>> numbers(std::string_view text) {
    std::vector<int> out;
    for (;;) {
        const std::size_t end = std::min(text.find(';'), text.size());
        int value = 0;
        if (end > 0) {
            const auto [stop, error] = std::from_chars(text.data(), text.data() + end, value);
            if (error != std::errc{} || stop != text.data() + end || value > LARGEST_NUMBER) return std::nullopt;
        }
        out.push_back(value);
        if (end == text.size()) return out;
        text.remove_prefix(end + 1);
    }
}

std::size_t parameterCount(std::string_view text) {
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), ';'));
}

// The answers are in the order asked; the device attributes come last and fence the others.
// XTSMGRAPHICS, read the sixel geometry: answered "ESC [ ? 2 ; 0 ; width ; height S".
constexpr int SIXEL_GEOMETRY_ITEM = 2;
// DECRPM, the mode's report: "ESC [ ? mode ; state $ y", state 1 set, 2 reset (both: the terminal
// has it), 0 unknown, 3 permanently set, 4 permanently reset.
constexpr int MODE_SET = 1;
constexpr int MODE_RESET = 2;
// The first device attribute of a VT220, the first class that reads DECRQM; VT320 and on are more.
// What terminals here said of mode 2026: kitty 0.26.5 ("?62;c") 2; xterm 379 ("?64;...") and
// mlterm 3.9.0 ("?63;...") 0; VTE 0.70 ("?65;1;9c") 4; Konsole 22.12 ("?62;1;4c") and zutty 0.14
// ("?64;...") nothing, their device attributes ending the wait. urxvt 9.30 reads DECRQM (0) though
// it claims a VT100 ("?1;2c"); st 0.9 and alacritty 0.11 ("?6c") do not answer it.
constexpr int VT220_CLASS = 62;
constexpr int SIXEL_ATTRIBUTE = 4;
// Back to the line's start, and the line cleared of anything the questions printed.
constexpr std::string_view LINE_START = "\r";
// The character measured is the one the cell display draws most: the upper half block in UTF-8.
// Code page 932 has no half blocks (the cell display draws spaces there); its ambiguous
// characters are the ones its texts use, such as the ellipsis.
constexpr std::string_view AMBIGUOUS_UTF8 = "\xe2\x96\x80";   // U+2580 UPPER HALF BLOCK
constexpr std::string_view AMBIGUOUS_CP932 = "\x81\x63";       // U+2026 HORIZONTAL ELLIPSIS
constexpr int COLUMN_AFTER_WIDE_CHARACTER = 3;

std::string kittyQuery() {
    return std::string(KITTY_GRAPHICS_START) + "i=" + std::string(QUERY_ID) + ",s=1,v=1,a=q,t=d,f=24;AAAA" +
           std::string(STRING_TERMINATOR);
}

std::string ambiguousWidthQuestion(text::TerminalEncoding encoding) {
    const std::string_view character = encoding == text::TerminalEncoding::Cp932 ? AMBIGUOUS_CP932 : AMBIGUOUS_UTF8;
    return std::string(LINE_START) + std::string(character) + std::string(CURSOR_POSITION_QUESTION);
}

}  // namespace

std::string questionBytes(const TerminalQuestions& questions, text::TerminalEncoding encoding) {
    if (!questions.any()) return {};
    std::string bytes;
    if (questions.kittyGraphics) bytes += kittyQuery();
    if (questions.cellSize) bytes += CELL_SIZE_QUESTION;
    if (questions.ambiguousWidth) bytes += ambiguousWidthQuestion(encoding);
    if (questions.terminalVersion) bytes += TERMINAL_VERSION_QUESTION;
    bytes += DEVICE_ATTRIBUTES_QUESTION;
    if (questions.kittyGraphics || questions.ambiguousWidth) bytes += CLEAR_LINE;
    return bytes;
}

FollowUpQuestions followUpQuestions(const TerminalQuestions& asked, const TerminalAnswers& firstRound) {
    return {asked.cellSize && firstRound.sixel,
            asked.synchronizedUpdate && firstRound.deviceClass >= VT220_CLASS};
}

std::string followUpBytes(const FollowUpQuestions& questions) {
    if (!questions.any()) return {};
    std::string bytes;
    if (questions.sixelGeometry) bytes += SIXEL_GEOMETRY_QUESTION;
    if (questions.synchronizedUpdate) bytes += SYNCHRONIZED_UPDATE_QUESTION;
    bytes += DEVICE_ATTRIBUTES_QUESTION;
    if (questions.synchronizedUpdate) bytes += CLEAR_LINE;
    return bytes;
}

text::AmbiguousWidth ambiguousWidthAt(int column) {
    return column == COLUMN_AFTER_WIDE_CHARACTER ? text::AmbiguousWidth::Wide : text::AmbiguousWidth::Narrow;
}

// In slices no longer than an answer, so that what is held between two feeds stays small
// however much comes at once.
void TerminalAnswerParser::feed(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t slice = std::min(bytes.size(), LONGEST_ANSWER);
        pending_.append(bytes.substr(0, slice));
        bytes.remove_prefix(slice);
        sortPending();
    }
}

// Goes through what is held with an index: keys up to each ESC, then the answer there, if it is
// one. Only the start of an answer still on its way stays held, with how far it was looked
// through, so no byte is looked at twice; the rest goes in one erase.
void TerminalAnswerParser::sortPending() {
    const std::string_view text = pending_;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t escape = std::min(text.find(ESC, at), text.size());
        keepKeys(text.substr(at, escape - at));
        at = escape;
        if (at == text.size()) break;
        // An answer is looked for within its longest length only, so that whether bytes make
        // one never depends on how much of what follows has come by then.
        const std::string_view window = text.substr(at, LONGEST_ANSWER);
        std::size_t used = takeAnswer(window, std::exchange(checked_, 0));
        if (used == 0 && window.size() < LONGEST_ANSWER) {
            checked_ = window.size();  // the rest of it is still on its way
            break;
        }
        if (used == 0 || used == NOT_AN_ANSWER) {
            // No answer starts here (or none this long): the ESC was typed, and what follows is
            // looked at afresh.
            keepKeys(text.substr(at, 1));
            used = 1;
        }
        at += used;
    }
    pending_.erase(0, at);
}

void TerminalAnswerParser::keepKeys(std::string_view keys) {
    answers_.keys.append(keys.substr(0, MOST_KEYS - std::min(MOST_KEYS, answers_.keys.size())));
}

void TerminalAnswerParser::expectAnotherFence() {
    ++fencesAwaited_;
    answers_.fenced = answers_.fences >= fencesAwaited_;
}

void TerminalAnswerParser::finish() {
    keepKeys(pending_);
    pending_.clear();
    checked_ = 0;
}

std::size_t TerminalAnswerParser::takeAnswer(std::string_view text, std::size_t checked) {
    if (text.size() < 2) return 0;
    if (text[1] == '_') {
        // APC ... ST: the kitty answer. An ST may have been cut after its ESC.
        const std::size_t end = text.find(STRING_TERMINATOR, std::max<std::size_t>(checked, 3) - 1);
        if (end == std::string_view::npos) return 0;
        return takeKittyAnswer(text.substr(2, end - 2)) ? end + 2 : NOT_AN_ANSWER;
    }
    if (text[1] == 'P') return takeDeviceControlAnswer(text, checked);
    if (text[1] != '[' || text.size() < 3 || (text[2] != '?' && (text[2] < '0' || text[2] > '9'))) {
        return text[1] == '[' && text.size() < 3 ? 0 : NOT_AN_ANSWER;
    }
    // CSI: parameters, then a final byte; a mode report has a '$' before its final byte, which
    // nothing follows but that.
    const auto parameterOrDollar = [](char c) { return c == '?' || c == ';' || c == '$' || (c >= '0' && c <= '9'); };
    std::size_t end = std::max<std::size_t>(checked, 2);
    while (end < text.size() && text[end - 1] != '$' && parameterOrDollar(text[end])) ++end;
    if (end == text.size()) return 0;
    return takeCsiAnswer(text.substr(2, end - 1)) ? end + 1 : NOT_AN_ANSWER;
}

bool TerminalAnswerParser::takeKittyAnswer(std::string_view body) {
    if (!body.starts_with("Gi=" + std::string(QUERY_ID) + ";")) return false;
    answers_.kitty = body.substr(4 + QUERY_ID.size()) == "OK";
    return true;
}

// DCS > | name ST: the terminal's version. Other device control strings are no answer awaited.
std::size_t TerminalAnswerParser::takeDeviceControlAnswer(std::string_view text, std::size_t checked) {
    constexpr std::string_view VERSION_ANSWER_START = "\x1bP>|";
    const std::size_t known = std::min(text.size(), VERSION_ANSWER_START.size());
    if (text.substr(0, known) != VERSION_ANSWER_START.substr(0, known)) return NOT_AN_ANSWER;
    // An ST may have been cut after its ESC, at the end of what was looked through before.
    const std::size_t from = std::max(checked, VERSION_ANSWER_START.size() + 1) - 1;
    const std::size_t end = text.find(STRING_TERMINATOR, from);
    if (end == std::string_view::npos) return 0;
    takeTerminalVersion(text.substr(VERSION_ANSWER_START.size(), end - VERSION_ANSWER_START.size()));
    return end + STRING_TERMINATOR.size();
}

// A name with bytes no terminal's name holds (controls, bytes past ASCII) is taken and ignored:
// it is no key, and it must never be written anywhere.
void TerminalAnswerParser::takeTerminalVersion(std::string_view name) {
    const bool printable = std::all_of(name.begin(), name.end(), [](char c) { return c >= ' ' && c <= '~'; });
    if (printable) answers_.terminalVersion = std::string(name);
}

// An answer whose numbers are out of range is taken (its bytes are no keys) and otherwise ignored,
// as if the terminal had not told: there is no true value to make of it.
bool TerminalAnswerParser::takeCsiAnswer(std::string_view body) {
    const char final = body.back();
    body.remove_suffix(1);
    if (body.ends_with('$')) {
        if (final != 'y' || !body.starts_with('?')) return false;
        takeModeReport(numbers(body.substr(1, body.size() - 2)));
        return true;
    }
    if (final == 'c' && body.starts_with('?')) {
        takeDeviceAttributes(numbers(body.substr(1)));
        return true;
    }
    if (final == 'S' && body.starts_with('?')) {
        takeSixelGeometry(numbers(body.substr(1)));
        return true;
    }
    if (body.starts_with('?')) return false;  // private reports (DECXCPR's "? row ; column ; page R")
    const std::optional<std::vector<int>> values = numbers(body);
    const std::size_t count = parameterCount(body);
    if (final == 't' && count == 3 && body.starts_with("6;")) {
        takeCellSize(values);
        return true;
    }
    if (final == 'R' && count == 2 && asked_.ambiguousWidth && !answers_.cursorReported) {
        answers_.cursorReported = true;
        if (values) answers_.ambiguous = ambiguousWidthAt((*values)[1]);
        return true;
    }
    return false;
}

// The first device attributes tell what the terminal is; each one, the first too, closes a round.
void TerminalAnswerParser::takeDeviceAttributes(const std::optional<std::vector<int>>& attributes) {
    if (answers_.fences == 0 && attributes) {
        answers_.sixel = std::find(attributes->begin(), attributes->end(), SIXEL_ATTRIBUTE) != attributes->end();
        answers_.deviceClass = attributes->front();
    }
    ++answers_.fences;
    answers_.fenced = answers_.fences >= fencesAwaited_;
}

// Any mode's report is an answer; only the synchronized update's is kept.
void TerminalAnswerParser::takeModeReport(const std::optional<std::vector<int>>& values) {
    if (!values || values->size() != 2 || (*values)[0] != SYNCHRONIZED_UPDATE_MODE) return;
    answers_.synchronizedUpdate = (*values)[1] == MODE_SET || (*values)[1] == MODE_RESET;
}

void TerminalAnswerParser::takeCellSize(const std::optional<std::vector<int>>& values) {
    if (!values || !believableCellSide((*values)[1]) || !believableCellSide((*values)[2])) return;
    answers_.cellHeight = (*values)[1];
    answers_.cellWidth = (*values)[2];
}

// Any graphics attribute answer is an answer; only the sixel geometry, when it succeeded, is kept.
void TerminalAnswerParser::takeSixelGeometry(const std::optional<std::vector<int>>& values) {
    if (!values || values->size() != 4 || (*values)[0] != SIXEL_GEOMETRY_ITEM || (*values)[1] != 0) return;
    if ((*values)[2] <= 0 || (*values)[3] <= 0) return;
    // A limit is as true when taken smaller: a larger one is held to the largest image ever sent.
    answers_.sixelMaxWidth = std::min((*values)[2], LARGEST_IMAGE_SIDE);
    answers_.sixelMaxHeight = std::min((*values)[3], LARGEST_IMAGE_SIDE);
}

}  // namespace tsubahaki::terminal
