/*
 * Checks how a display is settled: which questions are worth putting to the terminal, and which
 * kind of display follows from the choice made and the abilities found. The environments table,
 * with terminals inside and outside a multiplexer, serves both the test of insideMultiplexer and
 * the one of questionsFor, which crosses it with every display choice. The expectations tie
 * mayShowPixels to the questions too: the cell size is asked exactly where pixels may be shown.
 */
#include "terminal/program/display_kind.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tsubahaki::terminal::program {
namespace {

// Filled by position in the table below; a failure names its row by index, as the rows have no
// names.
struct Case {
    DisplayChoice choice;
    bool terminalUsable;
    TerminalAbilities abilities;
    DisplayKind kind;
};

TEST(DisplayKindTest, AutoPrefersKittyThenSixelThenCellsAndAskedForKindsAreKept) {
    // The values are, in order, kitty graphics, sixel and a known cell size.
    const TerminalAbilities both{true, true, true};
    const TerminalAbilities sixelOnly{false, true, true};
    const TerminalAbilities neither{false, false, true};
    // Both pixel protocols but no cell size: auto falls back to cells, since a picture in pixels
    // could not be fitted to the text grid.
    const TerminalAbilities noCellSize{true, true, false};
    // An unusable terminal outweighs everything, even cells asked for by name. On a usable one a
    // kind asked for is kept without looking at the abilities: kitty stays kitty with neither
    // protocol found.
    const std::vector<Case> cases = {
        {DisplayChoice::Auto, true, both, DisplayKind::Kitty},
        {DisplayChoice::Auto, true, sixelOnly, DisplayKind::Sixel},
        {DisplayChoice::Auto, true, neither, DisplayKind::Cells},
        {DisplayChoice::Auto, true, noCellSize, DisplayKind::Cells},
        {DisplayChoice::Auto, false, both, DisplayKind::None},
        {DisplayChoice::Kitty, true, neither, DisplayKind::Kitty},
        {DisplayChoice::Sixel, true, both, DisplayKind::Sixel},
        {DisplayChoice::Cells, true, both, DisplayKind::Cells},
        {DisplayChoice::None, true, both, DisplayKind::None},
        {DisplayChoice::Cells, false, both, DisplayKind::None},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(displayKindFor(c.choice, c.terminalUsable, c.abilities), c.kind) << "case " << i;
    }
}

struct EnvironmentCase {
    std::string name;
    TerminalEnvironment environment;
    bool multiplexer;
};

// Designated initializers have to follow the order in which the members are declared, hence tmux
// before term. The xterm-screen row shows that TERM has to start with screen, not merely contain
// it.
const std::vector<EnvironmentCase>& environments() {
    static const std::vector<EnvironmentCase> all = {
        {"xterm", {.term = "xterm-256color"}, false},
        {"no TERM", {}, false},
        {"urxvt", {.term = "rxvt-unicode-256color"}, false},
        {"a name that only contains screen", {.term = "xterm-screen"}, false},
        {"TMUX set", {.tmux = "/tmp/tmux-0/default,1234,0", .term = "xterm-256color"}, true},
        {"TMUX set but empty", {.tmux = "", .term = "xterm-256color"}, true},
        {"TERM=screen", {.term = "screen"}, true},
        {"TERM=screen.xterm-256color", {.term = "screen.xterm-256color"}, true},
        {"TERM=tmux-256color", {.term = "tmux-256color"}, true},
    };
    return all;
}

TEST(DisplayKindTest, TmuxAndScreenAreToldByTheirVariables) {
    for (const EnvironmentCase& e : environments()) {
        EXPECT_EQ(insideMultiplexer(e.environment), e.multiplexer) << e.name;
    }
}

// The questions for each choice, outside a multiplexer and inside one.
struct QuestionCase {
    // Filled by position. No cell pattern given means it is picked automatically, and only then
    // can the terminal's version matter.
    DisplayChoice choice;
    std::optional<display::CellPattern> cells;
    terminal::TerminalQuestions outside;
    terminal::TerminalQuestions inside;
};

TEST(DisplayKindTest, TheTerminalIsAskedOnlyWhatCanChangeTheDisplay) {
    using Q = terminal::TerminalQuestions;
    using display::CellPattern;
    // Each Q lists kitty graphics, cell size, ambiguous width, terminal version and synchronized
    // update, in that order. So {false, true, false, false, true} asks for the cell size and
    // synchronized update alone.
    const std::vector<QuestionCase> cases = {
        // auto: every question; in a multiplexer the picture stays cells, so only how they draw
        {DisplayChoice::Auto, std::nullopt, Q{true, true, true, true, true}, Q{false, false, true, true, true}},
        // a cell pattern given: no version to pick one by; the bracket asked wherever a picture is shown
        {DisplayChoice::Auto, CellPattern::Sextant, Q{true, true, true, false, true},
         Q{false, false, true, false, true}},
        // a pixel display given: where to place it, never the kitty query nor how cells draw
        {DisplayChoice::Kitty, std::nullopt, Q{false, true, false, false, true}, Q{false, true, false, false, true}},
        {DisplayChoice::Sixel, std::nullopt, Q{false, true, false, false, true}, Q{false, true, false, false, true}},
        {DisplayChoice::Sixel, CellPattern::Half, Q{false, true, false, false, true},
         Q{false, true, false, false, true}},
        // cells given: how they draw
        {DisplayChoice::Cells, std::nullopt, Q{false, false, true, true, true}, Q{false, false, true, true, true}},
        {DisplayChoice::Cells, CellPattern::Quadrant, Q{false, false, true, false, true},
         Q{false, false, true, false, true}},
        // none: nothing at all
        {DisplayChoice::None, std::nullopt, Q{}, Q{}},
    };
    for (const QuestionCase& c : cases) {
        Options options;
        options.display = c.choice;
        options.cells = c.cells;
        // Eight choices in nine environments make 72 combinations, each checked against one of the
        // two expectations of its row. An environment added to the table is covered here without
        // further work.
        for (const EnvironmentCase& e : environments()) {
            const terminal::TerminalQuestions expected = e.multiplexer ? c.inside : c.outside;
            const terminal::TerminalQuestions asked = questionsFor(options, e.environment, text::TerminalEncoding::Utf8);
            EXPECT_EQ(asked, expected) << "choice " << static_cast<int>(c.choice) << " in " << e.name << ": asked "
                                       << asked.kittyGraphics << asked.cellSize << asked.ambiguousWidth
                                       << asked.terminalVersion << asked.synchronizedUpdate;
            // Inside tmux this is false for auto, whose picture stays cells, and true for kitty or
            // sixel asked for by name. If the two functions drifted apart, pixels could be allowed
            // without the cell size to place them.
            EXPECT_EQ(mayShowPixels(c.choice, e.environment), expected.cellSize)
                << "choice " << static_cast<int>(c.choice) << " in " << e.name;
        }
    }
}

// Shift_JIS has no pattern but half blocks to pick: the terminal's version is not asked there.
TEST(DisplayKindTest, TheVersionIsNotAskedInShiftJis) {
    // Default options stand for automatic choice throughout: with a pattern given, the version
    // would not be asked in UTF-8 either.
    const Options automatic;
    const TerminalEnvironment xterm{.term = "xterm-256color"};
    // The same options and environment in UTF-8 do ask for the version, so its absence below comes
    // from the encoding alone.
    EXPECT_TRUE(questionsFor(automatic, xterm, text::TerminalEncoding::Utf8).terminalVersion);
    const terminal::TerminalQuestions asked = questionsFor(automatic, xterm, text::TerminalEncoding::Cp932);
    EXPECT_FALSE(asked.terminalVersion);
    EXPECT_TRUE(asked.ambiguousWidth && asked.kittyGraphics && asked.cellSize) << "the rest is asked as before";
}

}  // namespace
}  // namespace tsubahaki::terminal::program
