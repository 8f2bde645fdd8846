#include "terminal/line_editor.h"

#include "terminal/control_sequences.h"
#include "text/cp932.h"
#include "text/terminal_columns.h"
#include "text/utf8.h"

namespace tsubahaki::terminal {
namespace {

constexpr unsigned char END_OF_INPUT = 0x04;  // Ctrl+D
constexpr unsigned char BACKSPACE = 0x08;
constexpr unsigned char TAB = 0x09;
constexpr unsigned char LINE_FEED = 0x0A;
constexpr unsigned char CARRIAGE_RETURN = 0x0D;
constexpr unsigned char KILL_LINE = 0x15;  // Ctrl+U
constexpr unsigned char KILL_WORD = 0x17;  // Ctrl+W
constexpr unsigned char ESCAPE = 0x1B;
constexpr unsigned char DELETE = 0x7F;

// The cursor to the next line's start, whatever the terminal's output processing.
constexpr std::string_view NEW_LINE = "\r\n";

// Takes a character off the screen: back over its columns, blanks over them, back again.
std::string erasure(int columns) {
    const auto n = static_cast<std::size_t>(columns);
    return std::string(n, '\b') + std::string(n, ' ') + std::string(n, '\b');
}

bool isControl(unsigned char byte) { return byte < 0x20 || byte == DELETE; }

}  // namespace

LineEdit LineEditor::feed(std::string_view bytes) {
    LineEdit edit;
    for (const char byte : bytes) {
        if (ended_) break;
        take(static_cast<unsigned char>(byte), edit);
    }
    edit.ended = ended_;
    return edit;
}

std::string LineEditor::redraw(std::string_view prompt) const {
    std::string shown(CLEAR_LINE);
    shown.append(prompt);
    shown.append(line_);
    return shown;
}

void LineEditor::clear() {
    line_.clear();
    bytes_.clear();
    columns_.clear();
    partial_.clear();
    control_.reset();
    ended_ = false;
}

void LineEditor::take(unsigned char byte, LineEdit& edit) {
    if (control_ && continueControl(byte)) return;
    if (!partial_.empty() || byte >= 0x80) {
        if (encoding_ == text::TerminalEncoding::Utf8) takeUtf8Byte(byte, edit);
        else takeCp932Byte(byte, edit);
    } else if (isControl(byte)) {
        takeControl(byte, edit);
    } else {
        add(std::string_view(reinterpret_cast<const char*>(&byte), 1), 1, edit);
    }
}

// True when the byte belongs to the control under way; a byte that cannot continue it ends the
// control and is taken on its own (so Alt+x types x, and a lone Esc does nothing). An ESC that
// ended a string control without being its terminator's starts a control of its own.
bool LineEditor::continueControl(unsigned char byte) {
    switch (control_->take(byte)) {
        case text::ControlRecogniser::Step::Inside: return true;
        case text::ControlRecogniser::Step::Ended: break;
        case text::ControlRecogniser::Step::Outside: control_.reset(); return false;
        case text::ControlRecogniser::Step::OutsideAfterEscape:
            control_.emplace();
            return continueControl(byte);
    }
    control_.reset();
    return true;
}

void LineEditor::takeControl(unsigned char byte, LineEdit& edit) {
    switch (byte) {
        case CARRIAGE_RETURN:
        case LINE_FEED: finishLine(edit); break;
        case BACKSPACE:
        case DELETE: eraseLast(edit); break;
        case KILL_WORD: eraseWord(edit); break;
        case KILL_LINE:
            while (!bytes_.empty()) eraseLast(edit);
            break;
        case TAB: add(" ", 1, edit); break;
        case ESCAPE: control_.emplace(); break;
        case END_OF_INPUT: ended_ = line_.empty(); break;
        default: break;  // a control byte would act on the terminal: never echoed, never kept
    }
}

void LineEditor::takeUtf8Byte(unsigned char byte, LineEdit& edit) {
    partial_.push_back(static_cast<char>(byte));
    const text::Utf8Sequence sequence = text::decodeUtf8(partial_);
    if (sequence.status == text::Utf8Status::Truncated) return;
    const std::string bytes = std::move(partial_);
    partial_.clear();
    if (sequence.status == text::Utf8Status::Valid) {
        // The C1 controls act on terminals as their escape-sequence forms do.
        if (sequence.codePoint >= 0x80 && sequence.codePoint < 0xA0) return;
        add(bytes, text::terminalColumns(sequence.codePoint), edit);
    } else if (sequence.length < bytes.size()) {
        take(byte, edit);  // the byte that broke the sequence may start a character of its own
    }
}

void LineEditor::takeCp932Byte(unsigned char byte, LineEdit& edit) {
    if (partial_.empty()) {
        if (text::isCp932LeadByte(byte)) partial_.push_back(static_cast<char>(byte));
        else if (text::isCp932HalfWidthKana(byte)) add(std::string(1, static_cast<char>(byte)), 1, edit);
        return;
    }
    const char lead = partial_[0];
    partial_.clear();
    if (text::isCp932TrailByte(byte)) add(std::string{lead, static_cast<char>(byte)}, 2, edit);
    else take(byte, edit);  // a lead byte with no trail is dropped
}

void LineEditor::add(std::string_view character, int columns, LineEdit& edit) {
    if (character.size() > maxLineBytes_ - line_.size()) return;
    line_.append(character);
    bytes_.push_back(static_cast<std::uint8_t>(character.size()));
    columns_.push_back(static_cast<std::uint8_t>(columns));
    edit.echo.append(character);
}

void LineEditor::eraseLast(LineEdit& edit) {
    if (bytes_.empty()) return;
    line_.resize(line_.size() - bytes_.back());
    edit.echo += erasure(columns_.back());
    bytes_.pop_back();
    columns_.pop_back();
}

// The spaces before the cursor, then the word before them.
void LineEditor::eraseWord(LineEdit& edit) {
    while (!line_.empty() && line_.back() == ' ') eraseLast(edit);
    while (!line_.empty() && line_.back() != ' ') eraseLast(edit);
}

void LineEditor::finishLine(LineEdit& edit) {
    edit.echo.append(NEW_LINE);
    edit.lines.push_back(line_);
    line_.clear();
    bytes_.clear();
    columns_.clear();
}

}  // namespace tsubahaki::terminal
