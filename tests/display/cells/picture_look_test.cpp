// How the game's own pictures come out in cells: drawn texts on clean paper with one left edge
// per block, lines in order, and outlines that stay visible at small sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "display/cells/picture_frame.h"
#include "game/figures.h"
#include "game/palette.h"
#include "game/random.h"
#include "game/texts.h"

namespace tsubahaki::display {
namespace {

using game::TextId;

constexpr TextId MONOLOGUE[] = {TextId::Monologue1, TextId::Monologue2, TextId::Monologue3,
                                TextId::Monologue4, TextId::Monologue5, TextId::Monologue6};
constexpr int PLAYER_X = 200;
constexpr int PLAYER_Y = 350;

// The title scene as the game draws it: field, worker, six lines of monologue at x 300.
struct TitlePicture {
    TitlePicture() {
        palette.createPalette();
        game::drawField(raster, palette);
        game::drawPlayer(raster, palette, PLAYER_X, PLAYER_Y);
        for (int i = 0; i < 6; ++i) raster.textOutA(300, 300 + 20 * i, game::text(MONOLOGUE[i]));
    }
    ~TitlePicture() { palette.releasePalette(); }

    draw::RasterSurface raster;
    game::Palette palette{raster};
};

// The worker alone on the field, as the shift starts.
struct WorkerPicture {
    WorkerPicture() {
        game::Palette palette(raster);
        palette.createPalette();
        game::drawField(raster, palette);
        game::drawPlayer(raster, palette, PLAYER_X, PLAYER_Y);
        palette.releasePalette();
    }

