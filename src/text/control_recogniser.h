#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tsubahaki::text {

// Where a control a terminal sends ends: a key's escape sequence, a mouse report, an answer to a
// question. The key decoder and the line editor both follow controls with it, so the bytes one
// drops as no key the other never takes into a line.
//
// The grammar, from the byte after ESC: "[" a CSI sequence (parameter and intermediate bytes up to
// a final byte; the X10 mouse report "[ M" with three raw bytes; the linux console's "[ [ x";
// rxvt's final "$" after nothing but digits), "O" an SS3 key, P X ] ^ _ a string control (DCS, SOS,
// OSC, PM, APC) up to ST or BEL, and "\" a terminator whose string was cut off. A control byte
// other than ESC inside any of them was typed, not sent with it: it cuts the control short.
class ControlRecogniser {
public:
    enum class Step {
        Inside,    // the byte belongs to the control, which goes on
        Ended,     // the byte was the control's last
        Outside,   // the control ended before this byte, which is taken on its own
        // An ESC inside a string control ended it without being its terminator's: that ESC and
        // this byte are taken on their own.
        OutsideAfterEscape,
    };

    // Starts right after the control's ESC.
    ControlRecogniser() = default;

    Step take(std::uint8_t byte);
    // Inside a string control's text, where it waits for its terminator however long it takes.
    bool inString() const { return state_ == State::String; }
    // Right after an ESC inside a string control: the terminator's first byte, most likely.
    bool atStringEscape() const { return state_ == State::StringEscape; }

private:
    enum class State { Escape, CsiStart, Csi, LinuxConsole, MouseReport, Ss3, String, StringEscape };

    Step afterEscape(std::uint8_t byte);
    Step csiStart(std::uint8_t byte);
    Step csi(std::uint8_t byte);
    Step mouseReport(std::uint8_t byte);
    Step ss3(std::uint8_t byte);
    Step string(std::uint8_t byte);
    Step stringEscape(std::uint8_t byte);
    Step goOn(State next);

    State state_ = State::Escape;
    int rawBytesLeft_ = 0;           // of an X10 mouse report
    bool onlyDigitsSoFar_ = true;    // of a CSI sequence's parameters, for rxvt's "$"
};

// How a control at the start of held (its first byte ESC) stands.
struct ControlExtent {
    enum class End { Unfinished, Complete, CutShort } end;
    // Complete: the control's bytes. CutShort: the bytes dropped before what is taken afresh.
    std::size_t length;
};
ControlExtent controlExtent(std::string_view held);

// The byte after ESC that opens a string control: DCS "P", SOS "X", OSC "]", PM "^" and APC "_".
// Terminals answer questions with them (the kitty graphics answer is an APC); a key sends these
// two bytes only as Alt+P, Alt+] and the like, alone.
constexpr bool isStringControlIntroducer(std::uint8_t byte) {
    return byte == 'P' || byte == 'X' || byte == ']' || byte == '^' || byte == '_';
}
// Whether the byte after ESC opens a control of the grammar above (any other is Alt and a key).
constexpr bool opensControl(std::uint8_t byte) {
    return byte == '[' || byte == 'O' || byte == '\\' || isStringControlIntroducer(byte);
}
// Bytes that may stand inside a CSI sequence; any other byte cuts the sequence short.
constexpr bool isSequenceByte(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; }
// Bytes that end a CSI sequence.
constexpr bool isFinalByte(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

// BEL, which ends a string control as well as the string terminator does.
constexpr std::uint8_t BELL = 0x07;
// The second byte of the string terminator "ESC \".
constexpr std::uint8_t STRING_TERMINATOR_FINAL = '\\';

}  // namespace tsubahaki::text
