#include "display/pixels/sixel_encoder.h"

#include <algorithm>
#include <array>

#include "terminal/control_sequences.h"

namespace tsubahaki::display {
namespace {

constexpr int BAND_HEIGHT = 6;
constexpr int CUBE_RED = 6, CUBE_GREEN = 7, CUBE_BLUE = 6;

int cubeLevel(int value, int levels) { return value * levels / 256; }
int cubeValue(int level, int levels) { return (level * 255 + (levels - 1) / 2) / (levels - 1); }

int percent(int channel) { return (channel * 100 + 127) / 255; }

// A run of one sixel character: "!<count><char>" where that is shorter.
void appendRun(std::string& out, char sixel, int count) {
    if (count > 3) {
        out += '!';
        out += std::to_string(count);
        out += sixel;
    } else {
        out.append(static_cast<std::size_t>(count), sixel);
    }
}

// One colour's row of sixels across a band, run-length coded, trailing blanks dropped.
void appendColourRow(std::string& out, const std::vector<std::array<int, BAND_HEIGHT>>& band, int colour, int rows) {
    char runChar = 0;
    int runLength = 0;
    for (const auto& column : band) {
        int bits = 0;
        for (int i = 0; i < rows; ++i) bits |= (column[static_cast<std::size_t>(i)] == colour) << i;
        const char sixel = static_cast<char>('?' + bits);
        if (sixel == runChar) {
            ++runLength;
            continue;
        }
        if (runLength > 0) appendRun(out, runChar, runLength);
        runChar = sixel;
        runLength = 1;
    }
    if (runLength > 0 && runChar != '?') appendRun(out, runChar, runLength);
}

}  // namespace

SixelPalette::SixelPalette(const PixelImage& picture, const draw::Box& area, int scale) {
    const draw::Box box = imageBoxOf(area, scale);
    for (int y = box.top; y < box.bottom && !quantised_; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            const draw::Colour colour = picture.pixel(x, y);
            const auto found = std::lower_bound(lookup_.begin(), lookup_.end(), std::pair(colour.colorref(), -1));
            if (found != lookup_.end() && found->first == colour.colorref()) continue;
            if (colours_.size() == MAX_REGISTERS) {
                quantised_ = true;
                break;
            }
            lookup_.insert(found, {colour.colorref(), static_cast<int>(colours_.size())});
            colours_.push_back(colour);
        }
    }
    if (!quantised_) return;
    colours_.clear();
    lookup_.clear();
    for (int r = 0; r < CUBE_RED; ++r) {
        for (int g = 0; g < CUBE_GREEN; ++g) {
            for (int b = 0; b < CUBE_BLUE; ++b) {
                colours_.push_back(draw::rgb(cubeValue(r, CUBE_RED), cubeValue(g, CUBE_GREEN), cubeValue(b, CUBE_BLUE)));
            }
        }
    }
}

int SixelPalette::registerOf(draw::Colour colour) const {
    if (quantised_) {
        return (cubeLevel(colour.red(), CUBE_RED) * CUBE_GREEN + cubeLevel(colour.green(), CUBE_GREEN)) * CUBE_BLUE +
               cubeLevel(colour.blue(), CUBE_BLUE);
    }
    return std::lower_bound(lookup_.begin(), lookup_.end(), std::pair(colour.colorref(), -1))->second;
}

std::string SixelPalette::definitions() const {
    std::string out;
    for (std::size_t i = 0; i < colours_.size(); ++i) {
        const draw::Colour c = colours_[i];
        out += '#' + std::to_string(i) + ";2;" + std::to_string(percent(c.red())) + ';' +
               std::to_string(percent(c.green())) + ';' + std::to_string(percent(c.blue()));
    }
    return out;
}

std::string sixelData(const PixelImage& picture, const draw::Box& area, int scale) {
    const SixelPalette palette(picture, area, scale);
    std::string out = "\"1;1;" + std::to_string(area.width()) + ';' + std::to_string(area.height());
    out += palette.definitions();
    std::vector<std::array<int, BAND_HEIGHT>> band(static_cast<std::size_t>(area.width()));
    std::vector<int> used;
    for (int top = area.top; top < area.bottom; top += BAND_HEIGHT) {
        const int rows = std::min(BAND_HEIGHT, area.bottom - top);
        used.clear();
        for (int x = area.left; x < area.right; ++x) {
            auto& column = band[static_cast<std::size_t>(x - area.left)];
            column.fill(-1);
            for (int i = 0; i < rows; ++i) {
                const int reg = palette.registerOf(shownPixel(picture, scale, x, top + i));
                column[static_cast<std::size_t>(i)] = reg;
                if (std::find(used.begin(), used.end(), reg) == used.end()) used.push_back(reg);
            }
        }
        if (top != area.top) out += '-';
        for (std::size_t i = 0; i < used.size(); ++i) {
            if (i > 0) out += '$';
            out += '#' + std::to_string(used[i]);
            appendColourRow(out, band, used[i], rows);
        }
    }
    return out;
}

draw::Box alignToCells(const draw::Box& area, const PixelLayout& layout) {
    const int cw = layout.cellWidth;
    const int ch = layout.cellHeight;
    return {area.left / cw * cw, area.top / ch * ch, std::min(layout.width, (area.right + cw - 1) / cw * cw),
            std::min(layout.height, (area.bottom + ch - 1) / ch * ch)};
}

std::string SixelEncoder::draw(const PixelImage& picture, const draw::Box& area, const PixelLayout& layout,
                               bool whole) {
    const draw::Box box = alignToCells(whole ? draw::Box{0, 0, layout.width, layout.height} : area, layout);
    if (box.isEmpty()) return {};
    boxesOnWhole_ = !whole;
    std::string out(whole ? terminal::SIXEL_AT_CURSOR : "");
    out += moveToPictureCell(layout, box.left, box.top);
    out += terminal::SIXEL_IMAGE_START;
    out += sixelData(picture, box, layout.scale);
    out += terminal::STRING_TERMINATOR;
    out += backToParkedCursor();
    return out;
}

std::string SixelEncoder::settle(const PixelImage& picture, const PixelLayout& layout) {
    if (!boxesOnWhole_) return {};
    return draw(picture, {}, layout, true);
}

}  // namespace tsubahaki::display
