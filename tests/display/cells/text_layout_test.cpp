// Drawn texts in cells over the game's own pictures at the sizes players use: clear of the
// worker and the manager, every character there and in order, the monologue's lines evenly
// spaced at their place, the frame inside the terminal, each line whole on its row, whether the
// terminal draws "…" one column wide or two.
#include "display/cells/internal/text_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/cells/cell_fit.h"
#include "display/cells/picture_frame.h"
#include "display/game_pictures.h"
#include "text/cp932.h"
#include "text/cp932_columns.h"
#include "text/text_codec.h"

namespace tsubahaki::display {
namespace {

using testing::GamePicture;
using Scene = GamePicture::Scene;
using text::AmbiguousWidth;

constexpr AmbiguousWidth WIDTHS[] = {AmbiguousWidth::Narrow, AmbiguousWidth::Wide};

std::string widthName(AmbiguousWidth ambiguous) { return ambiguous == AmbiguousWidth::Wide ? "wide" : "narrow"; }

CellFrame renderAt(const draw::RasterSurface& raster, PictureSize size, AmbiguousWidth ambiguous) {
    return renderPicture(raster, size, CellFitter(CellPattern::Half, ambiguous));
}

// The longest start of a code-page-932 text that fits in so many terminal columns, and the
// columns it takes.
std::pair<std::string, int> fittingStart(std::string_view cp932, int columns, AmbiguousWidth ambiguous) {
    std::string start;
    int taken = 0;
    for (std::size_t i = 0; i < cp932.size();) {
        const text::Cp932Character character = text::cp932CharacterAt(cp932, i);
        const int width = text::cp932Columns(character, ambiguous);
        if (taken + width > columns) break;
        start += cp932.substr(i, character.length);
        taken += width;
        i += character.length;
    }
    return {start, taken};
}

int columnsOf(std::string_view cp932, AmbiguousWidth ambiguous) {
    return fittingStart(cp932, static_cast<int>(cp932.size()) * 2, ambiguous).second;
}

struct TerminalSize {
    int columns;
    int rows;
};
constexpr TerminalSize SIZES[] = {{80, 24}, {100, 32}, {120, 40}, {175, 63}, {40, 12}};

struct SceneCase {
    const char* name;
    Scene scene;
    int playerX;
    int playerY;
};
constexpr SceneCase SCENES[] = {
    {"the title at its key wait", Scene::TitleAtKeyWait, 200, 350},
    {"the title with the manager", Scene::TitleAfterKey, 200, 350},
    {"the normal ending", Scene::NormalEnding, 200, 350},
    {"the normal ending by the road", Scene::NormalEnding, 330, 250},
    {"the collapse", Scene::CollapseEnding, 200, 350},
    {"the collapse higher up", Scene::CollapseEnding, 320, 200},
};

bool isText(CellKind kind) { return kind == CellKind::Text || kind == CellKind::WideText || kind == CellKind::WideTail; }

// Whether any raster pixel of a cell's share of the region falls inside a box.
bool cellMeets(const CellFrame& frame, int column, int row, const draw::Box& box) {
    if (column >= frame.pictureColumns()) return false;
    const auto side = [](int origin, int length, int n, int i) {
        return origin + static_cast<int>(static_cast<std::int64_t>(length) * i / n);
    };
    const draw::Box& region = PICTURE_REGION;
    const int left = side(region.left, region.width(), frame.pictureColumns(), column);
    const int right = std::max(side(region.left, region.width(), frame.pictureColumns(), column + 1), left + 1);
    const int top = side(region.top, region.height(), frame.rows() * 2, row * 2);
    const int bottom = std::max(side(region.top, region.height(), frame.rows() * 2, row * 2 + 2), top + 1);
    return draw::intersects({left, top, right, bottom}, box);
}

// The texts' characters as code-page-932 bytes, read row by row, left to right.
std::string readText(const CellFrame& frame) {
    std::string read;
    for (int r = 0; r < frame.rows(); ++r) {
        for (int c = 0; c < frame.columns(); ++c) {
            const Cell& cell = frame.at(c, r);
            if (cell.kind != CellKind::Text && cell.kind != CellKind::WideText) continue;
            if (cell.code > 0xFF) read.push_back(static_cast<char>(cell.code >> 8));
            read.push_back(static_cast<char>(cell.code & 0xFF));
        }
    }
    return read;
}

// Whether every byte of text appears in read in its order.
bool appearsInOrder(std::string_view text, std::string_view read) {
    std::size_t at = 0;
    for (const char byte : text) {
        at = read.find(byte, at);
        if (at == read.npos) return false;
        ++at;
    }
    return true;
}

std::uint16_t firstCode(std::string_view cp932, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(cp932[i]); };
    if (byte(at) >= 0x80 && byte(at) != 0xDF && (byte(at) < 0xA1 || byte(at) > 0xDF)) {
        return static_cast<std::uint16_t>(byte(at) << 8 | byte(at + 1));
    }
    return byte(at);
}

// The row on which a line starts at the column: its first two characters stand there.
int startRow(const CellFrame& frame, int column, std::string_view line) {
    const std::uint16_t first = firstCode(line, 0);
    const std::size_t secondAt = first > 0xFF ? 2 : 1;
    const std::uint16_t second = firstCode(line, secondAt);
    for (int r = 0; r < frame.rows(); ++r) {
        const int secondColumn = column + (frame.at(column, r).kind == CellKind::WideText ? 2 : 1);
        if (secondColumn >= frame.columns()) break;
        if (frame.at(column, r).code == first && frame.at(secondColumn, r).code == second &&
            frame.at(column, r).kind != CellKind::Picture) {
            return r;
        }
    }
    return -1;
}

void expectClearOfFigures(const GamePicture& picture, const CellFrame& frame) {
    int covered = 0;
    for (int r = 0; r < frame.rows(); ++r) {
        for (int c = 0; c < frame.columns(); ++c) {
            if (!isText(frame.at(c, r).kind)) continue;
            const bool onWorker = picture.workerShows && cellMeets(frame, c, r, picture.workerBox());
            const bool onManager = picture.managerShows && cellMeets(frame, c, r, picture.managerBox());
            if (!onWorker && !onManager) continue;
            if (++covered <= 3) ADD_FAILURE() << "text on the " << (onWorker ? "worker" : "manager") << " at " << c << "," << r;
        }
    }
}

// Every character of each text, in order; of a text wider than the frame, those that fit in it.
void expectEveryCharacterInOrder(const GamePicture& picture, const CellFrame& frame, AmbiguousWidth ambiguous) {
    const std::string read = readText(frame);
    std::size_t total = 0;
    for (const std::string& text : picture.texts) {
        const std::string shown = fittingStart(text, frame.columns(), ambiguous).first;
        EXPECT_TRUE(appearsInOrder(shown, read)) << "a text lost characters or their order";
        total += shown.size();
    }
    EXPECT_EQ(read.size(), total) << "no character twice, none left out";
}

// The monologue's lines start at one column, one above the other, evenly spaced: the cell under
// x 300, or left of it as far as the longest line needs to end inside the frame.
void expectEvenMonologue(const GamePicture& picture, const CellFrame& frame, AmbiguousWidth ambiguous) {
    int widest = 0;
    for (std::size_t i = 0; i < 6; ++i) widest = std::max(widest, columnsOf(picture.texts[i], ambiguous));
    const int under = (300 - PICTURE_REGION.left) * frame.pictureColumns() / PICTURE_REGION.width();
    const int column = std::max(0, std::min(under, frame.columns() - widest));
    std::vector<int> rows;
    for (std::size_t i = 0; i < 6; ++i) {
        rows.push_back(startRow(frame, column, picture.texts[i]));
        ASSERT_GE(rows.back(), 0) << "line " << i + 1 << " starts under x 300";
        if (i > 0) {
            EXPECT_GT(rows[i], rows[i - 1]) << "line " << i + 1 << " below line " << i;
        }
    }
    for (std::size_t i = 2; i < rows.size(); ++i) EXPECT_EQ(rows[i] - rows[i - 1], rows[1] - rows[0]) << "line " << i + 1;
}

TEST(TextLayoutTest, TheGamesTextsStayClearOfTheFiguresWholeAndInOrder) {
    for (const AmbiguousWidth ambiguous : WIDTHS) {
        for (const TerminalSize size : SIZES) {
            for (const SceneCase& scene : SCENES) {
                SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows) + ", " + scene.name + ", " +
                             widthName(ambiguous));
                const GamePicture picture(scene.scene, scene.playerX, scene.playerY);
                const CellFrame frame = renderAt(picture.raster, pictureSizeFor(size.columns, size.rows), ambiguous);
                EXPECT_LE(frame.columns(), size.columns) << "never wider than the terminal";
                EXPECT_LT(frame.rows(), size.rows) << "the bottom line stays for the cursor";
                // At 40x12 the title's lines (up to 50 columns) are wider than the 32 columns right
                // of the worker, and its 11 rows hold no six beside him: kept whole, they cross him.
                const bool title = scene.scene == Scene::TitleAtKeyWait || scene.scene == Scene::TitleAfterKey;
                if (!(size.rows == 12 && title)) expectClearOfFigures(picture, frame);
                expectEveryCharacterInOrder(picture, frame, ambiguous);
                if (title) expectEvenMonologue(picture, frame, ambiguous);
            }
        }
    }
}

