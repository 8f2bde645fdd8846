// How picture cells are written: which glyph, on which paper, as the terminal shows them.

#include "display/cells/cell_form.h"

#include <gtest/gtest.h>

#include <string>

#include "display/cells/frame_encoder.h"
#include "display/terminal_screen.h"

namespace tsubahaki::display {
namespace {

using testing::TerminalScreen;

// Checks how the two colours of a cell become a glyph and its paper. The first test encodes a 3 by
// 3 frame, feeds the bytes to an emulated terminal and reads the centre cell back, so it judges
// the colours on screen and not the escape sequences. The other two call the choosing functions
// directly and inspect the painting or the single colour they return.
constexpr draw::Colour WHITE{255, 255, 255};
constexpr draw::Colour BLACK{0, 0, 0};
constexpr draw::Colour RED{255, 0, 0};
constexpr draw::Colour GREEN{0, 160, 0};
constexpr draw::Colour BLUE{0, 0, 255};
constexpr std::string_view UPPER = "\xe2\x96\x80";
constexpr std::string_view LOWER = "\xe2\x96\x84";
constexpr std::string_view FULL = "\xe2\x96\x88";

// Packs the channels as 0xRRGGBB, the form the screen is compared in: GREEN (0, 160, 0) becomes
// 0x00A000.
TerminalScreen::Colour shown(draw::Colour c) { return static_cast<std::uint32_t>(c.red() << 16 | c.green() << 8 | c.blue()); }

// A 3 x 3 frame: the row above, the middle row, the row below, each cell of one pair of pixels,
// the middle cell's own pixels apart.
struct Neighbourhood {
    // The cases fill these by position, so the order matters.
    Cell above, sides, below, middle;

