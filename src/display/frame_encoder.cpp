#include "display/frame_encoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "console/utf8.h"

namespace tsubahaki::display {
namespace {

constexpr std::string_view BEGIN_SYNC = "\x1b[?2026h";
constexpr std::string_view END_SYNC = "\x1b[?2026l";
constexpr std::string_view RESET_COLOURS = "\x1b[0m";
constexpr std::string_view UPPER_HALF_BLOCK = "\xe2\x96\x80";
constexpr std::string_view LOWER_HALF_BLOCK = "\xe2\x96\x84";
constexpr std::string_view FULL_BLOCK = "\xe2\x96\x88";
constexpr Rgb TEXT_INK{0, 0, 0};
constexpr Rgb TEXT_PAPER{255, 255, 255};

bool contains(std::string_view haystack, std::string_view needle) { return haystack.find(needle) != haystack.npos; }

char32_t firstCodePoint(std::string_view utf8) { return utf8.empty() ? 0 : console::decodeUtf8(utf8).codePoint; }

// Characters every terminal draws two columns wide. Others that code page 932 counts as double
// (Greek, box drawing, "…") are drawn one or two wide depending on the terminal.
bool surelyWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6);
}

Rgb average(Rgb a, Rgb b) {
    return {static_cast<std::uint8_t>((a.r + b.r + 1) / 2), static_cast<std::uint8_t>((a.g + b.g + 1) / 2),
            static_cast<std::uint8_t>((a.b + b.b + 1) / 2)};
}

// Which cells of a row must be sent: those that changed, and both halves of any double-width
// character that is drawn or overwritten. False when the row is the same as shown. With nothing
// shown the rows are fresh and cleared, so blank cells are blank already.
bool dirtyCells(const CellFrame* shown, const CellFrame& next, int row, std::vector<std::uint8_t>& dirty) {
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
    if (!text) return true;
    for (std::size_t c = 0; c + 1 < columns; ++c) {
        const bool widePair = now[c].kind == CellKind::WideText || was[c].kind == CellKind::WideText;
        if (widePair && (dirty[c] != 0 || dirty[c + 1] != 0)) dirty[c] = dirty[c + 1] = 1;
    }
    return true;
}

std::string numbered(std::string_view prefix, int count, char final) {
    std::string out(prefix);
    if (count != 1) out += std::to_string(count);
    out += final;
    return out;
}

}  // namespace

ColourMode colourModeFor(const char* colorterm, const char* term) {
    const std::string_view ct = colorterm ? colorterm : "";
    const std::string_view t = term ? term : "";
    if (ct == "truecolor" || ct == "24bit") return ColourMode::TrueColour;
    if (contains(t, "direct") || contains(t, "truecolor") || contains(t, "24bit")) return ColourMode::TrueColour;
    return ColourMode::Palette256;
}

