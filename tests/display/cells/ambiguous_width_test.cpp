// Where the terminal draws East Asian ambiguous characters two cells wide, the picture uses none
// of them, and texts move the cursor exactly as such a terminal does.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "display/cells/cell_fit.h"
#include "display/cells/frame_encoder.h"
#include "display/cells/picture_frame.h"
#include "display/core/change_map.h"
#include "display/east_asian_width.h"
#include "display/shift_scene.h"
#include "display/terminal_screen.h"
#include "text/text_codec.h"
#include "text/utf8.h"

namespace tsubahaki::display {
namespace {

using testing::ShiftScene;
using testing::TerminalScreen;

// The code points of the characters in terminal output, escape sequences and controls left out.
std::set<char32_t> charactersIn(std::string_view bytes) {
    std::set<char32_t> found;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0x1b) {
            i += 2;  // ESC [, then parameters up to the final byte
            while (i < bytes.size() && (static_cast<unsigned char>(bytes[i]) < 0x40 || bytes[i] == '[')) ++i;
            ++i;
        } else if (byte < 0x20) {
            ++i;
        } else {
            const text::Utf8Sequence decoded = text::decodeUtf8(bytes.substr(i));
            EXPECT_EQ(decoded.status, text::Utf8Status::Valid) << "at byte " << i;
            found.insert(decoded.codePoint);
            i += std::max<std::size_t>(decoded.length, 1);
        }
    }
    return found;
}

// Every character the encoder sends for a shift's frames, through the change map, at two sizes.
std::set<char32_t> charactersOfAShift(text::AmbiguousWidth ambiguous, CellPattern pattern = CellPattern::Half) {
    std::set<char32_t> found;
    for (const PictureSize size : {PictureSize{175, 63}, PictureSize{64, 23}}) {
        ShiftScene scene;
        ChangeTracker tracker(PICTURE_REGION);
        PictureRenderer renderer(CellFitter(pattern, ambiguous));
        FrameEncoder encoder(ColourMode::TrueColour, text::TerminalEncoding::Utf8, ambiguous, pattern);
        CellFrame shown;
        TerminalColours colours;
        for (int tick = 0; tick < 60; ++tick) {
            scene.draw(tick);
            const CellFrame& next = renderer.render(scene.raster, size, tracker.update(scene.raster));
            found.merge(charactersIn(encoder.encode(tick == 0 ? nullptr : &shown, next, colours)));
            shown = next;
        }
    }
    return found;
}

TEST(AmbiguousWidthTest, WhereAmbiguousCharactersAreWideThePictureUsesNone) {
    struct Case {
        CellPattern pattern;
        char32_t first, last;  // the pattern's own characters, some of which a shift uses
    };
    for (const Case c : {Case{CellPattern::Half, 0x2580, 0x2584}, Case{CellPattern::Quadrant, 0x2596, 0x259F},
                         Case{CellPattern::Sextant, 0x1FB00, 0x1FB3B}}) {
        SCOPED_TRACE("pattern " + std::to_string(static_cast<int>(c.pattern)));
        const auto ofPattern = [&](char32_t found) { return found >= c.first && found <= c.last; };
        const std::set<char32_t> narrow = charactersOfAShift(text::AmbiguousWidth::Narrow, c.pattern);
        ASSERT_TRUE(std::any_of(narrow.begin(), narrow.end(), ofPattern)) << "the pattern's characters are seen";
        const std::set<char32_t> wide = charactersOfAShift(text::AmbiguousWidth::Wide, c.pattern);
        for (const char32_t found : wide) {
            // The texts' own characters are drawn two wide either way: 「…」 is a text here, not the picture.
            const bool textOfTheScene = found == U'\u2026' || found == U'\u03b1' || found == U'\u2500';
            EXPECT_TRUE(!testing::isAmbiguous(found) || textOfTheScene)
                << "U+" << std::hex << static_cast<std::uint32_t>(found);
        }
        EXPECT_TRUE(wide.contains(U'\u2026')) << "the texts are still there";
        EXPECT_TRUE(wide.contains(U' '));
        if (c.pattern != CellPattern::Half) {
            EXPECT_TRUE(std::any_of(wide.begin(), wide.end(), ofPattern)) << "the pattern's narrow characters stay";
        }
    }
}

CellFrame whiteFrame(int columns) {
    CellFrame frame(columns, 1);
    for (int c = 0; c < columns; ++c) frame.at(c, 0) = Cell{{255, 255, 255}, {255, 255, 255}};
    return frame;
}

void putWide(CellFrame& frame, int column, std::uint16_t code) {
    frame.at(column, 0) = Cell{{}, {}, CellKind::WideText, code};
    frame.at(column + 1, 0) = Cell{{}, {}, CellKind::WideTail, 0};
}

