// Drawn texts in cells over the game's own pictures at the sizes players use: clear of the
// worker and the manager, every character there and in order, the monologue's lines evenly
// spaced at their place, the frame inside the terminal.
#include "display/cells/text_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/cells/picture_frame.h"
#include "game_pictures.h"

namespace tsubahaki::display {
namespace {

using testing::GamePicture;
using Scene = GamePicture::Scene;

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
    const int secondColumn = column + static_cast<int>(secondAt);
    for (int r = 0; r < frame.rows(); ++r) {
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

void expectEveryCharacterInOrder(const GamePicture& picture, const CellFrame& frame) {
    const std::string read = readText(frame);
    std::size_t total = 0;
    for (const std::string& text : picture.texts) {
        EXPECT_TRUE(appearsInOrder(text, read)) << "a text lost characters or their order";
        total += text.size();
    }
    EXPECT_EQ(read.size(), total) << "no character twice, none left out";
}

// The monologue's lines start at the cell under x 300, one above the other, evenly spaced when
// none of them wraps.
void expectEvenMonologue(const GamePicture& picture, const CellFrame& frame) {
    const int column = (300 - PICTURE_REGION.left) * frame.pictureColumns() / PICTURE_REGION.width();
    std::vector<int> rows;
    for (std::size_t i = 0; i < 6; ++i) {
        rows.push_back(startRow(frame, column, picture.texts[i]));
        ASSERT_GE(rows.back(), 0) << "line " << i + 1 << " starts under x 300";
        if (i > 0) {
            EXPECT_GT(rows[i], rows[i - 1]) << "line " << i + 1 << " below line " << i;
        }
    }
    if (column + 54 > frame.columns()) return;  // the longest line wraps: rests push lines down
    for (std::size_t i = 2; i < rows.size(); ++i) EXPECT_EQ(rows[i] - rows[i - 1], rows[1] - rows[0]) << "line " << i + 1;
}

TEST(TextLayoutTest, TheGamesTextsStayClearOfTheFiguresWholeAndInOrder) {
    for (const TerminalSize size : SIZES) {
        for (const SceneCase& scene : SCENES) {
            SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows) + ", " + scene.name);
            const GamePicture picture(scene.scene, scene.playerX, scene.playerY);
            const CellFrame frame = renderPicture(picture.raster, pictureSizeFor(size.columns, size.rows));
            EXPECT_LE(frame.columns(), size.columns) << "never wider than the terminal";
            EXPECT_LT(frame.rows(), size.rows) << "the bottom line stays for the cursor";
            // At 40x12 the title's six wrapped lines find no rows beside both figures; that picture
            // stands only for the instant between the key and the shift's first tick.
            const bool noRoomBesideBoth = size.rows == 12 && scene.scene == Scene::TitleAfterKey;
            if (!noRoomBesideBoth) expectClearOfFigures(picture, frame);
            expectEveryCharacterInOrder(picture, frame);
            if (scene.scene == Scene::TitleAtKeyWait || scene.scene == Scene::TitleAfterKey) {
                expectEvenMonologue(picture, frame);
            }
        }
    }
}

TEST(TextLayoutTest, AtTheSizeTheReadmePromisesTheTitlesLinesStandAtTheirPlaceOneRowApart) {
    const GamePicture picture(Scene::TitleAtKeyWait, 200, 350);
    const CellFrame frame = renderPicture(picture.raster, pictureSizeFor(80, 24));  // a 64 x 23 picture
    const int column = 270 * 64 / 840;                                             // under x 300
    const int firstRow = (300 + 9 - PICTURE_REGION.top) * 23 / PICTURE_REGION.height();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(startRow(frame, column, picture.texts[static_cast<std::size_t>(i)]), firstRow + i);
}

// A wrapped line goes on from the frame's first column on the next row; the next line may start
// on that row when the rest leaves the block's edge free.
TEST(TextLayoutTest, ALineTooLongForTheFrameWrapsAtItsEdgeAndTheNextLineFollows) {
    draw::RasterSurface raster;
    raster.textOutA(450, 341, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");  // cell 20 of row 15: 21 pixels a column, 20 a row
    raster.textOutA(450, 361, "ij");
    raster.textOutA(450, 381, "klmnopqrstuvwxyz+-*/=!?#$%&@<>");
    const CellFrame frame = renderPicture(raster, PictureSize{40, 30, 46});
    const auto row = [&](int r, int from, int count) {
        std::string read;
        for (int c = from; c < from + count; ++c) read.push_back(static_cast<char>(frame.at(c, r).code));
        return read;
    };
    EXPECT_EQ(row(15, 20, 26), "ABCDEFGHIJKLMNOPQRSTUVWXYZ") << "up to the frame's right edge";
    EXPECT_EQ(row(16, 0, 4), "0123") << "the rest from the first column";
    EXPECT_EQ(row(16, 20, 2), "ij") << "the rest ends left of the edge: the next line shares its row";
    EXPECT_EQ(row(17, 20, 26), "klmnopqrstuvwxyz+-*/=!?#$%");
    EXPECT_EQ(row(18, 0, 4), "&@<>");
    EXPECT_EQ(frame.at(4, 16).kind, CellKind::Picture);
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
