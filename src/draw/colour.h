#pragma once

#include <cstdint>

namespace tsubahaki::draw {

// The one colour type, from the game's pens to the terminal's cells and images. It holds the
// channels as the graphics device interface's COLORREF does, 0x00BBGGRR with red in the low byte,
// so a pixel is one 32-bit word: rows compare and copy as plain memory, and a colour without
// padding compares bytewise wherever it is stored. Other forms (SGR numbers, sixel percentages,
// PNG bytes) are made from the channels at the edge that needs them.
class Colour {
public:
    constexpr Colour() = default;
    // Each channel 0..255; only its low byte is kept.
    constexpr Colour(int red, int green, int blue)
        : value_(static_cast<std::uint32_t>(red & 0xFF) | static_cast<std::uint32_t>(green & 0xFF) << 8 |
                 static_cast<std::uint32_t>(blue & 0xFF) << 16) {}

    constexpr int red() const { return static_cast<int>(value_ & 0xFF); }
    constexpr int green() const { return static_cast<int>((value_ >> 8) & 0xFF); }
    constexpr int blue() const { return static_cast<int>((value_ >> 16) & 0xFF); }
    // The value as COLORREF writes it, 0x00BBGGRR.
    constexpr std::uint32_t colorref() const { return value_; }

    friend constexpr bool operator==(Colour, Colour) = default;

private:
    std::uint32_t value_ = 0;
};
static_assert(sizeof(Colour) == 4, "a pixel is one 32-bit word");

constexpr Colour rgb(int red, int green, int blue) { return {red, green, blue}; }

}  // namespace tsubahaki::draw