// Characters some terminals draw one cell wide ("…", Greek, box drawing) between picture cells:
// each mode's terminal must show every cell where the frame has it, with nothing broken.
TEST(AmbiguousWidthTest, TextsMoveTheCursorAsTheTerminalDoesInBothModes) {
    const draw::Colour red{255, 0, 0};
    for (const text::AmbiguousWidth ambiguous : {text::AmbiguousWidth::Narrow, text::AmbiguousWidth::Wide}) {
        SCOPED_TRACE(ambiguous == text::AmbiguousWidth::Wide ? "wide" : "narrow");
        const CellFrame before = whiteFrame(12);
        CellFrame after = before;
        putWide(after, 1, 0x8163);  // …
        after.at(3, 0) = Cell{red, red};
        putWide(after, 4, 0x83BF);  // α
        putWide(after, 6, 0x849F);  // ─
        after.at(8, 0) = Cell{red, red};
        putWide(after, 10, 0x8D48);  // 工, two wide everywhere
        FrameEncoder encoder(ColourMode::TrueColour, text::TerminalEncoding::Utf8, ambiguous);
        TerminalScreen screen(12, 2, 1, ambiguous);
        screen.feed(encoder.encode(nullptr, before));
        const std::string bytes = encoder.encode(&before, after);
        screen.feed(bytes);
        const std::pair<int, std::string> texts[] = {
            {1, "\xe2\x80\xa6"}, {4, "\xce\xb1"}, {6, "\xe2\x94\x80"}, {10, "\xe5\xb7\xa5"}};
        for (const auto& [column, glyph] : texts) EXPECT_EQ(screen.glyph(column, 0), glyph) << "column " << column;
        for (const int column : {0, 3, 8, 9}) {
            EXPECT_EQ(screen.look(column, 0).glyph, "") << "column " << column << " is a picture cell";
        }
        EXPECT_EQ(screen.paper(3, 0), 0xFF0000u);
        EXPECT_EQ(screen.paper(8, 0), 0xFF0000u);
        for (int column = 0; column < 12; ++column) EXPECT_NE(screen.glyph(column, 0), "broken") << column;
        EXPECT_EQ(screen.cursorRow(), 1);
        EXPECT_EQ(screen.cursorColumn(), 0);
        // Where the characters are two wide everywhere, there is nothing to clear first.
        if (ambiguous == text::AmbiguousWidth::Wide) {
            EXPECT_EQ(bytes.find("  \x1b[2D"), std::string::npos);
        }
    }
}

// The UTF-8 of a text cell's code-page-932 character.
std::string characterOf(const Cell& cell) {
    std::string cp932;
    if (cell.code > 0xFF) cp932.push_back(static_cast<char>(cell.code >> 8));
    cp932.push_back(static_cast<char>(cell.code & 0xFF));
    return text::cp932ToUtf8(cp932);
}

// Every text cell of the frame shows its character on the screen, a wide one's tail its right
// half, a picture cell no character; nothing is broken.
void expectScreenShows(const CellFrame& frame, const TerminalScreen& screen) {
    int wrong = 0;
    for (int r = 0; r < frame.rows(); ++r) {
        for (int c = 0; c < frame.columns(); ++c) {
            const Cell& cell = frame.at(c, r);
            std::string expected;
            if (cell.kind == CellKind::Text || cell.kind == CellKind::WideText) expected = characterOf(cell);
            const bool picture = cell.kind == CellKind::Picture || cell.kind == CellKind::Blank;
            const std::string shown = picture ? screen.look(c, r).glyph : screen.glyph(c, r);
            if (shown == expected || (cell.kind == CellKind::Blank && shown == " ")) continue;
            if (++wrong <= 3) ADD_FAILURE() << "at " << c << "," << r << ": " << shown << " for " << expected;
        }
    }
}

// Texts of ambiguous characters among wide and narrow ones, drawn in the middle of the picture
// and near its right side (where their block moves left to end inside the terminal), go out in
// UTF-8 or in Shift_JIS to a terminal that draws ambiguous characters as it measured: each
// character stands where the frame has it, with no cell cleared around it.
TEST(AmbiguousWidthTest, TextsTakeTheMeasuredWidthSoNothingIsOverdrawnOrLeftAsAGap) {
    const char* const texts[] = {"今日は車を変色させるバイトか…", "はぁ…だからなんなんだよ…意味", "よ……しかし病弱な",
                                 "×○※αЯ─①Ⅲ→♪", "工場ｱｲA…B"};
    for (const text::TerminalEncoding encoding : {text::TerminalEncoding::Utf8, text::TerminalEncoding::Cp932}) {
        for (const text::AmbiguousWidth ambiguous : {text::AmbiguousWidth::Narrow, text::AmbiguousWidth::Wide}) {
            SCOPED_TRACE(std::string(encoding == text::TerminalEncoding::Utf8 ? "UTF-8, " : "Shift_JIS, ") +
                         (ambiguous == text::AmbiguousWidth::Wide ? "wide" : "narrow"));
            draw::RasterSurface raster;
            raster.rectangle(100, 100, 800, 600);
            for (int i = 0; i < 5; ++i) {
                raster.textOutA(300, 300 + 20 * i, text::utf8ToCp932(texts[i]));
                raster.textOutA(780, 150 + 20 * i, text::utf8ToCp932(texts[4 - i]));
            }
            const CellFrame frame = renderPicture(raster, pictureSizeFor(80, 24), CellFitter(CellPattern::Half, ambiguous));
            FrameEncoder encoder(ColourMode::TrueColour, encoding, ambiguous);
            const std::string bytes = encoder.encode(nullptr, frame);
            EXPECT_EQ(bytes.find("  \x1b[2D"), std::string::npos) << "no character needs its cells cleared first";
            TerminalScreen screen(frame.columns(), frame.rows() + 1, frame.rows(), ambiguous);
            // A Shift_JIS terminal decodes the bytes and draws the characters as a UTF-8 one does.
            screen.feed(encoding == text::TerminalEncoding::Utf8 ? bytes : text::cp932ToUtf8(bytes));
            expectScreenShows(frame, screen);
            EXPECT_EQ(screen.cursorRow(), frame.rows());
            EXPECT_EQ(screen.cursorColumn(), 0);
        }
    }
}

}  // namespace
}  // namespace tsubahaki::display