    CellFrame frame() const {
        CellFrame f(3, 3);
        // Fills whole rows, corners included, and puts sides in the centre too, so the middle cell
        // has to be set afterwards.
        for (int c = 0; c < 3; ++c) f.at(c, 0) = above, f.at(c, 1) = sides, f.at(c, 2) = below;
        f.at(1, 1) = middle;
        return f;
    }
};

// The middle cell as a terminal shows it when it is the one cell changed, written with the given
// colours in force.
struct Written {
    std::string glyph;
    // As seen, with reverse video already applied: red on white in force and reversed reads as
    // white ink on red paper.
    TerminalScreen::Colour ink, paper;
    bool operator==(const Written&) const = default;
};

// Both colours must be set, as they are dereferenced unchecked. The 27 matters as much as the 7:
// it turns off any reverse video still on.
std::string sgrOf(const TerminalColours& c) {
    const auto part = [](int what, draw::Colour rgb) {
        return std::to_string(what) + ";2;" + std::to_string(rgb.red()) + ";" + std::to_string(rgb.green()) + ";" + std::to_string(rgb.blue());
    };
    return "\x1b[" + std::string(c.reversed ? "7;" : "27;") + part(38, *c.foreground) + ";" + part(48, *c.background) + "m";
}

Written writtenMiddle(const Neighbourhood& n, const TerminalColours& inForce) {
    // One row more than the frame, with the cursor starting on it, because the encoder moves up
    // from the line below the picture.
    TerminalScreen screen(3, 4, 3);
    FrameEncoder encoder(ColourMode::TrueColour, text::TerminalEncoding::Utf8);
    Neighbourhood before = n;
    // A colour no case uses, so the middle always counts as changed. Being flat it leaves no glyph
    // behind, and the neighbours need no rewriting.
    before.middle = Cell{{1, 2, 3}, {1, 2, 3}};
    const CellFrame shown = before.frame();
    screen.feed(encoder.encode(nullptr, shown));
    // Has to follow the whole frame, which ends by resetting the colours.
    screen.feed(sgrOf(inForce));
    // A copy, because encode updates the colours it is given. It must match what the screen was
    // just told, or the encoder would leave out colour changes that are needed.
    TerminalColours colours = inForce;
    screen.feed(encoder.encode(&shown, n.frame(), colours));
    return {screen.glyph(1, 1), screen.ink(1, 1), screen.paper(1, 1)};
}

TEST(CellFormTest, EqualHalvesAreASpaceOnTheirColourAndDifferingHalvesHaveTheNeighbourhoodBehind) {
    const Cell white{WHITE, WHITE}, green{GREEN, GREEN}, blue{BLUE, BLUE}, greenOverBlue{GREEN, BLUE};
    struct Case {
        const char* what;
        Neighbourhood cells;
        TerminalColours inForce;
        Written middle;
    };
    // The surroundings decide first and bytes only break a tie. For the outline's foot, white on
    // black in force would give an upper half for free, yet black on white paper is expected. With
    // green above, blue below and sides split alike, neither colour prevails, so the one already
    // in force as background stays the paper. Red on red in force makes both forms cost the same,
    // which leaves the sides to decide.
    const Case cases[] = {
        {"a flat cell, its colour the foreground in force", {white, white, white, {RED, RED}}, {RED, WHITE},
         {" ", shown(WHITE), shown(RED)}},
        {"a flat cell, its colour the background in force", {white, white, white, {RED, RED}}, {WHITE, RED},
         {" ", shown(WHITE), shown(RED)}},
        {"an outline's foot on a white field: white behind", {white, white, white, {WHITE, BLACK}}, {WHITE, BLACK},
         {std::string(LOWER), shown(BLACK), shown(WHITE)}},
        {"an outline's head on a white field: white behind", {white, white, white, {BLACK, WHITE}}, {WHITE, BLACK},
         {std::string(UPPER), shown(BLACK), shown(WHITE)}},
        {"a green line on blue: blue behind, though the colours in force fit a lower half",
         {blue, blue, blue, {GREEN, BLUE}}, {BLUE, GREEN}, {std::string(UPPER), shown(GREEN), shown(BLUE)}},
        {"an edge across the field, cheaper as an upper half", {green, greenOverBlue, blue, {GREEN, BLUE}},
         {GREEN, BLUE}, {std::string(UPPER), shown(GREEN), shown(BLUE)}},
        {"an edge across the field, cheaper as a lower half", {green, greenOverBlue, blue, {GREEN, BLUE}},
         {BLUE, GREEN}, {std::string(LOWER), shown(BLUE), shown(GREEN)}},
        {"above and below disagree, the bytes too: green sides behind", {green, green, blue, {GREEN, BLUE}},
         {RED, RED}, {std::string(LOWER), shown(BLUE), shown(GREEN)}},
        {"above and below disagree, the bytes too: blue sides behind", {green, blue, blue, {GREEN, BLUE}},
         {RED, RED}, {std::string(UPPER), shown(GREEN), shown(BLUE)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Written middle = writtenMiddle(c.cells, c.inForce);
        EXPECT_NE(middle.glyph, FULL);
        EXPECT_EQ(middle, c.middle) << middle.glyph;
    }
}

TEST(CellFormTest, NoFlatCellIsEverAFullBlock) {
    // Every flat colour after every colour in force: a space, whatever saves bytes.
    const draw::Colour colours[] = {WHITE, BLACK, RED, GREEN};
    for (const draw::Colour fg : colours) {
        for (const draw::Colour bg : colours) {
            for (const bool reversed : {false, true}) {
                const CellChoices choices = halfBlockChoices([&] {
                    CellFrame f(1, 1);
                    f.at(0, 0) = Cell{fg, fg};
                    return f;
                }(), 0, 0);
                const Painting painting = choosePainting(choices, nullptr, {fg, bg, reversed});
                EXPECT_EQ(painting.form.glyph, Glyph::Space);
                // In reverse video the foreground fills the cell. For a red cell with red on white
                // in force, the space must come out reversed, or it would show white.
                EXPECT_EQ(painting.colours.reversed ? painting.colours.foreground : painting.colours.background, fg);
            }
        }
    }
}

TEST(CellFormTest, OneColourCellsKeepDarkOutlinesAndAverageTheRest) {
    struct Case {
        draw::Colour top, bottom, colour;
    };
    // Black wins over white and red, but blue with black is averaged, so being darker is not
    // enough. Halves round up: red with white gives 127.5, hence 128.
    for (const Case c : {Case{WHITE, WHITE, WHITE}, Case{BLACK, WHITE, BLACK}, Case{RED, BLACK, BLACK},
                         Case{{180, 180, 180}, {20, 20, 20}, {20, 20, 20}}, Case{RED, WHITE, {255, 128, 128}},
                         Case{BLUE, BLACK, {0, 0, 128}}, Case{GREEN, {0, 100, 0}, {0, 130, 0}}}) {
        SCOPED_TRACE(std::to_string(c.top.red()) + "," + std::to_string(c.top.green()) + "," + std::to_string(c.top.blue()) + " over " +
                     std::to_string(c.bottom.red()) + "," + std::to_string(c.bottom.green()) + "," + std::to_string(c.bottom.blue()));
        EXPECT_EQ(oneColourOf(c.top, c.bottom), c.colour);
        EXPECT_EQ(oneColourOf(c.bottom, c.top), c.colour) << "the same upside down";
    }
}

}  // namespace
}  // namespace tsubahaki::display
