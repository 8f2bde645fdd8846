#include "display/cells/frame_encoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "display/cells/internal/block_glyphs.h"
#include "display/cells/pattern_shape.h"
#include "draw/paint_text.h"
#include "terminal/control_sequences.h"
#include "text/terminal_columns.h"
#include "text/utf8.h"

namespace tsubahaki::display {
namespace {

using terminal::CursorCommand;
using terminal::RESET_ATTRIBUTES;
constexpr std::string_view UPPER_HALF_BLOCK = "\xe2\x96\x80";
constexpr std::string_view LOWER_HALF_BLOCK = "\xe2\x96\x84";

bool contains(std::string_view haystack, std::string_view needle) { return haystack.find(needle) != haystack.npos; }

char32_t firstCodePoint(std::string_view utf8) { return utf8.empty() ? 0 : text::decodeUtf8(utf8).codePoint; }

// Characters every terminal draws two columns wide. Others that code page 932 counts as double
// (Greek, box drawing, "…") are drawn one or two wide depending on the terminal.
bool surelyWide(char32_t c) { return text::terminalColumns(c) == 2; }

// Whether the terminal drew a glyph in the cell: a character, or a block where the picture is
// drawn with them.
bool drawsGlyph(const Cell& cell, bool blocks) {
    return cell.kind == CellKind::Text || cell.kind == CellKind::WideText ||
           (blocks && cell.kind == CellKind::Picture && cell.top != cell.bottom);
}

// A vector font's glyph may spill a pixel into the cells beside it, and a terminal clears only
// the cell it writes: when a glyph gives way to a plain space, the plain cells beside it are
// written again too, or a thin tick of it stays behind in them (trails where a figure passed,
// marks where a text stood). A glyph replaced by a glyph spills where the old one did.
void sweepOverhangs(std::span<const Cell> was, std::span<const Cell> now, bool blocks,
                    std::vector<std::uint8_t>& dirty) {
    const std::size_t columns = dirty.size();
    const auto plain = [&](std::size_t c) {
        return now[c].kind == CellKind::Picture && !drawsGlyph(now[c], blocks);
    };
    // A neighbour marked here is plain now; unless it changed it was plain before too, so it sweeps
    // nothing further itself.
    for (std::size_t c = 0; c < columns; ++c) {
        if (dirty[c] == 0 || !drawsGlyph(was[c], blocks) || !plain(c)) continue;
        if (c > 0 && plain(c - 1)) dirty[c - 1] = 1;
        if (c + 1 < columns && plain(c + 1)) dirty[c + 1] = 1;
    }
}

// Which cells of a row must be sent: those that changed, and both halves of any double-width
// character that is drawn or overwritten. False when the row is the same as shown. With nothing
// shown the rows are fresh and cleared, so blank cells are blank already.
bool dirtyCells(const CellFrame* shown, const CellFrame& next, int row, bool blocks,
                std::vector<std::uint8_t>& dirty) {
    const auto columns = static_cast<std::size_t>(next.columns());
    dirty.assign(columns, 0);
    if (!shown) {
        const std::span<const Cell> now = next.row(row);
        for (std::size_t c = 0; c < columns; ++c) dirty[c] = now[c].kind != CellKind::Blank ? 1 : 0;
        return true;
    }
    const std::span<const Cell> was = shown->row(row), now = next.row(row);
    if (std::memcmp(was.data(), now.data(), columns * sizeof(Cell)) == 0) return false;
    bool text = false;
    for (std::size_t c = 0; c < columns; ++c) {
        dirty[c] = std::memcmp(&was[c], &now[c], sizeof(Cell)) != 0 ? 1 : 0;
        text = text || was[c].kind == CellKind::WideText || now[c].kind == CellKind::WideText;
    }
    sweepOverhangs(was, now, blocks, dirty);
    if (!text) return true;
    for (std::size_t c = 0; c + 1 < columns; ++c) {
        const bool widePair = now[c].kind == CellKind::WideText || was[c].kind == CellKind::WideText;
        if (widePair && (dirty[c] != 0 || dirty[c + 1] != 0)) dirty[c] = dirty[c + 1] = 1;
    }
    return true;
}

}  // namespace

ColourMode colourModeFor(const char* colorterm, const char* term) {
    const std::string_view ct = colorterm ? colorterm : "";
    const std::string_view t = term ? term : "";
    if (ct == "truecolor" || ct == "24bit") return ColourMode::TrueColour;
    if (contains(t, "direct") || contains(t, "truecolor") || contains(t, "24bit")) return ColourMode::TrueColour;
    return ColourMode::Palette256;
}

int nearestPaletteIndex(draw::Colour colour) {
    static constexpr std::array<int, 6> LEVELS = {0, 95, 135, 175, 215, 255};
    const auto nearestLevel = [](int v) {
        int best = 0;
        for (int i = 1; i < 6; ++i) {
            if (std::abs(LEVELS[static_cast<std::size_t>(i)] - v) < std::abs(LEVELS[static_cast<std::size_t>(best)] - v)) best = i;
        }
        return best;
    };
    const auto distance = [&](int r, int g, int b) {
        return (r - colour.red()) * (r - colour.red()) + (g - colour.green()) * (g - colour.green()) +
               (b - colour.blue()) * (b - colour.blue());
    };
    const int ri = nearestLevel(colour.red()), gi = nearestLevel(colour.green()), bi = nearestLevel(colour.blue());
    const int cubeIndex = 16 + 36 * ri + 6 * gi + bi;
    const int cubeDistance = distance(LEVELS[static_cast<std::size_t>(ri)], LEVELS[static_cast<std::size_t>(gi)],
                                      LEVELS[static_cast<std::size_t>(bi)]);
    const int grey = (colour.red() + colour.green() + colour.blue()) / 3;
    const int step = std::clamp((grey - 8 + 5) / 10, 0, 23);
    const int level = 8 + 10 * step;
    return distance(level, level, level) < cubeDistance ? 232 + step : cubeIndex;
}

struct FrameEncoder::Writer {
    // Where the cursor stands and which colours are in force: all a rewrite of some cells may
    // have to take back.
    struct State {
        int row = 0;
        int column = 0;
        bool columnKnown = true;
        TerminalColours colours;
        bool wroteCells = false;
    };

