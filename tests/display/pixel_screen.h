#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "draw/bitmap.h"
#include "draw/box.h"
#include "kitty_payload.h"

namespace tsubahaki::display::testing {

// A terminal screen in pixels that understands what the pixel display sends and nothing more:
// cursor moves (CR, LF, CUU, CUD, CUF, save and restore, erase below), the synchronized-update and
// sixel-at-cursor modes, sixel images (raster attributes, RGB registers in percent, repeats,
// bands; pixels not set stay as they were) and kitty images (a=T with f=24,o=z in chunks, at the
// cursor's cell with a pixel offset, stretched over c x r cells, stacked by z; a=d,d=I). Anything
// else fails the test. Sixel paints the screen; kitty images lie over it.
//
// Terminals differ in how they keep images; `ImageWays` names the differences seen, with kitty
// and xterm as the default.
struct ImageWays {
    // A new kitty image drops every older one whose cells it covers: the cells it is stretched
    // over, or those its pixels take from its cell on, its pixel offset not counted.
    bool dropsImagesUnderItsCells = false;
    // A sixel image is painted in whole bands of six rows, whatever its height, and colour
    // register 0 shows where no sixel sets a pixel.
    bool sixelInWholeBands = false;
    // A sixel image is kept as an image on the cells its pixels reach, not painted into the
    // screen, and an older one is dropped once the cells of newer ones, together, cover all of its
    // cells: where no newer image has pixels (below a newer image's last band, in its last cell
    // row) what lies under the dropped one shows again.
    bool keepsSixelImagesByCells = false;
};

// Konsole 22.12 does all three.
inline constexpr ImageWays KONSOLE_WAYS{true, true, true};

class PixelScreen {
public:
    // What a pixel no image covered shows.
    static constexpr draw::Colour NOTHING = draw::rgb(1, 254, 3);

    PixelScreen(int columns, int rows, int cellWidth, int cellHeight, ImageWays ways = {})
        : columns_(columns), rows_(rows), cellWidth_(cellWidth), cellHeight_(cellHeight), ways_(ways),
          painted_(columns * cellWidth, rows * cellHeight, NOTHING) {}

    void feed(std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size();) i = step(bytes, i);
    }

    // The screen as it looks: the sixel paint, the sixel images kept oldest first, and the kitty
    // images over them, lowest z first.
    draw::Bitmap shown() const {
        draw::Bitmap screen = painted_;
        for (const SixelImage& image : sixelImages_) image.drawOver(screen);
        std::vector<const KittyImage*> stack;
        for (const auto& entry : images_) stack.push_back(&entry.second);
        std::sort(stack.begin(), stack.end(), [](const KittyImage* a, const KittyImage* b) { return a->z < b->z; });
        for (const KittyImage* image : stack) drawOver(screen, *image);
        return screen;
    }
    // The pixels of every image received, as sent (not as shown).
    std::int64_t pixelsReceived() const { return pixelsReceived_; }
    int imagesReceived() const { return imagesReceived_; }
    std::size_t kittyImagesKept() const { return images_.size(); }
    std::size_t sixelImagesKept() const { return sixelImages_.size(); }
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }

