#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Generated at build time by tools/make_font_table from GNU Unifont's Japanese variant.
namespace tsubahaki::draw::font_table {

// Every code-page-932 code that has a glyph, in ascending order.
std::span<const std::uint16_t> codes();
// GLYPH_ROWS rows per code, in the order of codes(); the leftmost pixel is bit 15.
std::span<const std::uint16_t> rows();

inline constexpr std::size_t GLYPH_ROWS = 16;

}  // namespace tsubahaki::draw::font_table
