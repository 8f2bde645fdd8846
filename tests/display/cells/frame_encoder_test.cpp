#include "display/cells/frame_encoder.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tsubahaki::display {
namespace {

constexpr draw::Colour WHITE_PIXEL{255, 255, 255};
constexpr draw::Colour RED_PIXEL{255, 0, 0};
constexpr std::string_view BEGIN = "\x1b[?2026h";
constexpr std::string_view END = "\x1b[?2026l";

CellFrame whiteFrame(int columns, int rows) {
    CellFrame frame(columns, rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) frame.at(c, r) = Cell{WHITE_PIXEL, WHITE_PIXEL};
    }
    return frame;
}

std::string bracketed(std::string_view body) { return std::string(BEGIN) + std::string(body) + std::string(END); }

TEST(FrameEncoderTest, AnUnchangedFrameSendsOnlyTheBracket) {
    FrameEncoder encoder(ColourMode::TrueColour, text::TerminalEncoding::Utf8);
    const CellFrame frame = whiteFrame(40, 10);
    EXPECT_EQ(encoder.encode(&frame, frame), bracketed(""));
    EXPECT_EQ(FrameEncoder(ColourMode::TrueColour, text::TerminalEncoding::Utf8).unchangedFrame(), bracketed(""));
    EXPECT_LE(encoder.encode(&frame, frame).size(), 32u);
}

// Where the terminal did not say it has the synchronized update, every frame is the same bytes
// without the bracket, the colours still reset at the end; an unchanged frame sends nothing.
TEST(FrameEncoderTest, WithoutTheBracketFramesAreTheSameBytesBare) {
    FrameEncoder synchronized(ColourMode::TrueColour, text::TerminalEncoding::Utf8);
    FrameEncoder bare(ColourMode::TrueColour, text::TerminalEncoding::Utf8, text::AmbiguousWidth::Narrow,
                      CellPattern::Half, FrameBracket::None);
    const CellFrame before = whiteFrame(6, 3);
    CellFrame after = before;
    after.at(2, 0).top = RED_PIXEL;
    after.at(5, 2) = Cell{RED_PIXEL, RED_PIXEL};
    const std::vector<std::pair<const CellFrame*, const CellFrame*>> frames = {
        {&before, &after}, {nullptr, &after}, {&after, &before}, {&before, &before}};
    for (const auto& [shown, next] : frames) {
        const std::string withBracket = synchronized.encode(shown, *next);
        ASSERT_TRUE(withBracket.starts_with(BEGIN) && withBracket.ends_with(END));
        const std::string inside = withBracket.substr(BEGIN.size(), withBracket.size() - BEGIN.size() - END.size());
        EXPECT_EQ(bare.encode(shown, *next), inside);
    }
    EXPECT_TRUE(bare.encode(&before, after).ends_with("\x1b[0m")) << "the terminal's own colours back at the end";
    EXPECT_EQ(bare.unchangedFrame(), "");
}

TEST(FrameEncoderTest, OneChangedCellSendsOnlyThatCellAndParksTheCursorBelow) {
    FrameEncoder encoder(ColourMode::TrueColour, text::TerminalEncoding::Utf8);
    const CellFrame before = whiteFrame(4, 2);
    CellFrame after = before;
    after.at(2, 0).top = RED_PIXEL;
    EXPECT_EQ(encoder.encode(&before, after),
              bracketed("\x1b[2A\x1b[3G\x1b[38;2;255;0;0;48;2;255;255;255m\xe2\x96\x80\x1b[2E\x1b[0m"));
}

// A font's half block or character may spill a pixel into the cells beside it; when the glyph
// goes, those cells are written again so that nothing of it stays behind.
TEST(FrameEncoderTest, AGlyphThatGoesTakesItsSpillIntoTheNeighboursWithIt) {
    FrameEncoder encoder(ColourMode::TrueColour, text::TerminalEncoding::Utf8);
    CellFrame before = whiteFrame(8, 2);
    before.at(4, 0).top = RED_PIXEL;  // a half block in the middle of the first row
    before.at(1, 1) = Cell{WHITE_PIXEL, WHITE_PIXEL, CellKind::Text, 'A'};
    const CellFrame after = whiteFrame(8, 2);
    EXPECT_EQ(encoder.encode(&before, after),
              bracketed("\x1b[2A\x1b[4G\x1b[48;2;255;255;255m   \n\r   \n\r\x1b[0m"));
    // A cell that only changes colour, with no glyph before, needs no sweep.
    CellFrame recoloured = whiteFrame(8, 2);
    recoloured.at(4, 0) = Cell{RED_PIXEL, RED_PIXEL};
    const std::string sent = encoder.encode(&after, recoloured);
    EXPECT_EQ(sent, bracketed("\x1b[2A\x1b[5G\x1b[48;2;255;0;0m \x1b[2E\x1b[0m"));
}

