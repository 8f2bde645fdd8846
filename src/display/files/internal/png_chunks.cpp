#include "display/files/internal/png_chunks.h"

#include <zlib.h>

namespace tsubahaki::display {
namespace {

constexpr std::size_t BYTES_PER_PIXEL = 3;
constexpr std::uint8_t FILTER_NONE = 0;

std::vector<std::uint8_t> deflate(const std::vector<std::uint8_t>& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK) {
        return {};
    }
    out.resize(size);
    return out;
}

}  // namespace

void appendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void appendBigEndian16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void appendChunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data) {
    appendBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeStart = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), out.data() + typeStart, static_cast<uInt>(out.size() - typeStart));
    appendBigEndian32(out, static_cast<std::uint32_t>(crc));
}

std::vector<std::uint8_t> deflatedRectangle(std::span<const std::uint8_t> picture, int pictureWidth, int left, int top,
                                            int width, int height) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * BYTES_PER_PIXEL;
    const std::size_t stride = static_cast<std::size_t>(pictureWidth) * BYTES_PER_PIXEL;
    std::vector<std::uint8_t> raw;
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
    for (int y = top; y < top + height; ++y) {
        const auto row = picture.subspan(static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(left) * BYTES_PER_PIXEL,
                                         rowBytes);
        raw.push_back(FILTER_NONE);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    return deflate(raw);
}

}  // namespace tsubahaki::display
