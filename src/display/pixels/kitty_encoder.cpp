#include "display/pixels/kitty_encoder.h"

#include <algorithm>
#include <utility>

#include "display/core/region_rgb.h"
#include "display/pixels/internal/box_merge.h"
#include "terminal/control_sequences.h"

namespace tsubahaki::display {
namespace {

constexpr std::string_view APC_G = terminal::KITTY_GRAPHICS_START;
constexpr std::string_view ST = terminal::STRING_TERMINATOR;

// The box's pixels zlib-compressed, as f=24,o=z wants them.
std::string compressedPixels(ZlibStream& zlib, const PixelImage& picture, const draw::Box& area) {
    const std::vector<std::uint8_t> raw = regionRgb(picture, area);
    return zlib.compress({reinterpret_cast<const char*>(raw.data()), raw.size()});
}

// How far the enlarged picture's top-left lies inside its first cell, so that its right and
// bottom edges fall on cell edges.
int leadX(const PixelLayout& layout) { return layout.scale > 1 ? layout.columns * layout.cellWidth - layout.width : 0; }
int leadY(const PixelLayout& layout) { return layout.scale > 1 ? layout.rows * layout.cellHeight - layout.height : 0; }

// The first image edge at or after `edge` whose shown edge falls on a cell edge (the image's end
// always does).
int cellEdgeFrom(int edge, int lead, const PixelLayout& layout, int cell, int imageEnd) {
    while (edge < imageEnd && (lead + edge * layout.scale) % cell != 0) ++edge;
    return edge;
}

// The last image edge at or before `edge` whose shown edge falls on a cell edge, or the image's
// start, which lies where the whole picture's does.
int cellEdgeUpTo(int edge, int lead, const PixelLayout& layout, int cell) {
    while (edge > 0 && (lead + edge * layout.scale) % cell != 0) --edge;
    return edge;
}

std::int64_t pixelsOf(const std::vector<draw::Box>& boxes) {
    std::int64_t pixels = 0;
    for (const draw::Box& box : boxes) pixels += areaOf(box);
    return pixels;
}

}  // namespace

draw::Box kittyImageBox(const draw::Box& shown, const PixelLayout& layout, int imageWidth, int imageHeight) {
    draw::Box box = imageBoxOf(shown, layout.scale);
    if (box.isEmpty()) return box;
    box.left = cellEdgeUpTo(box.left, leadX(layout), layout, layout.cellWidth);
    box.top = cellEdgeUpTo(box.top, leadY(layout), layout, layout.cellHeight);
    box.right = cellEdgeFrom(box.right, leadX(layout), layout, layout.cellWidth, imageWidth);
    box.bottom = cellEdgeFrom(box.bottom, leadY(layout), layout, layout.cellHeight, imageHeight);
    return box;
}

KittyPlacement placeOnScreen(const draw::Box& imageBox, const PixelLayout& layout) {
    const int left = leadX(layout) + imageBox.left * layout.scale;
    const int top = leadY(layout) + imageBox.top * layout.scale;
    KittyPlacement at{left / layout.cellWidth, top / layout.cellHeight, left % layout.cellWidth,
                      top % layout.cellHeight, 0, 0};
    if (layout.scale > 1) {
        at.columns = (leadX(layout) + imageBox.right * layout.scale) / layout.cellWidth - at.column;
        at.rows = (leadY(layout) + imageBox.bottom * layout.scale) / layout.cellHeight - at.row;
    }
    return at;
}

std::string base64(std::string_view bytes) {
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t n = static_cast<std::uint8_t>(bytes[i]) << 16 | static_cast<std::uint8_t>(bytes[i + 1]) << 8 |
                                static_cast<std::uint8_t>(bytes[i + 2]);
        out += ALPHABET[n >> 18];
        out += ALPHABET[(n >> 12) & 63];
        out += ALPHABET[(n >> 6) & 63];
        out += ALPHABET[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 0) return out;
    std::uint32_t n = static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])) << 16;
    if (rest == 2) n |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i + 1])) << 8;
    out += ALPHABET[n >> 18];
    out += ALPHABET[(n >> 12) & 63];
    out += rest == 2 ? ALPHABET[(n >> 6) & 63] : '=';
    out += '=';
    return out;
}

