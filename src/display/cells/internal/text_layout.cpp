#include "display/cells/internal/text_layout.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "display/cells/internal/figure_cells.h"
#include "text/cp932.h"
#include "text/cp932_columns.h"

namespace tsubahaki::display {
namespace {

// A line is placed by its middle: the glyphs are 16 pixels high, the paper a little more.
constexpr int TEXT_HEIGHT = 18;

// One character of a text and the columns the terminal gives it.
struct TextCharacter {
    std::uint16_t code;  // code-page-932, lead byte high
    int width;           // in cells
};

// A text's characters, split as the painter splits them, and the columns they take together.
struct MeasuredLine {
    std::vector<TextCharacter> characters;
    int width = 0;
};

MeasuredLine measure(std::string_view cp932, text::AmbiguousWidth ambiguous) {
    MeasuredLine line;
    for (std::size_t i = 0; i < cp932.size();) {
        const text::Cp932Character character = text::cp932CharacterAt(cp932, i);
        // A control byte or a lone lead byte would act on the terminal: it goes out as "?".
        const bool shows = text::showsAsItself(character);
        const int width = shows ? text::cp932Columns(character, ambiguous) : 1;
        line.characters.push_back({shows ? character.code : std::uint16_t{'?'}, width});
        line.width += width;
        i += character.length;
    }
    return line;
}

// One character of a text at its cell.
struct PlacedCharacter {
    int column;
    int row;
    std::uint16_t code;
    int width;
};
using PlacedLine = std::vector<PlacedCharacter>;

// A text's characters from (column, row) on, cut where one would pass the frame's right edge.
PlacedLine placeLine(const MeasuredLine& text, int column, int row, int frameColumns) {
    PlacedLine line;
    for (const TextCharacter& character : text.characters) {
        if (column + character.width > frameColumns) break;
        line.push_back({column, row, character.code, character.width});
        column += character.width;
    }
    return line;
}

void writeLine(CellFrame& frame, const PlacedLine& line) {
    for (const PlacedCharacter& character : line) {
        Cell& cell = frame.at(character.column, character.row);
        cell.kind = character.width == 2 ? CellKind::WideText : CellKind::Text;
        cell.code = character.code;
        if (character.width == 2) frame.at(character.column + 1, character.row) = Cell{{}, {}, CellKind::WideTail, 0};
    }
}

// Which cells a character may take: inside the frame, no text there yet and, while figures are
// kept clear, no figure either.
class CellUse {
public:
    CellUse(const CellFrame& frame, std::span<const std::uint8_t> figures)
        : columns_(frame.columns()), rows_(frame.rows()), figures_(figures),
          taken_(static_cast<std::size_t>(frame.columns()) * static_cast<std::size_t>(frame.rows()), 0) {}