    Writer(const FrameEncoder& encoder, int rows, TerminalColours colours,
           std::unordered_map<std::uint16_t, std::string>& characterCache)
        : colourMode(encoder.colours_), encoding(encoder.encoding_), ambiguousWidth(encoder.ambiguous_),
          pattern(encoder.pattern_), blockBytes(encoder.blocks_),
          blocks(encoding == text::TerminalEncoding::Utf8 &&
                 (pattern != CellPattern::Half || ambiguousWidth == text::AmbiguousWidth::Narrow)),
          parkRow(rows), state{rows, 0, true, colours, false}, characters(characterCache) {}

    ColourMode colourMode;
    text::TerminalEncoding encoding;
    text::AmbiguousWidth ambiguousWidth;
    CellPattern pattern;
    const std::vector<std::string>& blockBytes;
    // Shift_JIS has no block characters, and the half blocks are East Asian ambiguous: where they
    // cannot be written or would be drawn two cells wide, a picture cell is a coloured space.
    // Quadrant and sextant frames are fitted to characters that stay narrow there.
    bool blocks;
    int parkRow;
    State state;
    std::unordered_map<std::uint16_t, std::string>& characters;
    std::string out;

    // The shortest way to the column: carriage return, a relative step or an absolute column.
    std::string columnMove(int target) const {
        if (state.columnKnown && target == state.column) return {};
        if (target == 0) return "\r";
        std::string best = terminal::shortest(CursorCommand::Column, target + 1);
        if (!state.columnKnown) return best;
        std::string relative = target == state.column - 1 ? std::string("\b")
                               : target > state.column    ? terminal::shortest(CursorCommand::Forward, target - state.column)
                                                          : terminal::shortest(CursorCommand::Back, state.column - target);
        return relative.size() < best.size() ? relative : best;
    }

    // The shortest way down to a row and column: a cursor-down and a column move, a line feed and
    // an absolute column, or for column 0 a cursor-next-line. A line feed never scrolls here: the
    // picture ends above the line the cursor parks on. The terminal's output processing may add a
    // carriage return to it, so the column after it is set afresh.
    std::string downMove(int rows, int targetColumn) {
        if (targetColumn == 0 && rows > 1) return terminal::shortest(CursorCommand::NextLine, rows);
        std::string down = terminal::shortest(CursorCommand::Down, rows) + columnMove(targetColumn);
        if (rows != 1) return down;
        const State saved = state;
        state.columnKnown = false;
        std::string feed(1, '\n');  // appended to, not "\n" + ...: GCC 12 warns falsely of the latter
        feed += columnMove(targetColumn);
        state = saved;
        return feed.size() < down.size() ? feed : down;
    }

    void moveTo(int targetRow, int targetColumn) {
        if (targetRow < state.row) out += terminal::shortest(CursorCommand::Up, state.row - targetRow) + columnMove(targetColumn);
        else if (targetRow > state.row) out += downMove(targetRow - state.row, targetColumn);
        else out += columnMove(targetColumn);
        state.row = targetRow;
        state.column = targetColumn;
        state.columnKnown = true;
    }