    draw::RasterSurface raster;
};

const PictureSize SIZES[] = {pictureSizeFor(175, 64), pictureSizeFor(80, 24)};

std::string sizeName(PictureSize size) { return std::to_string(size.columns) + "x" + std::to_string(size.rows); }

bool isText(const Cell& cell) { return cell.kind == CellKind::Text || cell.kind == CellKind::WideText; }

// The first text column of each row that holds text, top to bottom.
std::vector<std::pair<int, int>> textRowStarts(const CellFrame& frame) {
    std::vector<std::pair<int, int>> starts;
    for (int r = 0; r < frame.rows(); ++r) {
        for (int c = 0; c < frame.columns(); ++c) {
            if (isText(frame.at(c, r))) {
                starts.emplace_back(r, c);
                break;
            }
        }
    }
    return starts;
}

// The cell range that a raster box covers at a size (every cell that any of its pixels falls in).
struct CellRange {
    int left, top, right, bottom;  // inclusive
};

CellRange cellsOf(const draw::Box& box, PictureSize size) {
    const auto column = [&](int x) { return (x - PICTURE_REGION.left) * size.columns / PICTURE_REGION.width(); };
    const auto row = [&](int y) { return (y - PICTURE_REGION.top) * size.rows * 2 / PICTURE_REGION.height() / 2; };
    return {column(box.left), row(box.top), column(box.right - 1), row(box.bottom - 1)};
}

TEST(PictureLookTest, TheCellsUnderADrawnTextShowPaperOrCharactersNeverScaledGlyphs) {
    for (const PictureSize size : SIZES) {
        SCOPED_TRACE(sizeName(size));
        TitlePicture title;
        const CellFrame frame = renderPicture(title.raster, size);
        ASSERT_EQ(title.raster.textRuns().size(), 6u);
        for (const draw::TextRun& run : title.raster.textRuns()) {
            const CellRange cells = cellsOf(run.box, size);
            for (int r = cells.top; r <= cells.bottom; ++r) {
                for (int c = cells.left; c <= cells.right; ++c) {
                    const Cell& cell = frame.at(c, r);
                    if (cell.kind != CellKind::Picture) continue;
                    EXPECT_EQ(cell.top, (draw::Colour{255, 255, 255})) << "cell " << c << "," << r;
                    EXPECT_EQ(cell.bottom, (draw::Colour{255, 255, 255})) << "cell " << c << "," << r;
                }
            }
        }
    }
}

TEST(PictureLookTest, TheMonologueKeepsOneLeftEdgeAtItsPlaceAndItsOrder) {
    // Line 6, the longest, has four "…" among its 27 characters: 50 columns where the terminal
    // draws them one wide, 54 where two.
    const struct {
        text::AmbiguousWidth ambiguous;
        int longest;
    } widths[] = {{text::AmbiguousWidth::Narrow, 50}, {text::AmbiguousWidth::Wide, 54}};
    for (const auto& width : widths) {
        for (const PictureSize size : SIZES) {
            SCOPED_TRACE(sizeName(size) + ", line 6 " + std::to_string(width.longest) + " columns");
            TitlePicture title;
            const CellFrame frame = renderPicture(title.raster, size, CellFitter(CellPattern::Half, width.ambiguous));
            const auto starts = textRowStarts(frame);
            ASSERT_EQ(starts.size(), 6u);
            for (std::size_t i = 0; i < starts.size(); ++i) {
                EXPECT_EQ(starts[i].second, starts[0].second) << "line " << i + 1;
                if (i > 0) {
                    EXPECT_GT(starts[i].first, starts[i - 1].first) << "line " << i + 1 << " below line " << i;
                }
            }
            // Line 1 starts with 今 under x 300; line 6 stands whole, past the picture's edge where
            // it must, inside the terminal.
            EXPECT_EQ(frame.at(starts[0].second, starts[0].first).code, 0x8DA1);
            EXPECT_EQ(starts[0].second, (300 - PICTURE_REGION.left) * size.columns / PICTURE_REGION.width());
            int lastText = 0;
            for (int c = 0; c < frame.columns(); ++c) {
                const CellKind kind = frame.at(c, starts[5].first).kind;
                if (kind != CellKind::Picture && kind != CellKind::Blank) lastText = c;
            }
            EXPECT_EQ(lastText - starts[5].second + 1, width.longest);
            EXPECT_LE(frame.columns(), size.frameWidth());
        }
    }
}

TEST(PictureLookTest, TwoLinesBelowThePictureKeepTheirOrderAtItsBottom) {
    // The normal ending's words with the worker walked far below the field.
    for (const PictureSize size : SIZES) {
        SCOPED_TRACE(sizeName(size));
        draw::RasterSurface raster;
        raster.textOutA(250, 660, game::text(TextId::NormalShout1));
        raster.textOutA(250, 680, game::text(TextId::NormalShout2));
        const CellFrame frame = renderPicture(raster, size);
        const auto starts = textRowStarts(frame);
        ASSERT_EQ(starts.size(), 2u);
        EXPECT_EQ(starts[1].first, frame.rows() - 1) << "the second line on the last row";
        EXPECT_LT(starts[0].first, starts[1].first) << "the first line above it";
        EXPECT_GE(starts[0].first, frame.rows() - 4) << "the block moved up as a whole, its gap kept";
        const std::string first(game::text(TextId::NormalShout1).substr(0, 2));
        EXPECT_EQ(frame.at(starts[0].second, starts[0].first).code,
                  static_cast<unsigned char>(first[0]) << 8 | static_cast<unsigned char>(first[1]));
    }
}

TEST(PictureLookTest, ABlockMovesAsAWholeAroundAnEarlierText) {
    draw::RasterSurface raster;
    raster.textOutA(456, 341, "label");  // cell 42 of row 15 at ten raster pixels a column, twenty a row
    raster.textOutA(430, 321, "one");    // cells 40..42 of rows 14 and 15: the second line would
    raster.textOutA(430, 341, "two");    // cover the label's first cell, though the boxes do not meet
    const CellFrame frame = renderPicture(raster, PictureSize{84, 30});
    EXPECT_EQ(frame.at(42, 15).code, 'l');
    const auto starts = textRowStarts(frame);
    ASSERT_EQ(starts.size(), 3u);
    int oneRow = -1, twoRow = -1;
    for (const auto& [row, column] : starts) {
        if (frame.at(40, row).code == 'o') oneRow = row;
        if (frame.at(40, row).code == 't') twoRow = row;
    }
    EXPECT_EQ(twoRow, oneRow + 1) << "the block stays together, in order";
    EXPECT_TRUE(oneRow == 16 || twoRow == 14) << "at the nearest free place: " << oneRow;
}

// WCAG 2 relative luminance and contrast ratio.
double channel(std::uint8_t value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminance(draw::Colour c) { return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue()); }
double contrast(draw::Colour a, draw::Colour b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(PictureLookTest, TheWorkersRingStaysClearlyVisibleAgainstTheField) {
    for (const PictureSize size : SIZES) {
        SCOPED_TRACE(sizeName(size));
        const WorkerPicture picture;
        const draw::RasterSurface& raster = picture.raster;
        const CellFrame frame = renderPicture(raster, size);
        // Every picture pixel whose box holds a black pixel of the head's ring (left half: the
        // lips and the eye lie to the right).
        int checked = 0;
        for (int py = 0; py < frame.rows() * 2; ++py) {
            const int top = PICTURE_REGION.top + py * PICTURE_REGION.height() / (frame.rows() * 2);
            const int bottom = PICTURE_REGION.top + (py + 1) * PICTURE_REGION.height() / (frame.rows() * 2);
            for (int c = 0; c < frame.pictureColumns(); ++c) {
                const int left = PICTURE_REGION.left + c * PICTURE_REGION.width() / frame.pictureColumns();
                const int right = PICTURE_REGION.left + (c + 1) * PICTURE_REGION.width() / frame.pictureColumns();
                if (right <= PLAYER_X - 40 || left >= PLAYER_X - 5 || bottom <= PLAYER_Y - 40 || top >= PLAYER_Y + 40) continue;
                bool ring = false;
                for (int y = top; y < bottom && !ring; ++y) {
                    for (int x = left; x < right && !ring; ++x) ring = raster.bitmap().pixel(x, y) == game::BLACK;
                }
                if (!ring) continue;
                const Cell& cell = frame.at(c, py / 2);
                const draw::Colour shown = py % 2 == 0 ? cell.top : cell.bottom;
                EXPECT_GE(contrast(shown, draw::Colour{255, 255, 255}), 3.0) << "pixel " << c << "," << py;
                ++checked;
            }
        }
        EXPECT_GT(checked, 4);
    }
}

// The lips are two small red ellipses with black outlines at the head's right edge: in every
// pattern and size some of the picture shows them red, not only black.
TEST(PictureLookTest, TheWorkersLipsStayRed) {
    const WorkerPicture picture;
    const draw::RasterSurface& raster = picture.raster;
    const draw::Box lips{PLAYER_X + 25, PLAYER_Y - 10, PLAYER_X + 40, PLAYER_Y + 10};
    for (const PictureSize size : SIZES) {
        for (const CellPattern pattern : {CellPattern::Half, CellPattern::Quadrant, CellPattern::Sextant}) {
            SCOPED_TRACE(sizeName(size) + " " + std::string(cellPatternName(pattern)));
            const CellFrame frame = renderPicture(raster, size, CellFitter(pattern));
            const CellRange cells = cellsOf(lips, size);
            bool red = false;
            for (int r = cells.top; r <= cells.bottom; ++r) {
                for (int c = cells.left; c <= cells.right; ++c) {
                    for (const draw::Colour shown : {frame.at(c, r).top, frame.at(c, r).bottom}) {
                        red = red || (shown.red() >= 200 && shown.green() <= 80 && shown.blue() <= 80);
                    }
                }
            }
            EXPECT_TRUE(red);
        }
    }
}

TEST(PictureLookTest, FlatAreasKeepTheirExactColours) {
    draw::RasterSurface raster;
    game::Palette palette(raster);
    palette.createPalette();
    game::drawField(raster, palette);
    game::drawRoad(raster, palette);
    palette.releasePalette();
    for (const PictureSize size : SIZES) {
        SCOPED_TRACE(sizeName(size));
        const CellFrame frame = renderPicture(raster, size);
        const int roadColumn = (555 - PICTURE_REGION.left) * size.columns / PICTURE_REGION.width();
        const int fieldColumn = (300 - PICTURE_REGION.left) * size.columns / PICTURE_REGION.width();
        const int row = size.rows / 2;
        EXPECT_EQ(frame.at(roadColumn, row).top, (draw::Colour{180, 180, 180}));
        EXPECT_EQ(frame.at(fieldColumn, row).bottom, (draw::Colour{255, 255, 255}));
    }
}

}  // namespace
}  // namespace tsubahaki::display