TEST(FrameEncoderTest, AFullFrameSetsEachColourOnceAndDrawsUniformCellsAsSpaces) {
    FrameEncoder encoder(ColourMode::TrueColour, text::TerminalEncoding::Utf8);
    CellFrame frame = whiteFrame(3, 2);
    frame.at(0, 1) = Cell{RED_PIXEL, RED_PIXEL};
    // The red cell is a space in reverse video: the white paper stays in force for the next two.
    EXPECT_EQ(encoder.encode(nullptr, frame), bracketed("\x1b[2A\x1b[48;2;255;255;255m   "
                                                        "\n\r\x1b[7;38;2;255;0;0m \x1b[27m  "
                                                        "\n\r\x1b[0m"));
}

TEST(FrameEncoderTest, TextCellsAreCharactersInBlackOnWhite) {
    FrameEncoder encoder(ColourMode::TrueColour, text::TerminalEncoding::Utf8);
    const CellFrame before = whiteFrame(6, 1);
    CellFrame after = before;
    after.at(0, 0) = Cell{{}, {}, CellKind::Text, 'T'};
    after.at(1, 0) = Cell{{}, {}, CellKind::WideText, 0x8D48};  // 工
    after.at(2, 0) = Cell{{}, {}, CellKind::WideTail, 0};
    after.at(3, 0) = Cell{{}, {}, CellKind::WideText, 0x8163};  // …, one column wide in many terminals
    after.at(4, 0) = Cell{{}, {}, CellKind::WideTail, 0};
    EXPECT_EQ(encoder.encode(&before, after),
              bracketed("\x1b[A\x1b[38;2;0;0;0;48;2;255;255;255mT\xe5\xb7\xa5  \x1b[2D\xe2\x80\xa6"
                        "\n\r\x1b[0m"));
}

// "…" laid out in one cell, where the terminal draws it one column wide, is written as it is and
// the next character follows it at once, in UTF-8 as in Shift_JIS.
TEST(FrameEncoderTest, AnAmbiguousCharacterInOneCellIsWrittenAsItIs) {
    const struct {
        text::TerminalEncoding encoding;
        std::string_view ellipsis;
    } cases[] = {{text::TerminalEncoding::Utf8, "\xe2\x80\xa6"}, {text::TerminalEncoding::Cp932, "\x81\x63"}};
    for (const auto& c : cases) {
        FrameEncoder encoder(ColourMode::TrueColour, c.encoding, text::AmbiguousWidth::Narrow);
        const CellFrame before = whiteFrame(4, 1);
        CellFrame after = before;
        after.at(1, 0) = Cell{{}, {}, CellKind::Text, 0x8163};  // …
        after.at(2, 0) = Cell{{}, {}, CellKind::Text, 'A'};
        EXPECT_EQ(encoder.encode(&before, after),
                  bracketed("\x1b[A\x1b[C\x1b[38;2;0;0;0;48;2;255;255;255m" + std::string(c.ellipsis) + "A\n\r\x1b[0m"));
    }
}

TEST(FrameEncoderTest, ReplacingHalfOfAWideCharacterRedrawsBothCells) {
    FrameEncoder encoder(ColourMode::TrueColour, text::TerminalEncoding::Utf8);
    CellFrame before = whiteFrame(3, 1);
    before.at(0, 0) = Cell{{}, {}, CellKind::WideText, 0x8D48};
    before.at(1, 0) = Cell{{}, {}, CellKind::WideTail, 0};
    CellFrame after = whiteFrame(3, 1);
    after.at(1, 0).top = RED_PIXEL;
    EXPECT_EQ(encoder.encode(&before, after),
              bracketed("\x1b[A\x1b[48;2;255;255;255m \x1b[38;2;255;0;0m\xe2\x96\x80\n\r\x1b[0m"))
        << "the unchanged first half is drawn again too";
}

