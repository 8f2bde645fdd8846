#include "cli/display_kind.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tsubahaki::cli {
namespace {

struct Case {
    DisplayChoice choice;
    bool terminalUsable;
    TerminalAbilities abilities;
    DisplayKind kind;
};

TEST(DisplayKindTest, AutoPrefersKittyThenSixelThenCellsAndAskedForKindsAreKept) {
    const TerminalAbilities both{true, true, true};
    const TerminalAbilities sixelOnly{false, true, true};
    const TerminalAbilities neither{false, false, true};
    const TerminalAbilities noCellSize{true, true, false};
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

const std::vector<EnvironmentCase>& environments() {
    static const std::vector<EnvironmentCase> all = {
        {"xterm", {std::nullopt, "xterm-256color"}, false},
        {"no TERM", {std::nullopt, std::nullopt}, false},
        {"urxvt", {std::nullopt, "rxvt-unicode-256color"}, false},
        {"a name that only contains screen", {std::nullopt, "xterm-screen"}, false},
        {"TMUX set", {"/tmp/tmux-0/default,1234,0", "xterm-256color"}, true},
        {"TMUX set but empty", {"", "xterm-256color"}, true},
        {"TERM=screen", {std::nullopt, "screen"}, true},
        {"TERM=screen.xterm-256color", {std::nullopt, "screen.xterm-256color"}, true},
        {"TERM=tmux-256color", {std::nullopt, "tmux-256color"}, true},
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
    DisplayChoice choice;
    terminal::TerminalQuestions outside;
    terminal::TerminalQuestions inside;
};

TEST(DisplayKindTest, TheTerminalIsAskedOnlyWhatCanChangeTheDisplay) {
    using Q = terminal::TerminalQuestions;
    const std::vector<QuestionCase> cases = {
        // auto: every question; in a multiplexer the picture stays cells, so only the width
        {DisplayChoice::Auto, Q{true, true, true}, Q{false, false, true}},
        // a pixel display given: where to place it, never the kitty query
        {DisplayChoice::Kitty, Q{false, true, false}, Q{false, true, false}},
        {DisplayChoice::Sixel, Q{false, true, false}, Q{false, true, false}},
        // cells given: how they draw
        {DisplayChoice::Cells, Q{false, false, true}, Q{false, false, true}},
        // none: nothing at all
        {DisplayChoice::None, Q{}, Q{}},
    };
    for (const QuestionCase& c : cases) {
        for (const EnvironmentCase& e : environments()) {
            const terminal::TerminalQuestions expected = e.multiplexer ? c.inside : c.outside;
            const terminal::TerminalQuestions asked = questionsFor(c.choice, e.environment);
            EXPECT_EQ(asked, expected) << "choice " << static_cast<int>(c.choice) << " in " << e.name << ": asked "
                                       << asked.kittyGraphics << asked.cellSize << asked.ambiguousWidth;
            EXPECT_EQ(mayShowPixels(c.choice, e.environment), expected.cellSize)
                << "choice " << static_cast<int>(c.choice) << " in " << e.name;
        }
    }
}

}  // namespace
}  // namespace tsubahaki::cli