TEST(TextLayoutTest, AtTheSizeTheReadmePromisesTheTitlesLinesStandAtTheirPlaceOneRowApart) {
    for (const AmbiguousWidth ambiguous : WIDTHS) {
        SCOPED_TRACE(widthName(ambiguous));
        const GamePicture picture(Scene::TitleAtKeyWait, 200, 350);
        const CellFrame frame = renderAt(picture.raster, pictureSizeFor(80, 24), ambiguous);  // a 64 x 23 picture
        const int column = 270 * 64 / 840;  // under x 300: even the longest line, 54 columns at most, ends inside
        const int firstRow = (300 + 9 - PICTURE_REGION.top) * 23 / PICTURE_REGION.height();
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(startRow(frame, column, picture.texts[static_cast<std::size_t>(i)]), firstRow + i);
        }
    }
}

// The code-page-932 characters of the cells [from, from + columns) of a row, a wide one once.
std::string readCells(const CellFrame& frame, int row, int from, int columns) {
    std::string read;
    for (int c = from; c < from + columns && c < frame.columns(); ++c) {
        const Cell& cell = frame.at(c, row);
        if (cell.kind == CellKind::WideTail) continue;
        if (cell.kind != CellKind::Text && cell.kind != CellKind::WideText) return read + "<not a text>";
        if (cell.code > 0xFF) read.push_back(static_cast<char>(cell.code >> 8));
        read.push_back(static_cast<char>(cell.code & 0xFF));
    }
    return read;
}