private:
    struct KittyImage {
        draw::Bitmap pixels{0, 0, NOTHING};
        draw::Box on;  // the screen pixels it is stretched over
        int z = 0;
        draw::Box cells;  // the cells it stands on, as a terminal that keeps images by cells counts them
    };

    // One sixel image as it was painted: the pixels of its box (whole bands of six rows) that its
    // sixels set, or all of them where register 0 fills the rest.
    struct SixelImage {
        int left = 0;
        int top = 0;
        draw::Bitmap pixels{0, 0, NOTHING};
        std::vector<bool> set;
        draw::Box cells;

        bool isSet(int x, int y) const { return set[static_cast<std::size_t>(y * pixels.width() + x)]; }
        void paint(int x, int y, draw::Colour colour) {
            if (x < 0 || x >= pixels.width() || y < 0 || y >= pixels.height()) return;
            pixels.pixel(x, y) = colour;
            set[static_cast<std::size_t>(y * pixels.width() + x)] = true;
        }
        void drawOver(draw::Bitmap& screen) const {
            for (int y = 0; y < pixels.height(); ++y) {
                for (int x = 0; x < pixels.width(); ++x) {
                    if (isSet(x, y)) screen.plot(left + x, top + y, pixels.pixel(x, y));
                }
            }
        }
    };

    static void drawOver(draw::Bitmap& screen, const KittyImage& image) {
        const draw::Box& on = image.on;
        for (int y = std::max(on.top, 0); y < std::min(on.bottom, screen.height()); ++y) {
            for (int x = std::max(on.left, 0); x < std::min(on.right, screen.width()); ++x) {
                const int sx = static_cast<int>(static_cast<long>(x - on.left) * image.pixels.width() / on.width());
                const int sy = static_cast<int>(static_cast<long>(y - on.top) * image.pixels.height() / on.height());
                screen.pixel(x, y) = image.pixels.pixel(sx, sy);
            }
        }
    }

    void moveTo(int row, int column) {
        row_ = std::clamp(row, 0, rows_ - 1);
        column_ = std::clamp(column, 0, columns_ - 1);
    }

    static int numberAt(std::string_view text, std::size_t& i) {
        int n = 0;
        bool any = false;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, any = true) n = n * 10 + (text[i] - '0');
        if (!any) throw std::runtime_error("a number expected");
        return n;
    }

    std::size_t control(std::string_view bytes, std::size_t i) {
        std::size_t at = i + 2;
        const bool privateMode = at < bytes.size() && bytes[at] == '?';
        if (privateMode) ++at;
        int n = 0;
        bool given = false;
        if (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') {
            n = numberAt(bytes, at);
            given = true;
        }
        if (at >= bytes.size()) throw std::runtime_error("a cut CSI");
        const char final = bytes[at];
        const int count = given && n > 0 ? n : 1;
        if (privateMode) {
            if (!((n == 2026 && (final == 'h' || final == 'l')) || (n == 80 && final == 'l'))) {
                throw std::runtime_error("a mode the pixel display does not set");
            }
            return at + 1;
        }
        switch (final) {
            case 'A': moveTo(row_ - count, column_); break;
            case 'B': moveTo(row_ + count, column_); break;
            case 'C': moveTo(row_, column_ + count); break;
            case 'J': eraseBelow(); break;
            default: throw std::runtime_error(std::string("a CSI the pixel display does not send: ") + final);
        }
        return at + 1;
    }

    void eraseBelow() {
        for (int y = row_ * cellHeight_; y < painted_.height(); ++y) painted_.fillRow(y, 0, painted_.width(), NOTHING);
    }

    std::size_t step(std::string_view bytes, std::size_t i) {
        const char byte = bytes[i];
        if (byte == '\r') moveTo(row_, 0);
        else if (byte == '\n') moveTo(row_ + 1, column_);
        else if (byte != '\x1b' || i + 1 >= bytes.size()) throw std::runtime_error("a byte the display does not send");
        else if (bytes[i + 1] == '7') saved_ = {row_, column_};
        else if (bytes[i + 1] == '8') moveTo(saved_.first, saved_.second);
        else if (bytes[i + 1] == '[') return control(bytes, i);
        else return stringCommand(bytes, i);
        return i + (byte == '\x1b' ? 2 : 1);
    }

    std::size_t stringCommand(std::string_view bytes, std::size_t i) {
        const std::size_t end = bytes.find("\x1b\\", i);
        if (end == std::string_view::npos) throw std::runtime_error("a string without its terminator");
        const std::string_view body = bytes.substr(i + 2, end - i - 2);
        if (bytes[i + 1] == 'P' && body.starts_with("0;1;0q")) sixel(body.substr(6));
        else if (bytes[i + 1] == '_' && body.starts_with("G")) kitty(body.substr(1));
        else throw std::runtime_error("a string command the pixel display does not send");
        return end + 2;
    }

    // Sixel colours are percentages: the colour a register shows.
    static int fromPercent(int percent) { return (percent * 255 + 50) / 100; }

    void sixel(std::string_view data) {
        SixelImage image{column_ * cellWidth_, row_ * cellHeight_, draw::Bitmap(0, 0, NOTHING), {}, {}};
        std::map<int, draw::Colour> registers;
        draw::Colour colour = NOTHING;
        int x = 0, band = 0, height = 0, width = 0;
        for (std::size_t i = 0; i < data.size();) {
            const char c = data[i];
            if (c == '"') {
                ++i;
                numberAt(data, i), ++i, numberAt(data, i), ++i;
                width = numberAt(data, i), ++i;
                height = numberAt(data, i);
                const int bands = (height + 5) / 6;
                image.pixels = draw::Bitmap(width, bands * 6, NOTHING);
                image.set.assign(static_cast<std::size_t>(width * bands * 6), false);
            } else if (c == '#') {
                ++i;
                const int number = numberAt(data, i);
                if (i < data.size() && data[i] == ';') {
                    ++i;
                    if (numberAt(data, i) != 2) throw std::runtime_error("a colour not in RGB");
                    int rgb[3];
                    for (int& channel : rgb) ++i, channel = fromPercent(numberAt(data, i));
                    registers[number] = draw::rgb(rgb[0], rgb[1], rgb[2]);
                }
                if (!registers.contains(number)) throw std::runtime_error("an undefined register");
                colour = registers[number];
            } else if (c == '$') {
                x = 0, ++i;
            } else if (c == '-') {
                x = 0, band += 6, ++i;
            } else {
                int repeat = 1;
                if (c == '!') ++i, repeat = numberAt(data, i);
                const int bits = data[i++] - '?';
                if (bits < 0 || bits > 63) throw std::runtime_error("not a sixel");
                for (int n = 0; n < repeat; ++n, ++x) paintSixel(image, x, band, bits, colour, height);
            }
        }
        if (x > width) throw std::runtime_error("a sixel row wider than the image");
        if (ways_.sixelInWholeBands) fillUnset(image, registers.at(0));
        keep(std::move(image));
        pixelsReceived_ += static_cast<std::int64_t>(width) * height;
        ++imagesReceived_;
        // The cursor is left below the image, as a terminal in sixel scrolling mode leaves it.
        moveTo((row_ * cellHeight_ + height - 1) / cellHeight_, column_);
    }

    void paintSixel(SixelImage& image, int x, int y, int bits, draw::Colour colour, int height) const {
        const int bottom = ways_.sixelInWholeBands ? y + 6 : height;
        for (int i = 0; i < 6; ++i) {
            if ((bits >> i & 1) && y + i < bottom) image.paint(x, y + i, colour);
        }
    }

    // The pixels of an image's box that no sixel set, in `colour`.
    static void fillUnset(SixelImage& image, draw::Colour colour) {
        for (int y = 0; y < image.pixels.height(); ++y) {
            for (int x = 0; x < image.pixels.width(); ++x) {
                if (!image.isSet(x, y)) image.paint(x, y, colour);
            }
        }
    }

    // The image painted into the screen, or kept on its cells.
    void keep(SixelImage image) {
        if (!ways_.keepsSixelImagesByCells) {
            image.drawOver(painted_);
            return;
        }
        image.cells = {column_, row_, column_ + (image.pixels.width() + cellWidth_ - 1) / cellWidth_,
                       row_ + (image.pixels.height() + cellHeight_ - 1) / cellHeight_};
        sixelImages_.push_back(std::move(image));
        dropSixelImagesCovered();
    }

    // From the newest down, an image whose cells the newer ones already cover is dropped.
    void dropSixelImagesCovered() {
        std::vector<draw::Box> newer;
        const auto covered = [&newer](int column, int row) {
            return std::any_of(newer.begin(), newer.end(), [&](const draw::Box& b) { return b.contains(column, row); });
        };
        for (auto image = sixelImages_.end(); image != sixelImages_.begin();) {
            --image;
            const draw::Box& cells = image->cells;
            bool all = true;
            for (int row = cells.top; row < cells.bottom && all; ++row) {
                for (int column = cells.left; column < cells.right && all; ++column) all = covered(column, row);
            }
            if (all) image = sixelImages_.erase(image);
            else newer.push_back(cells);
        }
    }

    static std::map<std::string, int> keysOf(std::string_view keys) {
        std::map<std::string, int> out;
        for (std::size_t at = 0; at < keys.size();) {
            const std::size_t comma = std::min(keys.find(',', at), keys.size());
            const std::string_view pair = keys.substr(at, comma - at);
            const std::size_t equals = pair.find('=');
            const std::string_view value = pair.substr(equals + 1);
            out[std::string(pair.substr(0, equals))] = value == "T" ? 'T' : value == "d" ? 'd' : value == "I" ? 'I'
                                                       : value == "z" ? 'z' : std::stoi(std::string(value));
            at = comma + 1;
        }
        return out;
    }

    void kitty(std::string_view body) {
        const std::size_t semicolon = body.find(';');
        const std::map<std::string, int> keys = keysOf(body.substr(0, semicolon));
        if (keys.at("q") != 2) throw std::runtime_error("a kitty command that asks for an answer");
        const std::string_view payload = semicolon == std::string_view::npos ? "" : body.substr(semicolon + 1);
        if (!pending_) {
            if (keys.at("a") == 'd') {
                if (keys.at("d") != 'I') throw std::runtime_error("a deletion the pixel display does not send");
                images_.erase(static_cast<std::uint32_t>(keys.at("i")));
                return;
            }
            if (keys.at("a") != 'T' || keys.at("f") != 24 || keys.at("o") != 'z' || keys.at("C") != 1) {
                throw std::runtime_error("an image the pixel display does not send");
            }
            pending_ = keys;
            payload_.clear();
        }
        payload_ += payload;
        if (keys.at("m") == 1) return;
        const auto size = static_cast<std::size_t>(pending_->at("s") * pending_->at("v") * 3);
        place(*pending_, testing::inflated(testing::base64Decoded(payload_), size));
        pending_.reset();
    }

    void place(const std::map<std::string, int>& keys, const std::string& rgb) {
        const int width = keys.at("s"), height = keys.at("v");
        if (rgb.size() != static_cast<std::size_t>(width * height * 3)) throw std::runtime_error("a wrong image size");
        KittyImage image{draw::Bitmap(width, height, NOTHING), {}, keys.at("z"), {}};
        for (int i = 0; i < width * height; ++i) {
            const auto channel = [&](int c) {
                return static_cast<unsigned char>(rgb[static_cast<std::size_t>(i * 3 + c)]);
            };
            image.pixels.pixel(i % width, i / width) = draw::rgb(channel(0), channel(1), channel(2));
        }
        const int left = column_ * cellWidth_ + keys.at("X"), top = row_ * cellHeight_ + keys.at("Y");
        const int columns = keys.contains("c") ? keys.at("c") : 0, rows = keys.contains("r") ? keys.at("r") : 0;
        image.on = {left, top, columns > 0 ? (column_ + columns) * cellWidth_ : left + width,
                    rows > 0 ? (row_ + rows) * cellHeight_ : top + height};
        image.cells = {column_, row_, column_ + (columns > 0 ? columns : (width + cellWidth_ - 1) / cellWidth_),
                       row_ + (rows > 0 ? rows : (height + cellHeight_ - 1) / cellHeight_)};
        if (ways_.dropsImagesUnderItsCells) dropImagesUnder(image.cells);
        images_[static_cast<std::uint32_t>(keys.at("i"))] = std::move(image);
        pixelsReceived_ += static_cast<std::int64_t>(width) * height;
        ++imagesReceived_;
    }

    void dropImagesUnder(const draw::Box& cells) {
        std::erase_if(images_, [&cells](const auto& entry) {
            const draw::Box& under = entry.second.cells;
            return cells.left <= under.left && cells.top <= under.top && cells.right >= under.right &&
                   cells.bottom >= under.bottom;
        });
    }

    int columns_;
    int rows_;
    int cellWidth_;
    int cellHeight_;
    ImageWays ways_;
    int row_ = 0;
    int column_ = 0;
    std::pair<int, int> saved_{0, 0};
    draw::Bitmap painted_;
    std::map<std::uint32_t, KittyImage> images_;
    std::optional<std::map<std::string, int>> pending_;
    std::string payload_;
    std::vector<SixelImage> sixelImages_;
    std::int64_t pixelsReceived_ = 0;
    int imagesReceived_ = 0;
};

}  // namespace tsubahaki::display::testing
