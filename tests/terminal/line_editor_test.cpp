#include "terminal/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tsubahaki::terminal {
namespace {

constexpr text::TerminalEncoding UTF8 = text::TerminalEncoding::Utf8;
constexpr text::TerminalEncoding CP932 = text::TerminalEncoding::Cp932;

// More than any line of these tests holds.
constexpr std::size_t ROOMY = 256;

const std::string ENTER_ECHO = "\r\n";
const std::string CP932_A = "\x82\xa0";  // あ
const std::string CP932_HALF_KANA = "\xb1";  // ｱ

// What erasing a character of this many columns looks like on the terminal.
std::string erased(int columns) {
    const auto n = static_cast<std::size_t>(columns);
    return std::string(n, '\b') + std::string(n, ' ') + std::string(n, '\b');
}

// Echo of typing these single-column characters, then Backspace over the last.
std::string erasedAfter(const std::string& typed) { return typed + erased(1); }

struct EditCase {
    const char* what;
    text::TerminalEncoding encoding;
    std::vector<std::string> chunks;  // fed one after another, as reads deliver them
    std::string echo;                 // all chunks' echo together
    std::vector<std::string> lines;
    bool ended = false;
};

// What the editor gave for all of the case's chunks together; ended as the last chunk left it.
LineEdit editAll(const EditCase& c) {
    LineEditor editor(c.encoding, ROOMY);
    LineEdit all;
    for (const std::string& chunk : c.chunks) {
        LineEdit edit = editor.feed(chunk);
        all.echo += edit.echo;
        all.lines.insert(all.lines.end(), edit.lines.begin(), edit.lines.end());
        all.ended = edit.ended;
    }
    return all;
}

TEST(LineEditorTest, EditsEchoesAndFinishesLines) {
    const EditCase cases[] = {
        {"typing", UTF8, {"abc"}, "abc", {}},
        {"Enter as CR", UTF8, {"ab\r"}, "ab" + ENTER_ECHO, {"ab"}},
        {"Enter as LF", UTF8, {"ab\n"}, "ab" + ENTER_ECHO, {"ab"}},
        {"an empty line", UTF8, {"\r"}, ENTER_ECHO, {""}},
        {"two lines in one read", UTF8, {"a\rb\r"}, "a" + ENTER_ECHO + "b" + ENTER_ECHO, {"a", "b"}},
        {"Backspace as DEL over a narrow character", UTF8, {"ab\x7f\r"}, "ab" + erased(1) + ENTER_ECHO, {"a"}},
        {"Backspace as BS", UTF8, {"ab\b\r"}, "ab" + erased(1) + ENTER_ECHO, {"a"}},
        {"Backspace over a double-width character", UTF8, {"aあ\x7f\r"}, "aあ" + erased(2) + ENTER_ECHO, {"a"}},
        {"Backspace over a wide pictograph", UTF8, {"\xF0\x9F\x98\x80\x7f"}, "\xF0\x9F\x98\x80" + erased(2), {}},
        {"Backspace over a half-width kana", UTF8, {"ｱ\x7f"}, "ｱ" + erased(1), {}},
        {"Backspace over a combining mark", UTF8, {"e\xCC\x81\x7f\r"}, "e\xCC\x81" + erased(0) + ENTER_ECHO, {"e"}},
        {"Backspace on an empty line", UTF8, {"\x7f\x7f"}, "", {}},
        {"Ctrl+U", UTF8, {"aあb\x15\r"}, "aあb" + erased(1) + erased(2) + erased(1) + ENTER_ECHO, {""}},
        {"Ctrl+U, then typing", UTF8, {"ab\x15" "cd\r"}, "ab" + erased(1) + erased(1) + "cd" + ENTER_ECHO, {"cd"}},
        {"Ctrl+W", UTF8, {"ab cd \x17\r"}, "ab cd " + erased(1) + erased(1) + erased(1) + ENTER_ECHO, {"ab "}},
        {"a character split over reads", UTF8, {"\xE3\x81", "\x82\r"}, "あ" + ENTER_ECHO, {"あ"}},
        {"a tab types a space", UTF8, {"a\tb\r"}, "a b" + ENTER_ECHO, {"a b"}},
        {"other control bytes", UTF8, {"a\x07\x01\x1a" "b\r"}, "ab" + ENTER_ECHO, {"ab"}},
        {"arrow and function keys", UTF8, {"a\x1b[A\x1b[1;5C\x1bOPb\x1b[15~\r"}, "ab" + ENTER_ECHO, {"ab"}},
        {"an escape sequence split over reads", UTF8, {"a\x1b", "[", "D", "b\r"}, "ab" + ENTER_ECHO, {"ab"}},
        {"Alt+x types x", UTF8, {"\x1bx\r"}, "x" + ENTER_ECHO, {"x"}},
        {"bytes that form no character", UTF8, {"a\xFF\x80" "b\r"}, "ab" + ENTER_ECHO, {"ab"}},
        {"a sequence broken by a byte of its own", UTF8, {"\xE3" "a\r"}, "a" + ENTER_ECHO, {"a"}},
        {"a C1 control", UTF8, {"a\xC2\x9B" "b"}, "ab", {}},
        {"Ctrl+D on an empty line ends input", UTF8, {"\x04"}, "", {}, true},
        {"Ctrl+D after a line ends input", UTF8, {"ab\r\x04" "cd"}, "ab" + ENTER_ECHO, {"ab"}, true},
        {"Ctrl+D with text typed", UTF8, {"ab\x04\r"}, "ab" + ENTER_ECHO, {"ab"}},
        {"code page 932 typing", CP932, {CP932_A + "a\r"}, CP932_A + "a" + ENTER_ECHO, {CP932_A + "a"}},
        {"code page 932 Backspace over a double-byte character", CP932, {"a" + CP932_A + "\x7f\r"},
         "a" + CP932_A + erased(2) + ENTER_ECHO, {"a"}},
        {"code page 932 Backspace over a half-width kana", CP932, {CP932_HALF_KANA + "\x7f"},
         CP932_HALF_KANA + erased(1), {}},
        {"code page 932 character split over reads", CP932, {"\x82", "\xa0\r"}, CP932_A + ENTER_ECHO, {CP932_A}},
        {"code page 932 lead byte without a trail", CP932, {"\x82" "\x1b[Ab\r"}, "b" + ENTER_ECHO, {"b"}},
        {"code page 932 Ctrl+U", CP932, {CP932_A + "x\x15"}, CP932_A + "x" + erased(1) + erased(2), {}},
    };
    for (const EditCase& c : cases) {
        const LineEdit all = editAll(c);
        EXPECT_EQ(all.echo, c.echo) << c.what;
        EXPECT_EQ(all.lines, c.lines) << c.what;
        EXPECT_EQ(all.ended, c.ended) << c.what;
    }
}

// What a terminal sends on its own while the name is typed: answers to its questions, mouse
// reports, keys that type nothing.
struct TerminalControl {
    const char* what;
    std::string bytes;
};

const TerminalControl TERMINAL_CONTROLS[] = {
    {"kitty graphics answer (APC)", "\x1b_Gi=31;OK\x1b\\"},
    {"version answer (DCS)", "\x1bP>|XTerm(379)\x1b\\"},
    {"a long DCS", "\x1bP" + std::string(300, 'x') + "\x1b\\"},
    {"colour answer (OSC ended by BEL)", "\x1b]11;rgb:0000/0000/0000\x07"},
    {"title (OSC ended by ST, UTF-8 inside)", "\x1b]2;つば\x1b\\"},
    {"privacy message (PM)", "\x1b^note\x1b\\"},
    {"X10 mouse click", "\x1b[M !!"},
    {"X10 mouse click past column 95", "\x1b[M \xff\xff"},
    {"SGR mouse press", "\x1b[<0;10;10M"},
    {"SGR mouse release", "\x1b[<0;10;10m"},
    {"late cursor report", "\x1b[1;2R"},
    {"mode report", "\x1b[?2026;2$y"},
    {"device attributes", "\x1b[?62;4c"},
    {"a terminator whose string was lost", "\x1b\\"},
    {"linux console F1", "\x1b[[A"},
    {"rxvt Shift+Insert", "\x1b[2$"},
};

// The control before, between and after the letters, in one read, split over two reads at every
// byte, and a byte a read: the line is the letters alone.
TEST(LineEditorTest, TerminalControlsNeverBecomePartOfTheLine) {
    for (const TerminalControl& control : TERMINAL_CONTROLS) {
        const std::string typed = control.bytes + "b" + control.bytes + "ob" + control.bytes + "\r";
        std::vector<std::vector<std::string>> deliveries = {{typed}, {}};
        for (const char byte : typed) deliveries.back().emplace_back(1, byte);
        for (std::size_t split = 1; split < typed.size(); ++split) {
            deliveries.push_back({typed.substr(0, split), typed.substr(split)});
        }
        for (const std::vector<std::string>& reads : deliveries) {
            LineEditor editor(UTF8, ROOMY);
            std::string echo;
            std::vector<std::string> lines;
            for (const std::string& read : reads) {
                LineEdit edit = editor.feed(read);
                echo += edit.echo;
                lines.insert(lines.end(), edit.lines.begin(), edit.lines.end());
            }
            ASSERT_EQ(lines, std::vector<std::string>{"bob"}) << control.what << " in " << reads.size() << " reads";
            ASSERT_EQ(echo, "bob" + ENTER_ECHO) << control.what << " in " << reads.size() << " reads";
        }
    }
}

// A control byte typed inside an unfinished control is a key of its own, so the player is never
// stuck in one.
TEST(LineEditorTest, ATypedControlByteCutsAnUnfinishedControlShort) {
    const EditCase cases[] = {
        {"Enter inside a string control", UTF8, {"\x1b_Gi=31", "\r"}, ENTER_ECHO, {""}},
        {"Ctrl+U inside a string control", UTF8, {"a\x1bPabc\x15" "b\r"}, erasedAfter("a") + "b" + ENTER_ECHO, {"b"}},
        {"an arrow after a string's ESC", UTF8, {"a\x1b]0;x\x1b[Db\r"}, "ab" + ENTER_ECHO, {"ab"}},
        {"Enter inside a mouse report", UTF8, {"a\x1b[M !\r"}, "a" + ENTER_ECHO, {"a"}},
        {"code page 932: Enter inside a string control", CP932, {"\x1bP" + CP932_A + "\r"}, ENTER_ECHO, {""}},
    };
    for (const EditCase& c : cases) {
        const LineEdit all = editAll(c);
        EXPECT_EQ(all.echo, c.echo) << c.what;
        EXPECT_EQ(all.lines, c.lines) << c.what;
    }
}

TEST(LineEditorTest, ARedrawShowsThePromptAndWhatWasTypedOnAClearedLine) {
    const std::string clearLine = "\r\x1b[K";
    LineEditor editor(UTF8, ROOMY);
    editor.feed("つばx\x7f");
    EXPECT_EQ(editor.redraw("名前："), clearLine + "名前：つば");
    editor.feed("\xE5\x90");  // half of 吐: not shown until it is whole
    EXPECT_EQ(editor.redraw("名前："), clearLine + "名前：つば");
    editor.feed("\x90");
    EXPECT_EQ(editor.redraw("名前："), clearLine + "名前：つば吐");
    editor.feed("\r");
    EXPECT_EQ(editor.redraw("名前："), clearLine + "名前：") << "a finished line is no longer being typed";
    editor.feed("ab");
    editor.clear();
    EXPECT_EQ(editor.redraw("P"), clearLine + "P");
}

TEST(LineEditorTest, ClearForgetsAnUnfinishedCharacterAndTheEndOfInput) {
    LineEditor editor(UTF8, ROOMY);
    editor.feed("\xE3\x81");
    editor.clear();
    EXPECT_EQ(editor.feed("\x82" "a\r"), (LineEdit{"a\r\n", {"a"}, false}));
    EXPECT_TRUE(editor.feed("\x04").ended);
    editor.clear();
    EXPECT_EQ(editor.feed("b\r"), (LineEdit{"b\r\n", {"b"}, false}));
}

struct CapCase {
    const char* what;
    text::TerminalEncoding encoding;
    std::string typed;
    std::string echo;
    std::vector<std::string> lines;
};

TEST(LineEditorTest, ALineTakesNothingPastItsCapAndEchoesOnlyWhatItKeeps) {
    const CapCase cases[] = {
        {"the bytes past the cap", UTF8, "abcdefgh\r", "abcd" + ENTER_ECHO, {"abcd"}},
        {"a character that would straddle the cap", UTF8, "abcあ\r", "abc" + ENTER_ECHO, {"abc"}},
        {"room again after Backspace", UTF8, "abcde\x7f" "f\r", "abcd" + erased(1) + "f" + ENTER_ECHO, {"abcf"}},
        {"a tab past the cap", UTF8, "abcd\t\r", "abcd" + ENTER_ECHO, {"abcd"}},
        {"a new line starts empty", UTF8, "abcdef\rgh\r", "abcd" + ENTER_ECHO + "gh" + ENTER_ECHO, {"abcd", "gh"}},
        {"code page 932 double-byte characters", CP932, CP932_A + CP932_A + CP932_A + "\r",
         CP932_A + CP932_A + ENTER_ECHO, {CP932_A + CP932_A}},
    };
    for (const CapCase& c : cases) {
        LineEditor editor(c.encoding, 4);
        const LineEdit edit = editor.feed(c.typed);
        EXPECT_EQ(edit.echo, c.echo) << c.what;
        EXPECT_EQ(edit.lines, c.lines) << c.what;
    }
}

TEST(LineEditorTest, AnEndlessPasteKeepsOneCapOfIt) {
    LineEditor editor(UTF8, ROOMY);
    const std::string chunk(4096, 'x');
    std::size_t echoed = 0;
    for (int i = 0; i < 256; ++i) echoed += editor.feed(chunk).echo.size();  // a megabyte without Enter
    EXPECT_EQ(echoed, ROOMY);
    EXPECT_EQ(editor.redraw(""), "\r\x1b[K" + std::string(ROOMY, 'x'));
    EXPECT_EQ(editor.feed("\r").lines, std::vector<std::string>{std::string(ROOMY, 'x')});
}

}  // namespace
}  // namespace tsubahaki::terminal
