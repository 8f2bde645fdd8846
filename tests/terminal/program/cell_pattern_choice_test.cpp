/*
 * Checks which block pattern, half, quadrant or sextant, is chosen for a terminal from its version
 * answer, its environment variables, the text encoding and the width of ambiguous characters. One
 * table, pickCases, pairs such clues with the expected pattern, and small helpers build the clues
 * so that a row shows only what sets it apart. The first test runs the table through
 * chooseCellPattern; the second runs it again through cellPatternFor to show that a pattern asked
 * for wins over every clue. The rows also fix the order in which the clues count, mostly by
 * setting two that disagree.
 */
#include "terminal/program/cell_pattern_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tsubahaki::terminal::program {
namespace {

using display::CellPattern;
using text::AmbiguousWidth;
using text::TerminalEncoding;

// The rows fill this by position, and name is what a failed expectation prints to tell the row.
struct PickCase {
    std::string name;
    CellPatternClues clues;
    CellPattern pattern;
};

// Sets TERM and leaves the other variables as a default TerminalEnvironment has them, so a row
// built on it has one clue alone.
TerminalEnvironment term(std::string value) {
    TerminalEnvironment environment;
    environment.term = std::move(value);
    return environment;
}

// The variable is passed as a pointer to a member, so one helper serves every optional string of
// the environment. TERM stays at xterm-256color, which by itself leads to half blocks; any finer
// pattern in such a row therefore comes from the variable given.
TerminalEnvironment xtermWith(std::optional<std::string> TerminalEnvironment::*variable, std::string value) {
    TerminalEnvironment environment = term("xterm-256color");
    environment.*variable = std::move(value);
    return environment;
}

// Defined ahead of IN_TMUX and of the helpers that use it. The table is built inside a function on
// its first call, so both constants are ready by then.
const TerminalEnvironment XTERM = term("xterm-256color");
// TERM still names a plain xterm here, so TMUX is the one sign of the multiplexer.
const TerminalEnvironment IN_TMUX = xtermWith(&TerminalEnvironment::tmux, "/tmp/tmux-1000/default,42,0");

// A version answer in UTF-8 with narrow ambiguous characters. The environment defaults to the
// plain xterm one, which would give half blocks, so quadrants or sextants in such a row come from
// the answer.
CellPatternClues answered(std::string version, TerminalEnvironment environment = XTERM) {
    return {std::move(version), std::move(environment), TerminalEncoding::Utf8, AmbiguousWidth::Narrow};
}

// No version answer, so the pattern has to come from the environment. The width can be set as
// well, for the rows which show that wide ambiguous characters do not make the pattern coarser.
CellPatternClues environmentOnly(TerminalEnvironment environment, AmbiguousWidth ambiguous = AmbiguousWidth::Narrow) {
    return {"", std::move(environment), TerminalEncoding::Utf8, ambiguous};
}

// Built once and shared by both tests that walk it. Rows on each side of a limit fix where it
// lies: VTE 6203 gets quadrants and 6400 sextants, and of the two WezTerm dates 20210502 gets half
// blocks and 20230712 sextants. A VTE_VERSION that is no number still tells of a VTE, but only as
// an old one, hence quadrants. A row added here is also run with each of the three patterns asked
// for.
const std::vector<PickCase>& pickCases() {
    static const std::vector<PickCase> all = {
        // What the terminal answered (XTVERSION), as each answers it.
        {"kitty answers", answered("kitty(0.26.5)"), CellPattern::Sextant},
        {"foot answers", answered("foot(1.13.1)"), CellPattern::Sextant},
        {"WezTerm answers", answered("WezTerm 20230712-072601-f4abf8fd"), CellPattern::Sextant},
        {"a WezTerm older than its sextants", answered("WezTerm 20210502-154244-3f7122cb"), CellPattern::Half},
        {"Konsole answers", answered("Konsole 23.08.1"), CellPattern::Sextant},
        {"VTE 0.76 answers", answered("VTE(7602)"), CellPattern::Sextant},
        {"a VTE before 0.64 answers", answered("VTE(6203)"), CellPattern::Quadrant},
        {"xterm answers", answered("XTerm(379)"), CellPattern::Half},
        {"mlterm answers", answered("mlterm(3.9.3)"), CellPattern::Quadrant},
        {"a name alone", answered("kitty"), CellPattern::Sextant},
        {"a name only starting like kitty", answered("kittycat(1.0)"), CellPattern::Half},
        {"an unknown terminal answers", answered("Nameless 2"), CellPattern::Half},
        {"terminology answers", answered("terminology 1.13.0"), CellPattern::Half},
        {"an unknown answer in urxvt's environment", answered("Nameless 2", term("rxvt-unicode-256color")),
         CellPattern::Half},
        // The answer outweighs the environment a terminal inherits from the one it was started in.
        {"xterm started from GNOME Terminal",
         answered("XTerm(379)", xtermWith(&TerminalEnvironment::vteVersion, "7006")), CellPattern::Half},
        {"xterm started from kitty", answered("XTerm(379)", xtermWith(&TerminalEnvironment::kittyWindowId, "1")),
         CellPattern::Half},
        {"kitty answering with TERM=linux", answered("kitty(0.26.5)", term("linux")), CellPattern::Sextant},
        // The environment, when nothing answered.
        {"TERM=xterm-kitty", environmentOnly(term("xterm-kitty")), CellPattern::Sextant},
        {"KITTY_WINDOW_ID", environmentOnly(xtermWith(&TerminalEnvironment::kittyWindowId, "3")), CellPattern::Sextant},
        {"TERM_PROGRAM=WezTerm", environmentOnly(xtermWith(&TerminalEnvironment::termProgram, "WezTerm")),
         CellPattern::Sextant},
        {"TERM_PROGRAM=vscode", environmentOnly(xtermWith(&TerminalEnvironment::termProgram, "vscode")),
         CellPattern::Half},
        {"TERM=foot", environmentOnly(term("foot")), CellPattern::Sextant},
        {"TERM=foot-extra", environmentOnly(term("foot-extra")), CellPattern::Sextant},
        {"KONSOLE_VERSION", environmentOnly(xtermWith(&TerminalEnvironment::konsoleVersion, "230801")),
         CellPattern::Sextant},
        {"WT_SESSION", environmentOnly(xtermWith(&TerminalEnvironment::wtSession, "5e0b5c3a-1234")),
         CellPattern::Sextant},
        {"VTE 0.70", environmentOnly(xtermWith(&TerminalEnvironment::vteVersion, "7006")), CellPattern::Sextant},
        {"VTE 0.64.0", environmentOnly(xtermWith(&TerminalEnvironment::vteVersion, "6400")), CellPattern::Sextant},
        {"VTE 0.62", environmentOnly(xtermWith(&TerminalEnvironment::vteVersion, "6203")), CellPattern::Quadrant},
        {"VTE_VERSION not a number", environmentOnly(xtermWith(&TerminalEnvironment::vteVersion, "new")),
         CellPattern::Quadrant},
        {"xterm-like TERM alone (QTerminal, zutty)", environmentOnly(XTERM), CellPattern::Half},
        {"st", environmentOnly(term("st-256color")), CellPattern::Half},
        {"alacritty", environmentOnly(term("alacritty")), CellPattern::Quadrant},
        {"mlterm", environmentOnly(term("mlterm")), CellPattern::Quadrant},
        {"alacritty started from kitty", environmentOnly([] {
             // Rows with two clues are built by a lambda called on the spot, as each helper sets
             // only one variable besides or instead of xterm's TERM. Here TERM names alacritty
             // while the window id, inherited from the kitty it was started in, would mean
             // sextants; TERM has to win.
             TerminalEnvironment environment = term("alacritty");
             environment.kittyWindowId = "1";
             return environment;
         }()),
         CellPattern::Quadrant},
        {"st started from GNOME Terminal", environmentOnly([] {
             // The same conflict with a coarser outcome: VTE 7006 alone would give sextants, but
             // TERM names st, which gets half blocks.
             TerminalEnvironment environment = term("st-256color");
             environment.vteVersion = "7006";
             return environment;
         }()),
         CellPattern::Half},
        {"xterm by its environment", environmentOnly(xtermWith(&TerminalEnvironment::xtermVersion, "XTerm(379)")),
         CellPattern::Half},
        {"urxvt started from xterm", environmentOnly([] {
             // XTERM_VERSION is inherited as well and would mean half blocks; the TERM of urxvt
             // outweighs it.
             TerminalEnvironment environment = term("rxvt-unicode-256color");
             environment.xtermVersion = "XTerm(379)";
             return environment;
         }()),
         CellPattern::Quadrant},
        {"VTE started from xterm", environmentOnly([] {
             // TERM is the plain xterm one and decides nothing between the two versions, so this
             // row fixes that VTE_VERSION counts before XTERM_VERSION. Checked the other way
             // round, a VTE started from an xterm would drop to half blocks.
             TerminalEnvironment environment = xtermWith(&TerminalEnvironment::xtermVersion, "XTerm(379)");
             environment.vteVersion = "7006";
             return environment;
         }()),
         CellPattern::Sextant},
        {"urxvt", environmentOnly(term("rxvt-unicode-256color")), CellPattern::Quadrant},
        {"no TERM at all", environmentOnly({}), CellPattern::Half},
        {"the Linux console", environmentOnly(term("linux")), CellPattern::Half},
        // tmux and screen: the outer terminal draws, nothing names it reliably, and it may draw
        // block elements from a font or have no quadrants at all.
        {"tmux answers", answered("tmux 3.3a", term("tmux-256color")), CellPattern::Half},
        {"tmux answers though the environment says nothing", answered("tmux 3.3a"), CellPattern::Half},
        {"TMUX set, kitty outside", environmentOnly([] {
             // Changes a copy of IN_TMUX. The window id would give sextants outside tmux, so the
             // check for a multiplexer has to come before it; the next row asks the same of a
             // version answer.
             TerminalEnvironment environment = IN_TMUX;
             environment.kittyWindowId = "1";
             return environment;
         }()),
         CellPattern::Half},
        {"TMUX set and the outer terminal's answer passed on", answered("kitty(0.26.5)", IN_TMUX),
         CellPattern::Half},
        {"TERM=screen in VTE", environmentOnly([] {
             // TMUX is not set here: the start of TERM alone has to reveal screen, and to outweigh
             // a VTE_VERSION that would give sextants.
             TerminalEnvironment environment = term("screen.xterm-256color");
             environment.vteVersion = "7006";
             return environment;
         }()),
         CellPattern::Half},
        // Ambiguous characters drawn two cells wide: quadrants and sextants are narrow there too.
        {"urxvt with wide ambiguous characters", environmentOnly(term("rxvt-unicode"), AmbiguousWidth::Wide),
         CellPattern::Quadrant},
        {"VTE with wide ambiguous characters",
         environmentOnly(xtermWith(&TerminalEnvironment::vteVersion, "7006"), AmbiguousWidth::Wide),
         CellPattern::Sextant},
        {"TERM=linux with wide ambiguous characters is no Linux console",
         environmentOnly(term("linux"), AmbiguousWidth::Wide), CellPattern::Half},
        {"kitty answering with wide ambiguous characters",
         {"kitty(0.26.5)", XTERM, TerminalEncoding::Utf8, AmbiguousWidth::Wide},
         CellPattern::Sextant},
        // Shift_JIS has none of the block patterns: half blocks, which it draws as spaces.
        {"Shift_JIS in kitty",
         {"kitty(0.26.5)", term("xterm-kitty"), TerminalEncoding::Cp932, AmbiguousWidth::Wide},
         CellPattern::Half},
        {"Shift_JIS in xterm", {"", XTERM, TerminalEncoding::Cp932, AmbiguousWidth::Narrow}, CellPattern::Half},
    };
    return all;
}

TEST(CellPatternChoiceTest, EachTerminalGetsTheFinestPatternItIsKnownToDraw) {
    for (const PickCase& c : pickCases()) {
        const CellPatternChoice choice = chooseCellPattern(c.clues);
        // The names are compared instead of the enum values so that a failure prints a word such
        // as "sextant". This can tell patterns apart only while their names differ, which the last
        // test of this file pins down.
        EXPECT_EQ(display::cellPatternName(choice.pattern), display::cellPatternName(c.pattern)) << c.name;
        // Every choice has to come with a reason, the fallback to half blocks included.
        EXPECT_FALSE(choice.reason.empty()) << c.name;
    }
}

TEST(CellPatternChoiceTest, APatternGivenIsKeptWhateverTheTerminal) {
    for (const CellPattern asked : {CellPattern::Half, CellPattern::Quadrant, CellPattern::Sextant}) {
        // This takes in the rows where the automatic choice would never be this fine: tmux, the
        // Linux console and Shift_JIS.
        for (const PickCase& c : pickCases()) {
            EXPECT_EQ(cellPatternFor(asked, c.clues).pattern, asked) << c.name;
        }
    }
    // With no pattern given the clues decide as in chooseCellPattern. One clue that leads to
    // sextants and one that leads to half blocks show that the result is no fixed default.
    EXPECT_EQ(cellPatternFor(std::nullopt, answered("kitty(0.26.5)")).pattern, CellPattern::Sextant) << "auto picks";
    EXPECT_EQ(cellPatternFor(std::nullopt, environmentOnly(term("linux"))).pattern, CellPattern::Half) << "auto picks";
}

// The words are written out because the table test compares two results of cellPatternName with
// each other, and so would not notice a name that changed or that two patterns shared.
TEST(CellPatternChoiceTest, EachPatternHasTheNameItIsAskedForBy) {
    EXPECT_EQ(display::cellPatternName(CellPattern::Half), "half");
    EXPECT_EQ(display::cellPatternName(CellPattern::Quadrant), "quadrant");
    EXPECT_EQ(display::cellPatternName(CellPattern::Sextant), "sextant");
}

}  // namespace
}  // namespace tsubahaki::terminal::program
