#include "display/cells/picture_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "display/cells/picture_scaler.h"
#include "game/texts.h"

namespace tsubahaki::display {
namespace {

using namespace tsubahaki::draw;

TEST(PictureFrameTest, ThePictureFitsTheTerminalAndKeepsTheFieldsAspect) {
    struct Case {
        int columns, rows;
        PictureSize expected;
    };
    for (const Case c : {Case{80, 24, {64, 23, 80}}, Case{160, 50, {137, 49, 160}}, Case{240, 70, {193, 69, 240}},
                         Case{175, 64, {175, 63, 175}}, Case{40, 60, {40, 15, 40}}}) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
        const PictureSize size = pictureSizeFor(c.columns, c.rows);
        EXPECT_EQ(size, c.expected);
        EXPECT_LE(size.columns, c.columns);
        EXPECT_EQ(size.frameWidth(), c.columns) << "texts may use the whole width";
        EXPECT_LE(size.rows, c.rows - 1) << "the bottom line stays for the cursor";
        EXPECT_NEAR(size.columns, 1.4 * 2 * size.rows, 2.5) << "square pixels, two to a cell, within one row";
    }
    EXPECT_EQ(pictureSizeFor(10, 24), PictureSize{});
    EXPECT_EQ(pictureSizeFor(80, 4), PictureSize{});
}

// One cell per pixel of the region is all a window can use: a larger one gets that picture and
// frame, never a larger one.
TEST(PictureFrameTest, AWindowLargerThanOneCellPerPixelGetsThePictureOfOneThatSize) {
    const PictureSize largest{840, 300, 840};
    EXPECT_EQ(pictureSizeFor(840, 301), largest);
    for (const auto& [columns, rows] : std::vector<std::pair<int, int>>{
             {65535, 65535}, {2000, 1000}, {65535, 301}, {840, 65535}, {2147483647, 2147483647}}) {
        SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
        EXPECT_EQ(pictureSizeFor(columns, rows), largest);
    }
    EXPECT_EQ(pictureSizeFor(65535, 100), (PictureSize{277, 99, 840})) << "as tall as the window lets it be";
    EXPECT_EQ(pictureSizeFor(300, 65535), (PictureSize{300, 107, 300})) << "as wide as the window lets it be";
    const CellFrame frame = renderPicture(draw::RasterSurface(), pictureSizeFor(65535, 65535));
    EXPECT_EQ(frame.columns(), 840);
    EXPECT_EQ(frame.rows(), 300);
}

TEST(PictureFrameTest, EachPixelIsTheAverageOfTheRasterPixelsItCovers) {
    draw::Bitmap bitmap(4, 4, rgb(255, 255, 255));
    bitmap.fillRow(0, 0, 2, rgb(0, 0, 0));
    bitmap.fillRow(1, 0, 2, rgb(0, 0, 0));
    bitmap.fillRow(2, 0, 1, rgb(255, 0, 0));
    CellFrame frame(2, 1);
    scalePicture(bitmap, draw::Box{0, 0, 4, 4}, frame);
    EXPECT_EQ(frame.at(0, 0).top, (draw::Colour{0, 0, 0}));
    EXPECT_EQ(frame.at(1, 0).top, (draw::Colour{255, 255, 255}));
    EXPECT_EQ(frame.at(0, 0).bottom, (draw::Colour{255, 191, 191})) << "one red pixel among three white ones";
    EXPECT_EQ(frame.at(1, 0).bottom, (draw::Colour{255, 255, 255}));
}

TEST(PictureFrameTest, ThinBlackLinesStayVisibleAsDarkerCells) {
    draw::RasterSurface raster;
    raster.rectangle(100, 100, 800, 600);  // black pen, white brush: the field's border
    const CellFrame frame = renderPicture(raster, pictureSizeFor(80, 24));
    const Cell& borderCell = frame.at(frame.columns() / 2, 1);  // y 100 lies in rows 76..102
    const Cell& insideCell = frame.at(frame.columns() / 2, 10);
    EXPECT_LT(borderCell.top.red() + borderCell.bottom.red(), 2 * 255) << "the one-pixel border darkens its cell";
    EXPECT_EQ(insideCell.top, (draw::Colour{255, 255, 255}));
}

// The code-page-932 characters a row of cells shows, left to right.
std::string textOfRow(const CellFrame& frame, int row) {
    std::string text;
    for (int c = 0; c < frame.columns(); ++c) {
        const Cell& cell = frame.at(c, row);
        if (cell.kind != CellKind::Text && cell.kind != CellKind::WideText) continue;
        // "…" is a double-byte character in one cell where the terminal draws it narrow.
        if (cell.code > 0xFF) text += static_cast<char>(cell.code >> 8);
        text += static_cast<char>(cell.code & 0xFF);
    }
    return text;
}

TEST(PictureFrameTest, TextsBecomeCharactersAtTheirPlaceWithoutHidingEachOther) {
    draw::RasterSurface raster;
    using game::TextId;
    const TextId lines[] = {TextId::Monologue1, TextId::Monologue2, TextId::Monologue3,
                            TextId::Monologue4, TextId::Monologue5, TextId::Monologue6};
    for (int i = 0; i < 6; ++i) raster.textOutA(300, 300 + 20 * i, game::text(lines[i]));
    raster.textOutA(720, 380, game::text(TextId::ManagerLabel));
    // The longest line, 27 characters of which four are "…", takes 50 columns where the terminal
    // draws "…" one wide and 54 where two.
    const struct {
        text::AmbiguousWidth ambiguous;
        int longest;
    } widths[] = {{text::AmbiguousWidth::Narrow, 50}, {text::AmbiguousWidth::Wide, 54}};
    for (const auto& width : widths) {
        SCOPED_TRACE(width.longest);
        const CellFrame frame = renderPicture(raster, pictureSizeFor(80, 24), CellFitter(CellPattern::Half, width.ambiguous));

        // Every line stands whole on a row of its own, in the order they were written.
        int previousRow = -1;
        for (const TextId line : lines) {
            std::vector<int> rowsHolding;
            for (int r = 0; r < frame.rows(); ++r) {
                if (textOfRow(frame, r).find(game::text(line)) != std::string::npos) rowsHolding.push_back(r);
            }
            ASSERT_EQ(rowsHolding.size(), 1u) << game::sourceText(line);
            EXPECT_GT(rowsHolding[0], previousRow) << game::sourceText(line);
            previousRow = rowsHolding[0];
        }
        // The longest line stands whole on its row, running past the picture if need be.
        int longestRowCells = 0;
        for (int r = 0; r < frame.rows(); ++r) {
            int cells = 0;
            for (int c = 0; c < frame.columns(); ++c) {
                const CellKind kind = frame.at(c, r).kind;
                cells += kind == CellKind::Text || kind == CellKind::WideText || kind == CellKind::WideTail ? 1 : 0;
            }
            longestRowCells = std::max(longestRowCells, cells);
        }
        EXPECT_EQ(longestRowCells, width.longest);
    }
}

TEST(PictureFrameTest, ATextRunMapsToTheCellUnderItsPosition) {
    draw::RasterSurface raster;
    raster.textOutA(450, 341, "AB");
    const PictureSize size{84, 30};  // ten raster pixels per column, twenty per row
    const CellFrame frame = renderPicture(raster, size);
    EXPECT_EQ(frame.at(42, 15).kind, CellKind::Text);
    EXPECT_EQ(frame.at(42, 15).code, 'A');
    EXPECT_EQ(frame.at(43, 15).code, 'B');
    EXPECT_EQ(frame.at(44, 15).kind, CellKind::Picture);
}

TEST(PictureFrameTest, OverlappingTextsMoveToTheNearestFreeRow) {
    draw::RasterSurface raster;
    raster.textOutA(450, 341, "first");   // cells 42..46 of row 15
    raster.textOutA(490, 345, "second");  // starts in cell 46 of the same row; the raster boxes do not meet
    const CellFrame frame = renderPicture(raster, PictureSize{84, 30});
    EXPECT_EQ(frame.at(42, 15).code, 'f');
    EXPECT_EQ(frame.at(46, 15).code, 't');
    EXPECT_EQ(frame.at(46, 16).code, 's');
}

struct SplitCase {
    const char* what;
    std::string cp932;
    std::vector<Cell> cells;  // from column 42 of row 15 on
};

Cell textCell(std::uint16_t code) { return Cell{{}, {}, CellKind::Text, code}; }
Cell wideCell(std::uint16_t code) { return Cell{{}, {}, CellKind::WideText, code}; }
const Cell WIDE_TAIL{{}, {}, CellKind::WideTail, 0};

// A text takes the cells its glyphs cover, so it splits into characters as the painter does: a
// lead byte takes the next byte only when that byte can trail it.
TEST(PictureFrameTest, TextsSplitIntoCharactersAsThePainterSplitsThem) {
    const SplitCase cases[] = {
        {"a double-byte character", "\x82\xA0" "A", {wideCell(0x82A0), WIDE_TAIL, textCell('A')}},
        {"a lead byte before a byte that cannot trail", "\x82" "1", {textCell('?'), textCell('1')}},
        {"a lead byte before a space", "\x81 B", {textCell('?'), textCell(' '), textCell('B')}},
        {"a lead byte before DEL", "\x82\x7F" "C", {textCell('?'), textCell('?'), textCell('C')}},
        {"a lead byte at the end", "A\x81", {textCell('A'), textCell('?')}},
        {"half-width katakana", "\xB1", {textCell(0xB1)}},
    };
    for (const SplitCase& c : cases) {
        draw::RasterSurface raster;
        raster.textOutA(450, 341, c.cp932);
        const CellFrame frame = renderPicture(raster, PictureSize{84, 30});
        for (std::size_t i = 0; i < c.cells.size(); ++i) {
            const Cell& cell = frame.at(42 + static_cast<int>(i), 15);
            EXPECT_EQ(cell.kind, c.cells[i].kind) << c.what << ", cell " << i;
            EXPECT_EQ(cell.code, c.cells[i].code) << c.what << ", cell " << i;
        }
        EXPECT_EQ(frame.at(42 + static_cast<int>(c.cells.size()), 15).kind, CellKind::Picture) << c.what;
    }
}

}  // namespace
}  // namespace tsubahaki::display
