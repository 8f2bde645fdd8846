#include "display/png_chunks.h"

#include <zlib.h>

#include <array>
#include <cstdlib>

namespace tsubahaki::display {
namespace {

constexpr std::size_t BYTES_PER_PIXEL = 3;
enum Filter : std::uint8_t { NONE = 0, SUB = 1, UP = 2, AVERAGE = 3, PAETH = 4, FILTER_COUNT = 5 };

int paethPredictor(int left, int up, int upLeft) {
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft) return left;
    return toUp <= toUpLeft ? up : upLeft;
}

// The filtered byte i of a row, given the row and the one above it (zeros above the first row).
std::uint8_t filtered(Filter filter, std::span<const std::uint8_t> row, std::span<const std::uint8_t> above,
                      std::size_t i) {
    const int left = i >= BYTES_PER_PIXEL ? row[i - BYTES_PER_PIXEL] : 0;
    const int up = above[i];
    const int upLeft = i >= BYTES_PER_PIXEL ? above[i - BYTES_PER_PIXEL] : 0;
    int predicted = 0;
    switch (filter) {
        case SUB: predicted = left; break;
        case UP: predicted = up; break;
        case AVERAGE: predicted = (left + up) / 2; break;
        case PAETH: predicted = paethPredictor(left, up, upLeft); break;
        default: break;
    }
    return static_cast<std::uint8_t>(row[i] - predicted);
}

// Filters a row with the filter whose bytes, read as signed, sum smallest: the usual guess at
// what deflates best.
void appendFilteredRow(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> row,
                       std::span<const std::uint8_t> above) {
    std::array<std::uint64_t, FILTER_COUNT> cost{};
    for (std::uint8_t filter = NONE; filter < FILTER_COUNT; ++filter) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            cost[filter] += static_cast<std::uint64_t>(std::abs(static_cast<std::int8_t>(filtered(Filter(filter), row, above, i))));
        }
    }
    std::uint8_t best = NONE;
    for (std::uint8_t filter = SUB; filter < FILTER_COUNT; ++filter) {
        if (cost[filter] < cost[best]) best = filter;
    }
    out.push_back(best);
    for (std::size_t i = 0; i < row.size(); ++i) out.push_back(filtered(Filter(best), row, above, i));
}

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
    const std::vector<std::uint8_t> zeros(rowBytes, 0);
    std::vector<std::uint8_t> raw;
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
    std::span<const std::uint8_t> above = zeros;
    for (int y = top; y < top + height; ++y) {
        const auto row = picture.subspan(static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(left) * BYTES_PER_PIXEL,
                                         rowBytes);
        appendFilteredRow(raw, row, above);
        above = row;
    }
    return deflate(raw);
}

}  // namespace tsubahaki::display
