#pragma once

#include <cstdint>
#include <span>

namespace tsubahaki::page {

// One character in two encodings: a code-page-932 code (the byte, or lead << 8 | trail) and a
// Unicode character of the basic plane.
struct Cp932Pair {
    std::uint16_t from;
    std::uint16_t to;
};

// The build machine's conversions, generated at build time (tools/make_cp932_table).
namespace cp932_table {
// Code page 932 to Unicode, ascending by code.
std::span<const Cp932Pair> decoding();
// Unicode to code page 932, ascending by Unicode character.
std::span<const Cp932Pair> encoding();
}  // namespace cp932_table

}  // namespace tsubahaki::page
