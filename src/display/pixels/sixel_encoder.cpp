#include "display/pixels/sixel_encoder.h"

#include <algorithm>
#include <array>

#include "display/pixels/internal/box_merge.h"
#include "terminal/control_sequences.h"

namespace tsubahaki::display {
namespace {

constexpr int BAND_HEIGHT = SixelEncoder::BAND_HEIGHT;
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

// The register of most of a band's pixels, of those `used` in it; the first met of equals.
int commonestColour(const std::vector<std::array<int, BAND_HEIGHT>>& band, const std::vector<int>& used, int rows) {
    std::array<int, SixelPalette::MAX_REGISTERS> count{};
    for (const auto& column : band) {
        for (int i = 0; i < rows; ++i) ++count[static_cast<std::size_t>(column[static_cast<std::size_t>(i)])];
    }
    return *std::max_element(used.begin(), used.end(), [&count](int a, int b) {
        return count[static_cast<std::size_t>(a)] < count[static_cast<std::size_t>(b)];
    });
}

// A band's sixels. Its commonest colour goes first, one run over the whole band, and the other
// colours are drawn over it (a sixel sets the pixels of its colour over what the band holds):
// the commonest colour, the field around a figure, costs a few bytes, not the runs around every
// other colour's pixels.
void appendBand(std::string& out, const std::vector<std::array<int, BAND_HEIGHT>>& band, const std::vector<int>& used,
                int rows) {
    const int fill = commonestColour(band, used, rows);
    out += '#' + std::to_string(fill);
    appendRun(out, static_cast<char>('?' + (1 << rows) - 1), static_cast<int>(band.size()));
    for (const int colour : used) {
        if (colour == fill) continue;
        out += "$#" + std::to_string(colour);
        appendColourRow(out, band, colour, rows);
    }
}

}  // namespace

SixelPalette::SixelPalette(const PixelImage& picture, const draw::Box& area, int scale)
    : box_(imageBoxOf(area, scale)), registers_(static_cast<std::size_t>(areaOf(box_))) {
    if (!numberColours(picture)) quantise(picture);
}

bool SixelPalette::numberColours(const PixelImage& picture) {
    std::uint8_t* out = registers_.data();
    // Pictures run in flat stretches: a pixel like the last one needs no look-up.
    draw::Colour last;
    int lastRegister = -1;
    for (int y = box_.top; y < box_.bottom; ++y) {
        const draw::Colour* row = picture.pixels().data() + picture.index(box_.left, y);
        for (int x = 0; x < box_.width(); ++x) {
            if (row[x] != last || lastRegister < 0) {
                last = row[x];
                lastRegister = numbers_.find(last);
            }
            if (lastRegister < 0) {
                if (colours_.size() == MAX_REGISTERS) return false;
                lastRegister = static_cast<int>(colours_.size());
                numbers_.add(last, lastRegister);
                colours_.push_back(last);
            }
            *out++ = static_cast<std::uint8_t>(lastRegister);
        }
    }
    return true;
}

void SixelPalette::quantise(const PixelImage& picture) {
    quantised_ = true;
    colours_.clear();
    for (int r = 0; r < CUBE_RED; ++r) {
        for (int g = 0; g < CUBE_GREEN; ++g) {
            for (int b = 0; b < CUBE_BLUE; ++b) {
                colours_.push_back(draw::rgb(cubeValue(r, CUBE_RED), cubeValue(g, CUBE_GREEN), cubeValue(b, CUBE_BLUE)));
            }
        }
    }
    std::uint8_t* out = registers_.data();
    for (int y = box_.top; y < box_.bottom; ++y) {
        for (int x = box_.left; x < box_.right; ++x) {
            *out++ = static_cast<std::uint8_t>(registerOf(picture.pixel(x, y)));
        }
    }
}

int SixelPalette::registerOf(draw::Colour colour) const {
    if (quantised_) {
        return (cubeLevel(colour.red(), CUBE_RED) * CUBE_GREEN + cubeLevel(colour.green(), CUBE_GREEN)) * CUBE_BLUE +
               cubeLevel(colour.blue(), CUBE_BLUE);
    }
    return numbers_.find(colour);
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
    std::array<bool, SixelPalette::MAX_REGISTERS> inBand{};
    for (int top = area.top; top < area.bottom; top += BAND_HEIGHT) {
        const int rows = std::min(BAND_HEIGHT, area.bottom - top);
        for (const int reg : used) inBand[static_cast<std::size_t>(reg)] = false;
        used.clear();
        for (int x = area.left; x < area.right; ++x) {
            auto& column = band[static_cast<std::size_t>(x - area.left)];
            column.fill(-1);
            for (int i = 0; i < rows; ++i) {
                const int reg = palette.registerAt(x / scale, (top + i) / scale);
                column[static_cast<std::size_t>(i)] = reg;
                if (!inBand[static_cast<std::size_t>(reg)]) used.push_back(reg);
                inBand[static_cast<std::size_t>(reg)] = true;
            }
        }
        if (top != area.top) out += '-';
        appendBand(out, band, used, rows);
    }
    return out;
}

draw::Box alignToCells(const draw::Box& area, const PixelLayout& layout) {
    const int cw = layout.cellWidth;
    const int ch = layout.cellHeight;
    return {area.left / cw * cw, area.top / ch * ch, std::min(layout.width, (area.right + cw - 1) / cw * cw),
            std::min(layout.height, (area.bottom + ch - 1) / ch * ch)};
}

draw::Box alignToBands(const draw::Box& cells, const PixelLayout& layout) {
    draw::Box box = cells;
    box.bottom = box.top + (box.height() + BAND_HEIGHT - 1) / BAND_HEIGHT * BAND_HEIGHT;
    if (box.bottom <= layout.height) return box;
    box.bottom = layout.height;
    while (box.top > 0 && box.height() % BAND_HEIGHT != 0) box.top = std::max(0, box.top - layout.cellHeight);
    return box;
}

std::string SixelEncoder::image(const PixelImage& picture, const draw::Box& box, const PixelLayout& layout) {
    std::string out = moveToPictureCell(layout, box.left, box.top);
    out += terminal::SIXEL_IMAGE_START;
    out += sixelData(picture, box, layout.scale);
    out += terminal::STRING_TERMINATOR;
    out += backToParkedCursor();
    return out;
}

std::string SixelEncoder::draw(const PixelImage& picture, const std::vector<draw::Box>& areas,
                               const PixelLayout& layout, bool whole) {
    if (whole) {
        const draw::Box box = alignToBands(alignToCells({0, 0, layout.width, layout.height}, layout), layout);
        if (box.isEmpty()) return {};
        boxesOnWhole_ = false;
        kept_.clear();
        kept_.add(box, layout);
        return std::string(terminal::SIXEL_AT_CURSOR) + image(picture, box, layout);
    }
    std::vector<draw::Box> cells;
    cells.reserve(areas.size());
    for (const draw::Box& area : areas) cells.push_back(alignToCells(area, layout));
    std::vector<draw::Box> boxes = joinNearBoxes(cells, IMAGE_COST);
    // Pixels an image left bare by dropping older ones are drawn again, each time as a new image
    // that may drop others in turn; past the picture's own pixels, the whole picture ends it.
    const std::size_t changedBoxes = boxes.size();
    std::int64_t againPixels = 0;
    std::string out;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const draw::Box box = grownOverBare(alignToBands(boxes[i], layout), layout);
        if (i >= changedBoxes) againPixels += areaOf(box);
        if (againPixels > static_cast<std::int64_t>(layout.width) * layout.height) return draw(picture, {}, layout, true);
        boxesOnWhole_ = true;
        out += image(picture, box, layout);
        for (const draw::Box& bare : kept_.add(box, layout)) boxes.push_back(alignToCells(bare, layout));
    }
    return out;
}

draw::Box SixelEncoder::grownOverBare(draw::Box box, const PixelLayout& layout) const {
    for (bool grown = true; grown;) {
        grown = false;
        for (const draw::Box& bare : kept_.bareAfter(box, layout)) {
            const draw::Box again = alignToBands(alignToCells(bare, layout), layout);
            if (!worthJoining(box, again, IMAGE_COST)) continue;
            box = alignToBands(alignToCells(draw::unite(box, bare), layout), layout);
            grown = true;
            break;
        }
    }
    return box;
}

std::string SixelEncoder::settle(const PixelImage& picture, const PixelLayout& layout) {
    if (!boxesOnWhole_) return {};
    return draw(picture, {}, layout, true);
}

}  // namespace tsubahaki::display
