#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tsubahaki::display {

inline constexpr std::uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Appends value as four bytes, most significant first, as PNG stores every number.
void appendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value);
void appendBigEndian16(std::vector<std::uint8_t>& out, std::uint16_t value);

// Appends one chunk: length, type, data and the CRC over type and data.
void appendChunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data);

// The image data of a width x height RGB rectangle cut out of a picture whose rows are
// pictureWidth pixels long, deflated. The rows go unfiltered: the game's pictures are flat
// colours and sharp outlines, whose rows repeat exactly and which deflate finds as they are,
// while a filter turns every outline into bytes of its own (a shift comes out 15% smaller).
std::vector<std::uint8_t> deflatedRectangle(std::span<const std::uint8_t> picture, int pictureWidth, int left, int top,
                                            int width, int height);

}  // namespace tsubahaki::display