    void appendColour(bool foreground, draw::Colour c) {
        out += foreground ? "38;" : "48;";
        if (colourMode == ColourMode::TrueColour) {
            out += "2;" + std::to_string(c.red()) + ";" + std::to_string(c.green()) + ";" + std::to_string(c.blue());
        } else {
            out += "5;" + std::to_string(nearestPaletteIndex(c));
        }
    }

    // Puts the colours in force, in one SGR.
    void setColours(const TerminalColours& want) {
        TerminalColours& now = state.colours;
        if (want == now) return;
        out += terminal::SELECT_GRAPHICS;
        bool first = true;
        const auto separate = [&] {
            if (!first) out += ';';
            first = false;
        };
        if (want.reversed != now.reversed) {
            separate();
            out += want.reversed ? "7" : "27";
        }
        if (want.foreground != now.foreground) {
            separate();
            appendColour(true, *want.foreground);
        }
        if (want.background != now.background) {
            separate();
            appendColour(false, *want.background);
        }
        out += 'm';
        now = want;
    }

    const std::string& characterBytes(std::uint16_t code) {
        auto it = characters.find(code);
        if (it != characters.end()) return it->second;
        std::string cp932;
        if (code > 0xFF) cp932.push_back(static_cast<char>(code >> 8));
        cp932.push_back(static_cast<char>(code & 0xFF));
        return characters.emplace(code, text::cp932ForTerminal(cp932, encoding)).first->second;
    }

    // What a cell may be written as. A half-block frame without half blocks keeps its size, one
    // colour per cell.
    CellChoices choicesAt(const CellFrame& frame, int c, int r) const {
        const Cell& cell = frame.at(c, r);
        if (cell.kind != CellKind::Picture) return {{Glyph::Character, draw::TEXT_INK, draw::TEXT_PAPER}, std::nullopt};
        if (blocks && pattern == CellPattern::Half) return halfBlockChoices(frame, c, r);
        if (blocks) return blockChoices(cell, pattern, ambiguousWidth);
        const draw::Colour colour = oneColourOf(cell.top, cell.bottom);
        return {{Glyph::Space, colour, colour}, std::nullopt};
    }

    // A character in two cells. The texts are laid out at the terminal's measured width, so an
    // ambiguous one ("…", Greek, box drawing) is in two cells only where the terminal draws it two
    // wide, and in one cell, written as it is, where narrow. Should a frame still give it two cells
    // in a terminal that draws it narrow, both are cleared first and the cursor is placed
    // explicitly afterwards. Where ambiguous characters are drawn two wide, every double-byte
    // character of code page 932 is two wide (none is narrow in Unicode).
    void writeWide(const std::string& bytes) {
        const bool mayBeNarrow = encoding == text::TerminalEncoding::Utf8 && ambiguousWidth == text::AmbiguousWidth::Narrow;
        if (mayBeNarrow && !surelyWide(firstCodePoint(bytes))) {
            out += terminal::BLANK_TWO_CELLS_AND_BACK;
            out += bytes;
            state.columnKnown = false;
        } else {
            out += bytes;
        }
    }

    // A cell beside the picture that holds nothing: a space in the terminal's own colours.
    void writeBlank() {
        if (state.colours != TerminalColours{}) {
            out += RESET_ATTRIBUTES;
            state.colours = {};
        }
        out += ' ';
    }

    // The form and colours of cell c: as they are in force when they can be, else the cheapest
    // for it and for the cell written after it (column next of the row; none when negative).
    Painting paintingOf(const CellFrame& frame, int c, int r, int next) const {
        const CellChoices choices = choicesAt(frame, c, r);
        if (const std::optional<Painting> free = paintingInForce(choices, state.colours)) return *free;
        if (next < 0) return choosePainting(choices, nullptr, state.colours);
        const CellChoices following = choicesAt(frame, next, r);
        return choosePainting(choices, &following, state.colours);
    }

