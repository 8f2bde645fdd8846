#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/control_recogniser.h"
#include "text/text_codec.h"

namespace tsubahaki::terminal {

// What some typed bytes did to the line: the bytes that show it on the terminal, and the lines
// that Enter finished, each without its line end.
struct LineEdit {
    std::string echo;
    std::vector<std::string> lines;
    bool ended = false;  // Ctrl+D on an empty line: no more input

    friend bool operator==(const LineEdit&, const LineEdit&) = default;
};

// The editing a terminal's own line mode does, done by the game, so that what was typed
// survives a suspend (the kernel throws the pending line away on Ctrl+Z) and can be shown
// again with its prompt. Bytes in the terminal's encoding go in; whole characters are kept and
// echoed, Backspace (DEL or BS) erases one whole character over as many columns as it takes,
// Ctrl+W the last word, Ctrl+U the line, Enter (CR or LF) finishes it, Ctrl+D on an empty line
// ends input. A tab is typed as a space. Other control bytes, the controls a terminal sends
// (arrows, function keys, mouse reports, answers to questions in string controls, as the key
// decoder knows them) and bytes that form no character are dropped, so nothing typed can act on
// the terminal and no answer becomes part of the line.
// A line holds at most maxLineBytes bytes: a character that would not fit is dropped and not
// echoed, so what shows is what is kept, and a line typed or pasted without end costs no memory.
class LineEditor {
public:
    LineEditor(text::TerminalEncoding encoding, std::size_t maxLineBytes)
        : encoding_(encoding), maxLineBytes_(maxLineBytes) {}

    LineEdit feed(std::string_view bytes);
    // What shows the line again on a terminal that lost it: the current line cleared, then the
    // prompt (in the terminal's encoding) and the text typed so far.
    std::string redraw(std::string_view prompt) const;
    // Forgets the line and any unfinished character or control.
    void clear();

private:
    void take(unsigned char byte, LineEdit& edit);
    bool continueControl(unsigned char byte);
    void takeControl(unsigned char byte, LineEdit& edit);
    void takeUtf8Byte(unsigned char byte, LineEdit& edit);
    void takeCp932Byte(unsigned char byte, LineEdit& edit);
    void add(std::string_view character, int columns, LineEdit& edit);
    void eraseLast(LineEdit& edit);
    void eraseWord(LineEdit& edit);
    void finishLine(LineEdit& edit);

    text::TerminalEncoding encoding_;
    std::size_t maxLineBytes_;
    std::string line_;                  // whole characters typed
    std::vector<std::uint8_t> bytes_;   // the byte count of each character in line_
    std::vector<std::uint8_t> columns_; // the columns each takes on the terminal
    std::string partial_;               // the start of a character still coming
    std::optional<text::ControlRecogniser> control_;  // inside a control since its ESC
    bool ended_ = false;
};

}  // namespace tsubahaki::terminal
