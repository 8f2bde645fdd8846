#include "cli/display_kind.h"

#include <gtest/gtest.h>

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

TEST(DisplayKindTest, OnlyChoicesThatMayShowImagesAskTheTerminal) {
    EXPECT_TRUE(needsAsking(DisplayChoice::Auto));
    EXPECT_TRUE(needsAsking(DisplayChoice::Kitty));
    EXPECT_TRUE(needsAsking(DisplayChoice::Sixel));
    EXPECT_FALSE(needsAsking(DisplayChoice::Cells));
    EXPECT_FALSE(needsAsking(DisplayChoice::None));
}

}  // namespace
}  // namespace tsubahaki::cli