std::string kittyCommand(std::string_view keys, std::string_view payloadBase64, std::size_t chunkSize) {
    std::string out;
    std::size_t sent = 0;
    do {
        const std::size_t length = std::min(chunkSize, payloadBase64.size() - sent);
        const bool more = sent + length < payloadBase64.size();
        out += APC_G;
        if (sent == 0) {
            out += keys;
            out += ',';
        }
        out += more ? "m=1" : "m=0";
        // Every chunk asks for silence: some terminals answer on the last chunk's terms.
        out += ",q=2;";
        out += payloadBase64.substr(sent, length);
        out += ST;
        sent += length;
    } while (sent < payloadBase64.size());
    return out;
}

std::string KittyEncoder::transmit(const PixelImage& picture, const draw::Box& imageBox, const PixelLayout& layout) {
    const std::uint32_t id = nextId_++;
    const KittyPlacement at = placeOnScreen(imageBox, layout);
    std::string keys = "a=T,f=24,o=z,s=" + std::to_string(imageBox.width()) + ",v=" +
                       std::to_string(imageBox.height()) + ",i=" + std::to_string(id) + ",X=" +
                       std::to_string(at.offsetX) + ",Y=" + std::to_string(at.offsetY);
    if (at.columns > 0) keys += ",c=" + std::to_string(at.columns) + ",r=" + std::to_string(at.rows);
    keys += ",z=" + std::to_string(nextZ_++) + ",C=1";
    live_.push_back(id);
    return moveToPictureCell(layout, at.column * layout.cellWidth, at.row * layout.cellHeight) +
           kittyCommand(keys, base64(compressedPixels(zlib_, picture, imageBox)), CHUNK_SIZE) + backToParkedCursor();
}

std::string deleteImage(std::uint32_t id) {
    return std::string(APC_G) + "a=d,d=I,i=" + std::to_string(id) + ",q=2" + std::string(ST);
}

std::vector<draw::Box> KittyEncoder::patchBoxes(const PixelImage& picture, const std::vector<draw::Box>& areas,
                                                const PixelLayout& layout) {
    std::vector<draw::Box> boxes;
    boxes.reserve(areas.size());
    for (const draw::Box& area : areas) boxes.push_back(kittyImageBox(area, layout, picture.width(), picture.height()));
    return joinNearBoxes(boxes, IMAGE_COST);
}

std::string KittyEncoder::draw(const PixelImage& picture, const std::vector<draw::Box>& areas,
                               const PixelLayout& layout, bool whole) {
    if (!whole) {
        const std::vector<draw::Box> boxes = patchBoxes(picture, areas, layout);
        if (boxes.empty()) return {};
        const std::int64_t pixels = pixelsOf(boxes);
        if (!live_.empty() && live_.size() + boxes.size() <= PATCH_LIMIT + 1 &&
            patchPixels_ + pixels <= PATCH_PICTURES * areaOf(picture.bounds())) {
            patchPixels_ += pixels;
            std::string out;
            for (const draw::Box& box : boxes) out += transmit(picture, box, layout);
            return out;
        }
    }
    // The new whole picture goes on top first and the old images go after, so nothing flickers.
    const std::vector<std::uint32_t> old = std::exchange(live_, {});
    patchPixels_ = 0;
    std::string out = transmit(picture, picture.bounds(), layout);
    for (const std::uint32_t id : old) out += deleteImage(id);
    return out;
}

std::string KittyEncoder::erase() {
    std::string out;
    for (const std::uint32_t id : live_) out += deleteImage(id);
    live_.clear();
    patchPixels_ = 0;
    return out;
}

void KittyEncoder::startAfresh() {
    live_.clear();
    patchPixels_ = 0;
}

}  // namespace tsubahaki::display
