#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "block_characters.h"
#include "display/cells/cell_frame.h"
#include "east_asian_width.h"
#include "text/utf8.h"

namespace tsubahaki::display::testing {

// A terminal screen that understands what the frame encoder sends and nothing more: cursor
// moves (absolute, relative, next line, CR, BS, LF), SGR 0, 7, 27 and 38/48 in truecolor and
// 256 colours, UTF-8 characters one or two columns wide (ambiguous ones as wide as the screen
// is told), a pending wrap at the right margin, and the synchronized-update and
// cursor-visibility modes. Anything else fails the test. Block characters (half blocks,
// quadrants, sextants) show which part of their cell is ink and which paper.
class TerminalScreen {
public:
    // A colour as set: 0xRRGGBB, a palette entry as 0x1000000 + index; empty for the default.
    using Colour = std::optional<std::uint32_t>;

    // What a cell looks like: for the block characters the colours of its upper and lower halves,
    // for other characters the character in its colours. A half of a wide character that lost
    // its other half shows as "broken".
    struct Look {
        std::string glyph;  // empty for a block cell
        Colour upper;
        Colour lower;
        friend bool operator==(const Look&, const Look&) = default;
    };

    TerminalScreen(int columns, int rows, int cursorRow, text::AmbiguousWidth ambiguous = text::AmbiguousWidth::Narrow)
        : columns_(columns), rows_(rows), row_(cursorRow), ambiguous_(ambiguous),
          cells_(static_cast<std::size_t>(columns * rows)) {}

    void feed(std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size();) i = step(bytes, i);
    }

    Look look(int column, int row) const {
        const Cell& cell = at(column, row);
        if (cell.glyph == " ") return {"", cell.bg, cell.bg};
        if (cell.glyph == "\xe2\x96\x88") return {"", cell.fg, cell.fg};
        if (cell.glyph == "\xe2\x96\x80") return {"", cell.fg, cell.bg};
        if (cell.glyph == "\xe2\x96\x84") return {"", cell.bg, cell.fg};
        return {cell.glyph, cell.fg, cell.bg};
    }
    // The colours a cell of block characters shows in each sub-pixel of a grid across by down, row
    // by row: where the glyph covers it the ink, else the paper. Empty for a cell that holds no
    // block character, or whose glyph covers part of a sub-pixel.
    std::optional<std::vector<Colour>> subPixels(int column, int row, int across, int down) const {
        const Cell& cell = at(column, row);
        if (cell.glyph.empty()) return std::nullopt;  // the tail of a wide character
        const std::optional<Coverage> covered = coverageOf(text::decodeUtf8(cell.glyph).codePoint);
        if (!covered) return std::nullopt;
        std::vector<Colour> colours;
        for (int y = 0; y < down; ++y) {
            for (int x = 0; x < across; ++x) {
                const Coverage area = twelfths(x * 2 / across, (x + 1) * 2 / across, y * 6 / down, (y + 1) * 6 / down);
                if ((*covered & area) == area) colours.push_back(cell.fg);
                else if ((*covered & area) == 0) colours.push_back(cell.bg);
                else return std::nullopt;
            }
        }
        return colours;
    }
    // What was written into a cell: its character, drawn in ink on paper.
    const std::string& glyph(int column, int row) const { return at(column, row).glyph; }
    Colour ink(int column, int row) const { return at(column, row).fg; }
    Colour paper(int column, int row) const { return at(column, row).bg; }
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    bool synchronizing() const { return synchronizing_; }
    bool cursorVisible() const { return cursorVisible_; }
    Colour foreground() const { return fg_; }
    Colour background() const { return bg_; }
    bool reversed() const { return reversed_; }

private:
    // A cell keeps the colours it shows: with reverse video the ink and paper swapped.
    struct Cell {
        std::string glyph = " ";
        Colour fg;
        Colour bg;
        bool wideHead = false;
        bool wideTail = false;
    };

    Cell& at(int column, int row) { return cells_[static_cast<std::size_t>(row * columns_ + column)]; }
    const Cell& at(int column, int row) const { return cells_[static_cast<std::size_t>(row * columns_ + column)]; }

    bool wide(char32_t c) const {
        if (ambiguous_ == text::AmbiguousWidth::Wide && isAmbiguous(c)) return true;
        return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
               (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6);
    }

    void moveTo(int row, int column) {
        row_ = std::clamp(row, 0, rows_ - 1);
        column_ = std::clamp(column, 0, columns_ - 1);
        wrapPending_ = false;
    }

    // Overwriting half of a wide character breaks the other half.
    void breakWide(int column) {
        Cell& cell = at(column, row_);
        if (cell.wideHead && column + 1 < columns_) at(column + 1, row_) = Cell{"broken", cell.fg, cell.bg};
        if (cell.wideTail && column > 0) at(column - 1, row_) = Cell{"broken", cell.fg, cell.bg};
    }