// With the colours of the last frame still in force, a cell takes whichever of its equal forms
// needs no new colour (reverse video swaps ink and paper in four bytes), a gap of one or two
// cells is written over when that is shorter than a move, and the colours stay in force for the
// next frame. A flat cell is a space, never a full block.
TEST(FrameEncoderTest, ColoursInForceEqualFormsAndShortMovesSaveBytes) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, Cell>> changed;
        std::string_view body;
        TerminalColours after;
    };
    const Cell redBelow{WHITE_PIXEL, RED_PIXEL}, red{RED_PIXEL, RED_PIXEL}, redAbove{RED_PIXEL, WHITE_PIXEL};
    const TerminalColours kept{RED_PIXEL, WHITE_PIXEL}, reversed{RED_PIXEL, WHITE_PIXEL, true};
    const Case cases[] = {
        {"a lower half block in the colours in force", {{1, redBelow}}, "\x1b[A\x1b[C\xe2\x96\x84\n\r", kept},
        {"an upper half block in the colours in force", {{1, redAbove}}, "\x1b[A\x1b[C\xe2\x96\x80\n\r", kept},
        {"a flat cell in the foreground in force: a space in reverse video", {{0, red}}, "\x1b[A\x1b[7m \n\r", reversed},
        {"a one-cell gap written over", {{0, redBelow}, {2, redBelow}}, "\x1b[A\xe2\x96\x84 \xe2\x96\x84\n\r", kept},
        {"a two-cell gap written over", {{0, redBelow}, {3, redBelow}}, "\x1b[A\xe2\x96\x84  \xe2\x96\x84\n\r", kept},
        {"a longer gap moved across", {{0, redBelow}, {5, redBelow}}, "\x1b[A\xe2\x96\x84\x1b[6G\xe2\x96\x84\n\r", kept},
        {"a gap in the other colours moved across", {{0, red}, {2, red}}, "\x1b[A\x1b[7m \x1b[C \n\r", reversed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameEncoder encoder(ColourMode::TrueColour, text::TerminalEncoding::Utf8);
        const CellFrame before = whiteFrame(8, 1);
        CellFrame after = before;
        for (const auto& [column, cell] : c.changed) after.at(column, 0) = cell;
        TerminalColours colours = kept;
        EXPECT_EQ(encoder.encode(&before, after, colours), bracketed(c.body));
        EXPECT_EQ(colours, c.after) << "no reset: the colours stay in force";
    }
}

TEST(FrameEncoderTest, Palette256ModeUsesTheNearestXtermColours) {
    FrameEncoder encoder(ColourMode::Palette256, text::TerminalEncoding::Utf8);
    CellFrame frame(1, 1);
    frame.at(0, 0) = Cell{RED_PIXEL, WHITE_PIXEL};
    EXPECT_EQ(encoder.encode(nullptr, frame), bracketed("\x1b[A\x1b[38;5;196;48;5;231m\xe2\x96\x80\n\r\x1b[0m"));
    struct Case {
        draw::Colour colour;
        int index;
    };
    for (const Case c : {Case{{0, 0, 0}, 16}, Case{{255, 255, 255}, 231}, Case{{180, 180, 180}, 249},
                         Case{{255, 255, 180}, 229}, Case{{255, 0, 0}, 196}, Case{{0, 95, 255}, 27}}) {
        EXPECT_EQ(nearestPaletteIndex(c.colour), c.index) << int(c.colour.red()) << "," << int(c.colour.green()) << "," << int(c.colour.blue());
    }
}

TEST(FrameEncoderTest, ColourModeFollowsColortermAndTerm) {
    struct Case {
        const char* colorterm;
        const char* term;
        ColourMode mode;
    };
    for (const Case c : {Case{"truecolor", "xterm-256color", ColourMode::TrueColour},
                         Case{"24bit", "screen", ColourMode::TrueColour},
                         Case{nullptr, "xterm-direct", ColourMode::TrueColour},
                         Case{nullptr, "xterm-256color", ColourMode::Palette256},
                         Case{"", "tmux-256color", ColourMode::Palette256}, Case{nullptr, nullptr, ColourMode::Palette256},
                         Case{"yes", "linux", ColourMode::Palette256}}) {
        EXPECT_EQ(colourModeFor(c.colorterm, c.term), c.mode) << (c.colorterm ? c.colorterm : "-") << " " << (c.term ? c.term : "-");
    }
}

TEST(FrameEncoderTest, ShiftJisTerminalsGetFullCellsAndTheirOwnBytes) {
    FrameEncoder encoder(ColourMode::TrueColour, text::TerminalEncoding::Cp932);
    CellFrame frame(3, 1);
    frame.at(0, 0) = Cell{RED_PIXEL, WHITE_PIXEL};
    frame.at(1, 0) = Cell{{}, {}, CellKind::WideText, 0x8D48};
    frame.at(2, 0) = Cell{{}, {}, CellKind::WideTail, 0};
    EXPECT_EQ(encoder.encode(nullptr, frame),
              bracketed("\x1b[A\x1b[48;2;255;128;128m \x1b[38;2;0;0;0;48;2;255;255;255m\x8d\x48"
                        "\n\r\x1b[0m"));
}

}  // namespace
}  // namespace tsubahaki::display
