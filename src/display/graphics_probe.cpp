#include "display/graphics_probe.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <vector>

namespace tsubahaki::display {
namespace {

constexpr std::string_view QUERY_ID = "31";
constexpr char ESC = '\x1b';
constexpr std::size_t NOT_AN_ANSWER = std::string_view::npos;

std::vector<int> numbers(std::string_view text) {
    std::vector<int> out;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(';'), text.size());
        int value = 0;
        std::from_chars(text.data(), text.data() + end, value);
        out.push_back(value);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return out;
}

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The answers are in the order asked; the device attributes come last and fence the others.
constexpr std::string_view DEVICE_ATTRIBUTES_QUESTION = "\x1b[c";
constexpr std::string_view CELL_SIZE_QUESTION = "\x1b[16t";
// XTSMGRAPHICS, read the sixel geometry: answered "ESC [ ? 2 ; 0 ; width ; height S".
constexpr std::string_view SIXEL_GEOMETRY_QUESTION = "\x1b[?2;1S";
constexpr int SIXEL_GEOMETRY_ITEM = 2;
constexpr std::string_view CURSOR_POSITION_QUESTION = "\x1b[6n";
// Back to the line's start, and the line cleared of anything the questions printed.
constexpr std::string_view LINE_START = "\r";
constexpr std::string_view ERASE_LINE = "\r\x1b[K";
// The character measured is the one the cell display draws most: the upper half block in UTF-8.
// Code page 932 has no half blocks (the cell display draws spaces there); its ambiguous
// characters are the ones its texts use, such as the ellipsis.
constexpr std::string_view AMBIGUOUS_UTF8 = "\xe2\x96\x80";   // U+2580 UPPER HALF BLOCK
constexpr std::string_view AMBIGUOUS_CP932 = "\x81\x63";       // U+2026 HORIZONTAL ELLIPSIS
constexpr int COLUMN_AFTER_WIDE_CHARACTER = 3;

std::string kittyQuery() { return "\x1b_Gi=" + std::string(QUERY_ID) + ",s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"; }

std::string ambiguousWidthQuestion(console::TerminalEncoding encoding) {
    const std::string_view character = encoding == console::TerminalEncoding::Cp932 ? AMBIGUOUS_CP932 : AMBIGUOUS_UTF8;
    return std::string(LINE_START) + std::string(character) + std::string(CURSOR_POSITION_QUESTION);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

std::string questionBytes(const TerminalQuestions& questions, console::TerminalEncoding encoding) {
    if (!questions.any()) return {};
    std::string bytes;
    if (questions.kittyGraphics) bytes += kittyQuery();
    if (questions.cellSize) bytes += std::string(CELL_SIZE_QUESTION) + std::string(SIXEL_GEOMETRY_QUESTION);
    if (questions.ambiguousWidth) bytes += ambiguousWidthQuestion(encoding);
    bytes += DEVICE_ATTRIBUTES_QUESTION;
    if (questions.kittyGraphics || questions.ambiguousWidth) bytes += ERASE_LINE;
    return bytes;
}

AmbiguousWidth ambiguousWidthAt(int column) {
    return column == COLUMN_AFTER_WIDE_CHARACTER ? AmbiguousWidth::Wide : AmbiguousWidth::Narrow;
}

void TerminalAnswerParser::feed(std::string_view bytes) {
    pending_ += bytes;
    while (!pending_.empty()) {
        if (pending_.front() != ESC) {
            answers_.keys += pending_.front();
            pending_.erase(0, 1);
            continue;
        }
        const std::size_t used = takeAnswer();
        if (used == 0) return;  // the rest of it is still on its way
        if (used == NOT_AN_ANSWER) {
            answers_.keys += pending_.front();
            pending_.erase(0, 1);
            continue;
        }
        pending_.erase(0, used);
    }
}

void TerminalAnswerParser::finish() {
    answers_.keys += pending_;
    pending_.clear();
}

std::size_t TerminalAnswerParser::takeAnswer() {
    if (pending_.size() < 2) return 0;
    const std::string_view text = pending_;
    if (text[1] == '_') {
        // APC ... ST: the kitty answer.
        const std::size_t end = text.find("\x1b\\", 2);
        if (end == std::string_view::npos) return 0;
        return takeKittyAnswer(text.substr(2, end - 2)) ? end + 2 : NOT_AN_ANSWER;
    }
    if (text[1] != '[' || text.size() < 3 || (text[2] != '?' && (text[2] < '0' || text[2] > '9'))) {
        return text[1] == '[' && text.size() < 3 ? 0 : NOT_AN_ANSWER;
    }
    // CSI: parameters, then a final byte.
    std::size_t end = 2;
    while (end < text.size() && (text[end] == '?' || text[end] == ';' || (text[end] >= '0' && text[end] <= '9'))) ++end;
    if (end == text.size()) return 0;
    return takeCsiAnswer(text.substr(2, end - 1)) ? end + 1 : NOT_AN_ANSWER;
}

bool TerminalAnswerParser::takeKittyAnswer(std::string_view body) {
    if (!body.starts_with("Gi=" + std::string(QUERY_ID) + ";")) return false;
    answers_.kitty = body.substr(4 + QUERY_ID.size()) == "OK";
    return true;
}

bool TerminalAnswerParser::takeCsiAnswer(std::string_view body) {
    const char final = body.back();
    body.remove_suffix(1);
    if (final == 'c' && body.starts_with('?')) {
        for (const int attribute : numbers(body.substr(1))) answers_.sixel |= attribute == 4;
        answers_.fenced = true;
        return true;
    }
    if (final == 'S' && body.starts_with('?')) return takeSixelGeometry(numbers(body.substr(1)));
    if (body.starts_with('?')) return false;  // private reports (DECXCPR's "? row ; column ; page R")
    const std::vector<int> values = numbers(body);
    if (final == 't' && values.size() == 3 && values[0] == 6) {
        answers_.cellHeight = values[1];
        answers_.cellWidth = values[2];
        return true;
    }
    if (final == 'R' && values.size() == 2 && asked_.ambiguousWidth && !answers_.cursorReported) {
        answers_.cursorReported = true;
        answers_.ambiguous = ambiguousWidthAt(values[1]);
        return true;
    }
    return false;
}

// Any graphics attribute answer is an answer; only the sixel geometry, when it succeeded, is kept.
bool TerminalAnswerParser::takeSixelGeometry(const std::vector<int>& values) {
    if (values.size() == 4 && values[0] == SIXEL_GEOMETRY_ITEM && values[1] == 0 && values[2] > 0 && values[3] > 0) {
        answers_.sixelMaxWidth = values[2];
        answers_.sixelMaxHeight = values[3];
    }
    return true;
}

TerminalAnswers probeTerminal(int fd, const TerminalQuestions& questions, console::TerminalEncoding encoding,
                              std::chrono::milliseconds limit) {
    TerminalAnswerParser parser(questions);
    if (!questions.any() || !writeAll(fd, questionBytes(questions, encoding))) return parser.answers();
    const std::int64_t end = nowMs() + limit.count();
    char buffer[256];
    while (!parser.fenced()) {
        const std::int64_t left = end - nowMs();
        if (left <= 0) break;
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) break;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        parser.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    parser.finish();
    return parser.answers();
}

}  // namespace tsubahaki::display
