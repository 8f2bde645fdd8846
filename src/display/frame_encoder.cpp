#include "display/frame_encoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "console/utf8.h"

namespace tsubahaki::display {
namespace {

constexpr std::string_view BEGIN_SYNC = "\x1b[?2026h";
constexpr std::string_view END_SYNC = "\x1b[?2026l";
constexpr std::string_view RESET_COLOURS = "\x1b[0m";
constexpr std::string_view UPPER_HALF_BLOCK = "\xe2\x96\x80";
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
// character that is drawn or overwritten.
std::vector<bool> dirtyCells(const CellFrame* shown, const CellFrame& next, int row) {
    const int columns = next.columns();
    std::vector<bool> dirty(static_cast<std::size_t>(columns), shown == nullptr);
    if (!shown) return dirty;
    for (int c = 0; c < columns; ++c) dirty[static_cast<std::size_t>(c)] = !(shown->at(c, row) == next.at(c, row));
    for (int c = 0; c + 1 < columns; ++c) {
        const bool widePair = next.at(c, row).kind == CellKind::WideText || shown->at(c, row).kind == CellKind::WideText;
        if (widePair && (dirty[static_cast<std::size_t>(c)] || dirty[static_cast<std::size_t>(c + 1)])) {
            dirty[static_cast<std::size_t>(c)] = dirty[static_cast<std::size_t>(c + 1)] = true;
        }
    }
    return dirty;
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
    Writer(ColourMode colourMode, console::TerminalEncoding terminalEncoding, int rows,
           std::unordered_map<std::uint16_t, std::string>& characterCache)
        : colours(colourMode), encoding(terminalEncoding), parkRow(rows), row(rows), characters(characterCache) {}

    ColourMode colours;
    console::TerminalEncoding encoding;
    int parkRow;
    int row;
    std::unordered_map<std::uint16_t, std::string>& characters;
    std::string out;
    int column = 0;
    bool columnKnown = true;
    std::optional<Rgb> fg;
    std::optional<Rgb> bg;
    bool wroteCells = false;

    void moveTo(int targetRow, int targetColumn) {
        if (targetRow < row) out += "\x1b[" + std::to_string(row - targetRow) + "A";
        if (targetRow > row) out += "\x1b[" + std::to_string(targetRow - row) + "B";
        row = targetRow;
        if (!columnKnown || targetColumn != column) out += "\x1b[" + std::to_string(targetColumn + 1) + "G";
        column = targetColumn;
        columnKnown = true;
    }

    void appendColour(bool foreground, Rgb c) {
        out += foreground ? "38;" : "48;";
        if (colours == ColourMode::TrueColour) {
            out += "2;" + std::to_string(c.r) + ";" + std::to_string(c.g) + ";" + std::to_string(c.b);
        } else {
            out += "5;" + std::to_string(nearestPaletteIndex(c));
        }
    }

    void setColours(std::optional<Rgb> wantFg, Rgb wantBg) {
        const bool changeFg = wantFg && fg != wantFg;
        const bool changeBg = bg != wantBg;
        if (!changeFg && !changeBg) return;
        out += "\x1b[";
        if (changeFg) appendColour(true, *wantFg);
        if (changeFg && changeBg) out += ";";
        if (changeBg) appendColour(false, wantBg);
        out += "m";
        if (changeFg) fg = wantFg;
        bg = wantBg;
    }

    const std::string& characterBytes(std::uint16_t code) {
        auto it = characters.find(code);
        if (it != characters.end()) return it->second;
        std::string cp932;
        if (code > 0xFF) cp932.push_back(static_cast<char>(code >> 8));
        cp932.push_back(static_cast<char>(code & 0xFF));
        return characters.emplace(code, console::cp932ForTerminal(cp932, encoding)).first->second;
    }

    void writePicture(const Cell& cell) {
        if (cell.top == cell.bottom || encoding == console::TerminalEncoding::Cp932) {
            setColours(std::nullopt, average(cell.top, cell.bottom));
            out += ' ';
        } else {
            setColours(cell.top, cell.bottom);
            out += UPPER_HALF_BLOCK;
        }
    }

    // A character some terminals draw one column wide: both columns are cleared first, and the
    // cursor is placed explicitly afterwards.
    void writeWide(const std::string& bytes) {
        if (encoding == console::TerminalEncoding::Utf8 && !surelyWide(firstCodePoint(bytes))) {
            out += "  \x1b[2D";
            out += bytes;
            columnKnown = false;
        } else {
            out += bytes;
        }
    }

    void writeCell(const CellFrame& frame, int c, int r, int columns) {
        const Cell& cell = frame.at(c, r);
        if (cell.kind == CellKind::WideTail) return;  // drawn with its character
        moveTo(r, c);
        wroteCells = true;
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
        }
        column += width;
        // At the right margin the terminal holds a pending wrap; never rely on where it goes.
        if (column >= columns) columnKnown = false;
    }
};

std::string FrameEncoder::unchangedFrame() { return std::string(BEGIN_SYNC) + std::string(END_SYNC); }

std::string FrameEncoder::encode(const CellFrame* shown, const CellFrame& next) {
    if (shown && !shown->sameSize(next)) shown = nullptr;
    Writer writer(colours_, encoding_, next.rows(), characters_);
    writer.out += BEGIN_SYNC;
    for (int r = 0; r < next.rows(); ++r) {
        const std::vector<bool> dirty = dirtyCells(shown, next, r);
        for (int c = 0; c < next.columns(); ++c) {
            if (dirty[static_cast<std::size_t>(c)]) writer.writeCell(next, c, r, next.columns());
        }
    }
    if (writer.wroteCells) {
        writer.moveTo(writer.parkRow, 0);
        writer.out += RESET_COLOURS;
    }
    writer.out += END_SYNC;
    return writer.out;
}

}  // namespace tsubahaki::display