int nearestPaletteIndex(Rgb colour) {
    static constexpr std::array<int, 6> LEVELS = {0, 95, 135, 175, 215, 255};
    const auto nearestLevel = [](int v) {
        int best = 0;
        for (int i = 1; i < 6; ++i) {
            if (std::abs(LEVELS[static_cast<std::size_t>(i)] - v) < std::abs(LEVELS[static_cast<std::size_t>(best)] - v)) best = i;
        }
        return best;
    };
    const auto distance = [&](int r, int g, int b) {
        return (r - colour.r) * (r - colour.r) + (g - colour.g) * (g - colour.g) + (b - colour.b) * (b - colour.b);
    };
    const int ri = nearestLevel(colour.r), gi = nearestLevel(colour.g), bi = nearestLevel(colour.b);
    const int cubeIndex = 16 + 36 * ri + 6 * gi + bi;
    const int cubeDistance = distance(LEVELS[static_cast<std::size_t>(ri)], LEVELS[static_cast<std::size_t>(gi)],
                                      LEVELS[static_cast<std::size_t>(bi)]);
    const int grey = (colour.r + colour.g + colour.b) / 3;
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

    Writer(ColourMode mode, console::TerminalEncoding terminalEncoding, int rows, TerminalColours colours,
           std::unordered_map<std::uint16_t, std::string>& characterCache)
        : colourMode(mode), encoding(terminalEncoding), parkRow(rows), state{rows, 0, true, colours, false},
          characters(characterCache) {}

    ColourMode colourMode;
    console::TerminalEncoding encoding;
    int parkRow;
    State state;
    std::unordered_map<std::uint16_t, std::string>& characters;
    std::string out;

    // The shortest way to the column: carriage return, a relative step or an absolute column.
    std::string columnMove(int target) const {
        if (state.columnKnown && target == state.column) return {};
        if (target == 0) return "\r";
        std::string best = numbered("\x1b[", target + 1, 'G');
        if (!state.columnKnown) return best;
        std::string relative = target == state.column - 1 ? std::string("\b")
                               : target > state.column    ? numbered("\x1b[", target - state.column, 'C')
                                                          : numbered("\x1b[", state.column - target, 'D');
        return relative.size() < best.size() ? relative : best;
    }

    std::string move(int targetRow, int targetColumn) const {
        std::string bytes;
        if (targetRow < state.row) bytes += numbered("\x1b[", state.row - targetRow, 'A');
        if (targetRow > state.row) bytes += numbered("\x1b[", targetRow - state.row, 'B');
        return bytes + columnMove(targetColumn);
    }

    void moveTo(int targetRow, int targetColumn) {
        out += move(targetRow, targetColumn);
        state.row = targetRow;
        state.column = targetColumn;
        state.columnKnown = true;
    }

    void appendColour(bool foreground, Rgb c) {
        out += foreground ? "38;" : "48;";
        if (colourMode == ColourMode::TrueColour) {
            out += "2;" + std::to_string(c.r) + ";" + std::to_string(c.g) + ";" + std::to_string(c.b);
        } else {
            out += "5;" + std::to_string(nearestPaletteIndex(c));
        }
    }

    void setColours(std::optional<Rgb> wantFg, std::optional<Rgb> wantBg) {
        std::optional<Rgb>& fg = state.colours.foreground;
        std::optional<Rgb>& bg = state.colours.background;
        const bool changeFg = wantFg && fg != wantFg;
        const bool changeBg = wantBg && bg != wantBg;
        if (!changeFg && !changeBg) return;
        out += "\x1b[";
        if (changeFg) appendColour(true, *wantFg);
        if (changeFg && changeBg) out += ";";
        if (changeBg) appendColour(false, *wantBg);
        out += "m";
        if (changeFg) fg = wantFg;
        if (changeBg) bg = wantBg;
    }

    const std::string& characterBytes(std::uint16_t code) {
        auto it = characters.find(code);
        if (it != characters.end()) return it->second;
        std::string cp932;
        if (code > 0xFF) cp932.push_back(static_cast<char>(code >> 8));
        cp932.push_back(static_cast<char>(code & 0xFF));
        return characters.emplace(code, console::cp932ForTerminal(cp932, encoding)).first->second;
    }

    // A half-block cell in whichever of its equal forms keeps more of the colours in force: a
    // space or a full block for one colour, an upper or a lower half block for two.
    void writePicture(const Cell& cell) {
        const TerminalColours& now = state.colours;
        if (encoding == console::TerminalEncoding::Cp932) {
            setColours(std::nullopt, average(cell.top, cell.bottom));
            out += ' ';
        } else if (cell.top == cell.bottom) {
            if (now.background != cell.top && now.foreground == cell.top) {
                out += FULL_BLOCK;
            } else {
                setColours(std::nullopt, cell.top);
                out += ' ';
            }
        } else {
            const int upperCost = (now.foreground != cell.top) + (now.background != cell.bottom);
            const int lowerCost = (now.foreground != cell.bottom) + (now.background != cell.top);
            if (lowerCost < upperCost) {
                setColours(cell.bottom, cell.top);
                out += LOWER_HALF_BLOCK;
            } else {
                setColours(cell.top, cell.bottom);
                out += UPPER_HALF_BLOCK;
            }
        }
    }

    // A character some terminals draw one column wide: both columns are cleared first, and the
    // cursor is placed explicitly afterwards.
    void writeWide(const std::string& bytes) {
        if (encoding == console::TerminalEncoding::Utf8 && !surelyWide(firstCodePoint(bytes))) {
            out += "  \x1b[2D";
            out += bytes;
            state.columnKnown = false;
        } else {
            out += bytes;
        }
    }

    // A cell beside the picture that holds nothing: a space in the terminal's own colours.
    void writeBlank() {
        if (state.colours != TerminalColours{}) {
            out += RESET_COLOURS;
            state.colours = {};
        }
        out += ' ';
    }

    void writeCell(const CellFrame& frame, int c, int r) {
        const Cell& cell = frame.at(c, r);
        if (cell.kind == CellKind::WideTail) return;  // drawn with its character
        moveTo(r, c);
        state.wroteCells = true;
        int width = 1;
        switch (cell.kind) {
            case CellKind::Picture: writePicture(cell); break;
            case CellKind::Text:
                setColours(TEXT_INK, TEXT_PAPER);
                out += characterBytes(cell.code);
                break;
            case CellKind::WideText:
                setColours(TEXT_INK, TEXT_PAPER);
                writeWide(characterBytes(cell.code));
                width = 2;
                break;
            case CellKind::WideTail: break;
            case CellKind::Blank: writeBlank(); break;
        }
        state.column += width;
        // At the right margin the terminal holds a pending wrap; never rely on where it goes.
        if (state.column >= frame.columns()) state.columnKnown = false;
    }

    // The bytes that writing the cells [from, to) of a row would add, with the writer left as it was.
    std::size_t costOf(const CellFrame& frame, int r, int from, int to) {
        const State saved = state;
        const std::size_t size = out.size();
        for (int c = from; c < to; ++c) writeCell(frame, c, r);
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

    void writeChanged(const CellFrame& frame, int c, int r) {
        if (bridgeable(frame, c, r) && costOf(frame, r, state.column, c + 1) < costOf(frame, r, c, c + 1)) {
            for (int g = state.column; g < c; ++g) writeCell(frame, g, r);
        }
        writeCell(frame, c, r);
    }
};

std::string FrameEncoder::unchangedFrame() { return std::string(BEGIN_SYNC) + std::string(END_SYNC); }

std::string FrameEncoder::encode(const CellFrame* shown, const CellFrame& next) {
    TerminalColours colours;
    std::string out = encode(shown, next, colours);
    if (colours != TerminalColours{}) out.insert(out.size() - END_SYNC.size(), RESET_COLOURS);
    return out;
}

std::string FrameEncoder::encode(const CellFrame* shown, const CellFrame& next, TerminalColours& colours) {
    if (shown && !shown->sameSize(next)) shown = nullptr;
    Writer writer(colours_, encoding_, next.rows(), colours, characters_);
    writer.out += BEGIN_SYNC;
    std::vector<std::uint8_t> dirty;
    for (int r = 0; r < next.rows(); ++r) {
        if (!dirtyCells(shown, next, r, dirty)) continue;
        for (int c = 0; c < next.columns(); ++c) {
            if (dirty[static_cast<std::size_t>(c)] != 0) writer.writeChanged(next, c, r);
        }
    }
    if (writer.state.wroteCells) writer.moveTo(writer.parkRow, 0);
    writer.out += END_SYNC;
    colours = writer.state.colours;
    return writer.out;
}

}  // namespace tsubahaki::display