    // Writes a cell; next is the column of the cell to be written after it in the row, whose
    // colours are worth keeping (none when negative).
    void writeCell(const CellFrame& frame, int c, int r, int next) {
        const Cell& cell = frame.at(c, r);
        if (cell.kind == CellKind::WideTail) return;  // drawn with its character
        moveTo(r, c);
        state.wroteCells = true;
        int width = 1;
        if (cell.kind == CellKind::Blank) {
            writeBlank();
            advance(frame, width);
            return;
        }
        const Painting painting = paintingOf(frame, c, r, next);
        setColours(painting.colours);
        switch (painting.form.glyph) {
            case Glyph::Space: out += ' '; break;
            case Glyph::UpperHalf: out += UPPER_HALF_BLOCK; break;
            case Glyph::LowerHalf: out += LOWER_HALF_BLOCK; break;
            case Glyph::Block: out += blockBytes[painting.form.mask]; break;
            case Glyph::Character:
                if (cell.kind == CellKind::WideText) {
                    writeWide(characterBytes(cell.code));
                    width = 2;
                } else {
                    out += characterBytes(cell.code);
                }
                break;
        }
        advance(frame, width);
    }

    void advance(const CellFrame& frame, int width) {
        state.column += width;
        // At the right margin the terminal holds a pending wrap; never rely on where it goes.
        if (state.column >= frame.columns()) state.columnKnown = false;
    }

    // The bytes that writing the cells [from, to) of a row would add, with the writer left as it was.
    std::size_t costOf(const CellFrame& frame, int r, int from, int to, int next) {
        const State saved = state;
        const std::size_t size = out.size();
        writeRun(frame, r, from, to, next);
        const std::size_t cost = out.size() - size;
        out.resize(size);
        state = saved;
        return cost;
    }

    // A gap of one or two unchanged cells before cell c is written over again when that is
    // shorter than moving across it; cells of wide characters are always moved across.
    bool bridgeable(const CellFrame& frame, int c, int r) const {
        const int gap = c - state.column;
        if (!state.columnKnown || r != state.row || gap < 1 || gap > 2) return false;
        for (int g = state.column; g < c; ++g) {
            if (frame.at(g, r).kind != CellKind::Picture && frame.at(g, r).kind != CellKind::Text) return false;
        }
        return true;
    }

    // Writes the cells [from, to) of a row, each looking ahead to the one after it.
    void writeRun(const CellFrame& frame, int r, int from, int to, int next) {
        for (int c = from; c < to; ++c) writeCell(frame, c, r, c + 1 < to ? c + 1 : next);
    }

    // Writes the changed cell c, and the gap before it when that is shorter than a move; next is
    // the changed cell after it, if any.
    void writeChanged(const CellFrame& frame, int c, int r, int next) {
        if (bridgeable(frame, c, r) && costOf(frame, r, state.column, c + 1, next) < costOf(frame, r, c, c + 1, next)) {
            writeRun(frame, r, state.column, c + 1, next);
        } else {
            writeCell(frame, c, r, next);
        }
    }
};

FrameEncoder::FrameEncoder(ColourMode colours, text::TerminalEncoding encoding, text::AmbiguousWidth ambiguous,
                           CellPattern pattern, FrameBracket bracket)
    : colours_(colours), encoding_(encoding), ambiguous_(ambiguous), pattern_(pattern), bracket_(bracket) {
    for (SubPixelMask mask = 0; mask <= shapeOf(pattern).all(); ++mask) {
        blocks_.push_back(text::encodeUtf8(blockCharacter(pattern, mask)));
    }
}

std::string FrameEncoder::unchangedFrame() const { return bracketed(bracket_, ""); }

std::string FrameEncoder::encode(const CellFrame* shown, const CellFrame& next) {
    TerminalColours colours;
    std::string out = encode(shown, next, colours);
    if (colours != TerminalColours{}) out.insert(out.size() - bracketEnd(bracket_).size(), RESET_ATTRIBUTES);
    return out;
}

std::string FrameEncoder::encode(const CellFrame* shown, const CellFrame& next, TerminalColours& colours) {
    if (shown && !shown->sameSize(next)) shown = nullptr;
    Writer writer(*this, next.rows(), colours, characters_);
    writer.out += bracketStart(bracket_);
    std::vector<std::uint8_t> dirty;
    std::vector<int> written;
    for (int r = 0; r < next.rows(); ++r) {
        if (!dirtyCells(shown, next, r, writer.blocks, dirty)) continue;
        written.clear();
        for (int c = 0; c < next.columns(); ++c) {
            if (dirty[static_cast<std::size_t>(c)] != 0 && next.at(c, r).kind != CellKind::WideTail) written.push_back(c);
        }
        for (std::size_t i = 0; i < written.size(); ++i) {
            writer.writeChanged(next, written[i], r, i + 1 < written.size() ? written[i + 1] : -1);
        }
    }
    if (writer.state.wroteCells) writer.moveTo(writer.parkRow, 0);
    writer.out += bracketEnd(bracket_);
    colours = writer.state.colours;
    return writer.out;
}

}  // namespace tsubahaki::display