    bool isFree(const PlacedCharacter& character, bool keepFiguresClear) const {
        if (character.row < 0 || character.row >= rows_ || character.column < 0) return false;
        if (character.column + character.width > columns_) return false;
        for (int c = character.column; c < character.column + character.width; ++c) {
            const std::size_t at = index(c, character.row);
            if (taken_[at] != 0 || (keepFiguresClear && figures_[at] != 0)) return false;
        }
        return true;
    }
    bool isFree(const PlacedLine& line, bool keepFiguresClear) const {
        return std::all_of(line.begin(), line.end(), [&](const PlacedCharacter& c) { return isFree(c, keepFiguresClear); });
    }
    void take(const PlacedLine& line) {
        for (const PlacedCharacter& character : line) {
            for (int c = character.column; c < character.column + character.width; ++c) taken_[index(c, character.row)] = 1;
        }
    }

private:
    std::size_t index(int column, int row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column);
    }
    int columns_;
    int rows_;
    std::span<const std::uint8_t> figures_;
    std::vector<std::uint8_t> taken_;
};

// Texts drawn at one x: the lines of one block, which move together.
struct TextBlock {
    int x;
    std::vector<const draw::TextRun*> lines;  // top to bottom
};

std::vector<TextBlock> blocksOf(std::span<const draw::TextRun> runs) {
    std::vector<TextBlock> blocks;
    for (const draw::TextRun& run : runs) {
        auto block = std::find_if(blocks.begin(), blocks.end(), [&](const TextBlock& b) { return b.x == run.x; });
        if (block == blocks.end()) block = blocks.insert(blocks.end(), TextBlock{run.x, {}});
        block->lines.push_back(&run);
    }
    for (TextBlock& block : blocks) {
        std::stable_sort(block.lines.begin(), block.lines.end(),
                         [](const draw::TextRun* a, const draw::TextRun* b) { return a->y < b->y; });
    }
    return blocks;
}

// Where a block stands before it meets anything: its edge, the row under its first line's middle
// (inside the frame), each line's distance in rows to the line above, rounded on its own so that
// equal gaps give equal steps, and the lines' characters.
struct BlockPlan {
    int column;
    int firstRow;
    std::vector<int> steps;  // steps[i]: rows from line i - 1 to line i; steps[0] unused
    std::vector<MeasuredLine> lines;
};

// The cell under the block's x, moved left as far as its longest line needs to end inside the frame.
int edgeOf(const TextBlock& block, const std::vector<MeasuredLine>& lines, const draw::Box& region,
           const CellFrame& frame) {
    const auto scaled = static_cast<std::int64_t>(block.x - region.left) * frame.pictureColumns() / region.width();
    const int under = static_cast<int>(std::clamp<std::int64_t>(scaled, 0, frame.columns() - 1));
    int widest = 0;
    for (const MeasuredLine& line : lines) widest = std::max(widest, line.width);
    return std::max(0, std::min(under, frame.columns() - widest));
}

BlockPlan planOf(const TextBlock& block, const draw::Box& region, text::AmbiguousWidth ambiguous,
                 const CellFrame& frame) {
    BlockPlan plan{};
    for (const draw::TextRun* line : block.lines) plan.lines.push_back(measure(line->cp932, ambiguous));
    plan.column = edgeOf(block, plan.lines, region, frame);
    const auto middle = static_cast<std::int64_t>(block.lines.front()->y + TEXT_HEIGHT / 2 - region.top);
    const std::int64_t row = middle >= 0 ? middle * frame.rows() / region.height() : -1;
    plan.firstRow = static_cast<int>(std::clamp<std::int64_t>(row, 0, frame.rows() - 1));
    plan.steps.push_back(0);
    for (std::size_t i = 1; i < block.lines.size(); ++i) {
        const std::int64_t gap = block.lines[i]->y - block.lines[i - 1]->y;
        const std::int64_t rows = (2 * gap * frame.rows() + region.height()) / (2 * region.height());
        plan.steps.push_back(static_cast<int>(std::max<std::int64_t>(rows, 1)));
    }
    return plan;
}

// The block's lines with its first line on firstRow, or nothing when a character finds no room.
std::optional<std::vector<PlacedLine>> layOutBlock(const BlockPlan& plan, int firstRow, const CellUse& use,
                                                   bool keepFiguresClear, int frameColumns) {
    std::vector<PlacedLine> lines;
    int start = firstRow;
    for (std::size_t i = 0; i < plan.lines.size(); ++i) {
        if (i > 0) start += plan.steps[i];
        lines.push_back(placeLine(plan.lines[i], plan.column, start, frameColumns));
        if (!use.isFree(lines.back(), keepFiguresClear)) return std::nullopt;
    }
    return lines;
}

// The block at the nearest rows to its plan where it fits, trying below before above.
std::optional<std::vector<PlacedLine>> nearestFit(const BlockPlan& plan, const CellUse& use, bool keepFiguresClear,
                                                  const CellFrame& frame) {
    for (int distance = 0; distance <= frame.rows(); ++distance) {
        for (const int offset : {distance, -distance}) {
            auto lines = layOutBlock(plan, plan.firstRow + offset, use, keepFiguresClear, frame.columns());
            if (lines) return lines;
            if (distance == 0) break;
        }
    }
    return std::nullopt;
}

void placeBlock(const BlockPlan& plan, CellFrame& frame, CellUse& use) {
    auto lines = nearestFit(plan, use, true, frame);
    if (!lines) lines = nearestFit(plan, use, false, frame);
    if (lines) {
        for (const PlacedLine& line : *lines) {
            writeLine(frame, line);
            use.take(line);
        }
        return;
    }
    int start = plan.firstRow;
    for (std::size_t i = 0; i < plan.lines.size(); ++i) {
        if (i > 0) start += plan.steps[i];
        const PlacedLine line = placeLine(plan.lines[i], plan.column, start, frame.columns());
        if (!use.isFree(line, false)) continue;
        writeLine(frame, line);
        use.take(line);
    }
}

}  // namespace

void layOutTexts(std::span<const draw::TextRun> runs, const draw::Box& region, std::span<const std::uint8_t> figures,
                 text::AmbiguousWidth ambiguous, CellFrame& frame) {
    CellUse use(frame, figures);
    for (const TextBlock& block : blocksOf(runs)) placeBlock(planOf(block, region, ambiguous, frame), frame, use);
}

void placeTexts(const draw::Bitmap& bitmap, std::span<const draw::TextRun> runs, const draw::Box& region,
                text::AmbiguousWidth ambiguous, CellFrame& frame) {
    // Without texts, finding the figures would be work for nothing.
    if (runs.empty()) return;
    layOutTexts(runs, region, figureCells(bitmap, runs, region, frame), ambiguous, frame);
}

}  // namespace tsubahaki::display