int textCells(const CellFrame& frame) {
    int cells = 0;
    for (int r = 0; r < frame.rows(); ++r) {
        for (int c = 0; c < frame.columns(); ++c) cells += isText(frame.at(c, r).kind) ? 1 : 0;
    }
    return cells;
}

std::string repeated(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// Lines drawn at x 450, 20 pixels apart, on a picture of 40 columns of 21 pixels and 30 rows of 20:
// the cell under x 450 is column 20 and the first line's row 15. A line never wraps: the block
// moves left together until its longest line ends at the frame's last column, and only a line
// wider than the frame is cut, at a character boundary.
TEST(TextLayoutTest, ALineNeverWrapsItsBlockMovesLeftToEndAtTheLastColumn) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    struct Case {
        const char* what;
        int frameColumns;
        AmbiguousWidth ambiguous;
        std::vector<std::string> lines;  // UTF-8
        int column;                      // where the block's lines start
    };
    const Case cases[] = {
        {"a line ending at the last column stays under its x", 46, AmbiguousWidth::Narrow, {alphabet}, 20},
        {"a line four columns too long moves left four", 46, AmbiguousWidth::Narrow, {alphabet + "0123"}, 16},
        {"the block moves as its longest line needs", 46, AmbiguousWidth::Narrow, {"ij", alphabet + "012345", "kl"}, 14},
        {"without free columns the picture's edge is the last", 40, AmbiguousWidth::Narrow, {alphabet + "0123"}, 10},
        {"a line wider than the frame starts at its first column", 46, AmbiguousWidth::Narrow,
         {alphabet + alphabet, "ij"}, 0},
        {"a wide character that would cross the last column is cut", 45, AmbiguousWidth::Narrow,
         {repeated("工", 24)}, 0},
        {"\"…\" one column wide fits", 46, AmbiguousWidth::Narrow, {"工場" + repeated("…", 12)}, 20},
        {"\"…\" two columns wide moves left", 46, AmbiguousWidth::Wide, {"工場" + repeated("…", 12)}, 18},
        {"ambiguous characters one column wide", 46, AmbiguousWidth::Narrow, {repeated("×○※αЯ─", 4)}, 20},
        {"ambiguous characters two columns wide", 46, AmbiguousWidth::Wide, {repeated("×○※αЯ─", 4)}, 0},
        {"kana two columns wide either way", 46, AmbiguousWidth::Narrow, {"ｱｲｳ" + repeated("あ", 12)}, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        draw::RasterSurface raster;
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            lines.push_back(text::utf8ToCp932(c.lines[i]));
            raster.textOutA(450, 341 + 20 * static_cast<int>(i), lines.back());
        }
        const CellFrame frame = renderAt(raster, PictureSize{40, 30, c.frameColumns}, c.ambiguous);
        int shownCells = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto [shown, columns] = fittingStart(lines[i], c.frameColumns - c.column, c.ambiguous);
            EXPECT_EQ(readCells(frame, 15 + static_cast<int>(i), c.column, columns), shown) << "line " << i + 1;
            if (c.column > 0) {
                EXPECT_EQ(shown, lines[i]) << "line " << i + 1 << " whole";
            }
            shownCells += columns;
        }
        EXPECT_EQ(textCells(frame), shownCells) << "no character anywhere else: nothing wrapped";
    }
}