    void print(std::string glyph, int width) {
        if (wrapPending_) moveTo(row_ + 1, 0);
        if (column_ + width > columns_) throw std::runtime_error("a wide character at the margin");
        for (int c = column_; c < column_ + width; ++c) breakWide(c);
        const Colour ink = reversed_ ? shownPaper(bg_) : fg_, paper = reversed_ ? shownInk(fg_) : bg_;
        at(column_, row_) = Cell{std::move(glyph), ink, paper, width == 2, false};
        if (width == 2) at(column_ + 1, row_) = Cell{"", ink, paper, false, true};
        if (column_ + width >= columns_) {
            column_ = columns_ - 1;
            wrapPending_ = true;
        } else {
            column_ += width;
        }
    }

    // Reversed, a default colour shows as the other default, which no set colour equals.
    static Colour shownPaper(Colour background) { return background ? background : Colour(0x2000000u); }
    static Colour shownInk(Colour foreground) { return foreground ? foreground : Colour(0x3000000u); }

    static Colour colourAt(const std::vector<int>& p, std::size_t& i) {
        if (i + 1 < p.size() && p[i + 1] == 5 && i + 2 < p.size()) {
            i += 2;
            return 0x1000000u + static_cast<std::uint32_t>(p[i]);
        }
        if (i + 4 < p.size() && p[i + 1] == 2) {
            const auto colour = static_cast<std::uint32_t>(p[i + 2] << 16 | p[i + 3] << 8 | p[i + 4]);
            i += 4;
            return colour;
        }
        throw std::runtime_error("a colour the encoder does not send");
    }

    void selectGraphics(const std::vector<int>& p) {
        if (p.empty()) fg_ = bg_ = std::nullopt, reversed_ = false;
        for (std::size_t i = 0; i < p.size(); ++i) {
            if (p[i] == 0) fg_ = bg_ = std::nullopt, reversed_ = false;
            else if (p[i] == 7) reversed_ = true;
            else if (p[i] == 27) reversed_ = false;
            else if (p[i] == 38) fg_ = colourAt(p, i);
            else if (p[i] == 48) bg_ = colourAt(p, i);
            else throw std::runtime_error("an SGR the encoder does not send");
        }
    }

    std::size_t control(std::string_view bytes, std::size_t i) {
        if (i + 1 >= bytes.size() || bytes[i + 1] != '[') throw std::runtime_error("not a CSI");
        i += 2;
        const bool privateMode = i < bytes.size() && bytes[i] == '?';
        if (privateMode) ++i;
        std::vector<int> p;
        std::string number;
        for (; i < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[i])) || bytes[i] == ';'); ++i) {
            if (bytes[i] == ';') {
                p.push_back(number.empty() ? 0 : std::stoi(number));
                number.clear();
            } else {
                number += bytes[i];
            }
        }
        if (!number.empty()) p.push_back(std::stoi(number));
        if (i >= bytes.size()) throw std::runtime_error("a cut CSI");
        const char final = bytes[i];
        const int n = p.empty() || p[0] == 0 ? 1 : p[0];
        if (privateMode) {
            const bool set = final == 'h';
            if (p == std::vector<int>{2026}) synchronizing_ = set;
            else if (p == std::vector<int>{25}) cursorVisible_ = set;
            else throw std::runtime_error("a mode the encoder does not set");
            return i + 1;
        }
        switch (final) {
            case 'A': moveTo(row_ - n, column_); break;
            case 'B': moveTo(row_ + n, column_); break;
            case 'C': moveTo(row_, column_ + n); break;
            case 'D': moveTo(row_, column_ - n); break;
            case 'E': moveTo(row_ + n, 0); break;
            case 'G': moveTo(row_, n - 1); break;
            case 'H': moveTo(n - 1, p.size() > 1 ? p[1] - 1 : 0); break;
            case 'm': selectGraphics(p); break;
            default: throw std::runtime_error(std::string("a CSI the encoder does not send: ") + final);
        }
        return i + 1;
    }

    std::size_t step(std::string_view bytes, std::size_t i) {
        const char byte = bytes[i];
        if (byte == '\x1b') return control(bytes, i);
        if (byte == '\r') moveTo(row_, 0);
        else if (byte == '\b') moveTo(row_, column_ - 1);
        else if (byte == '\n') moveTo(row_ + 1, column_);
        else if (static_cast<unsigned char>(byte) < 0x20) throw std::runtime_error("a control the encoder does not send");
        else {
            const text::Utf8Sequence decoded = text::decodeUtf8(bytes.substr(i));
            const std::size_t length = std::max<std::size_t>(decoded.length, 1);
            print(std::string(bytes.substr(i, length)), wide(decoded.codePoint) ? 2 : 1);
            return i + length;
        }
        return i + 1;
    }

    int columns_;
    int rows_;
    int row_;
    int column_ = 0;
    text::AmbiguousWidth ambiguous_;
    bool wrapPending_ = false;
    bool reversed_ = false;
    bool synchronizing_ = false;
    bool cursorVisible_ = true;
    Colour fg_;
    Colour bg_;
    std::vector<Cell> cells_;
};

}  // namespace tsubahaki::display::testing