// The collapse's cry, 42 columns, drawn 50 pixels right of the worker: near the road's right
// side it would run past the terminal's edge; it stands whole on one row, ending at the last
// column, clear of the manager where he stands apart as a figure.
TEST(TextLayoutTest, TheCollapsesCryStaysWholeOnItsRowAtTheTerminalsEdge) {
    struct Case {
        TerminalSize size;
        int playerX;
        int playerY;
        // Unless the beam shows longer than scenery beside the burst (a quarter of the region), it
        // joins him to the burst: one drawing, too large to be a figure, which texts may cross.
        bool managerApart;
    };
    const Case cases[] = {
        {{160, 60}, 680, 350, false}, {{175, 63}, 680, 350, false}, {{160, 60}, 600, 350, false},
        {{175, 63}, 600, 200, false}, {{160, 60}, 200, 350, true},  {{175, 63}, 320, 200, true},
        {{80, 24}, 680, 350, false},  {{100, 32}, 450, 500, false},
    };
    for (const Case& c : cases) {
        for (const AmbiguousWidth ambiguous : WIDTHS) {
            SCOPED_TRACE(std::to_string(c.size.columns) + "x" + std::to_string(c.size.rows) + " at x " +
                         std::to_string(c.playerX) + ", " + widthName(ambiguous));
            const GamePicture picture(Scene::CollapseEnding, c.playerX, c.playerY);
            const CellFrame frame = renderAt(picture.raster, pictureSizeFor(c.size.columns, c.size.rows), ambiguous);
            const std::string& cry = picture.texts.front();
            const int width = columnsOf(cry, ambiguous);
            ASSERT_EQ(width, 42);
            const int under = (c.playerX + 50 - PICTURE_REGION.left) * frame.pictureColumns() / PICTURE_REGION.width();
            const int column = std::min(under, frame.columns() - width);
            const int row = startRow(frame, column, cry);
            ASSERT_GE(row, 0) << "the cry starts at column " << column;
            EXPECT_EQ(readCells(frame, row, column, width), cry) << "whole on its row";
            EXPECT_EQ(textCells(frame), width) << "nothing of it anywhere else";
            if (under + width > frame.columns()) {
                EXPECT_EQ(frame.at(frame.columns() - 1, row).kind, CellKind::WideTail) << "it ends at the last column";
            }
            if (c.managerApart) expectClearOfFigures(picture, frame);
        }
    }
}

TEST(TextLayoutTest, CellsUnderATextsBoxWithoutCharactersShowWhatLiesAroundNotPaper) {
    draw::RasterSurface raster;
    game::Palette palette(raster);
    palette.createPalette();
    game::drawField(raster, palette);
    game::drawRoad(raster, palette);
    palette.releasePalette();
    raster.textOutA(250, 300, game::text(game::TextId::NormalShout1));  // 34 bytes: its box reaches x 522
    const PictureSize size = pictureSizeFor(175, 63);                      // 5 raster pixels a column
    const CellFrame frame = renderPicture(raster, size);
    const int row = (300 + 9 - PICTURE_REGION.top) * size.rows / PICTURE_REGION.height();
    const int roadColumn = (505 - PICTURE_REGION.left) * size.columns / PICTURE_REGION.width();  // under the box
    ASSERT_EQ(frame.at(roadColumn, row).kind, CellKind::Picture) << "the characters end left of it";
    for (int r = row - 1; r <= row + 1; ++r) {
        EXPECT_EQ(frame.at(roadColumn, r).top, (draw::Colour{180, 180, 180})) << "row " << r;
        EXPECT_EQ(frame.at(roadColumn, r).bottom, (draw::Colour{180, 180, 180})) << "row " << r;
    }
}

}  // namespace
}  // namespace tsubahaki::display
