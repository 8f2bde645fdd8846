// Build-time generator: turns GNU Unifont's Japanese variant (unifont_jp.hex) into a C++ source
// holding the glyphs of every code-page-932 character, so the game reads no font file.
//
// Usage: make_font_table UNIFONT_JP_HEX OUTPUT_CPP

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text/cp932.h"
#include "text/iconv_descriptor.h"

namespace {

using tsubahaki::text::Cp932Character;
using tsubahaki::text::cp932CharacterAt;
using tsubahaki::text::isCp932HalfWidthKana;

using GlyphRows = std::array<std::uint16_t, 16>;  // leftmost pixel in bit 15

struct TableEntry {
    std::uint16_t code;
    GlyphRows rows;
};

// The value of hex digits, or none when they are not all hex digits.
std::optional<std::uint32_t> parseHex(std::string_view digits) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

bool isHexDigits(std::string_view digits) {
    return std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// Code point -> hex digits of its glyph (32 digits for 8 x 16, 64 for 16 x 16).
using HexFont = std::unordered_map<char32_t, std::string>;

std::optional<HexFont> readHexFont(const std::string& path) {
    std::ifstream input(path);
    if (!input) return std::nullopt;
    HexFont font;
    std::string line;
    while (std::getline(input, line)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) continue;
        const std::string digits = line.substr(colon + 1);
        const std::optional<std::uint32_t> codePoint = parseHex(std::string_view(line).substr(0, colon));
        if (!codePoint || (digits.size() != 32 && digits.size() != 64) || !isHexDigits(digits)) continue;
        font[static_cast<char32_t>(*codePoint)] = digits;
    }
    return font;
}

// The Unicode character of one code-page-932 character, when it has exactly one.
class Cp932Decoder {
public:
    bool isOpen() const { return converter_.isOpen(); }

    std::optional<char32_t> decode(std::uint16_t code) {
        std::array<char, 2> bytes{};
        std::size_t inLeft = 0;
        if (code > 0xFF) bytes[inLeft++] = static_cast<char>(code >> 8);
        bytes[inLeft++] = static_cast<char>(code & 0xFF);
        std::array<unsigned char, 8> utf32{};
        char* in = bytes.data();
        char* out = reinterpret_cast<char*>(utf32.data());
        std::size_t outLeft = utf32.size();
        converter_.reset();
        if (converter_.convert(&in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0 ||
            utf32.size() - outLeft != 4) {
            return std::nullopt;
        }
        return static_cast<char32_t>(utf32[0] | utf32[1] << 8 | utf32[2] << 16 | utf32[3] << 24);
    }

private:
    tsubahaki::text::IconvDescriptor converter_{"UTF-32LE", "CP932"};
};

std::uint16_t hexWord(const std::string& digits, std::size_t offset, std::size_t length) {
    return static_cast<std::uint16_t>(parseHex(std::string_view(digits).substr(offset, length)).value_or(0));
}

// Two adjacent pixels become one: a 16-pixel row squeezed into the 8-pixel half-width cell.
std::uint16_t squeezeRow(std::uint16_t row) {
    std::uint16_t squeezed = 0;
    for (int column = 0; column < 8; ++column) {
        if ((row >> (14 - 2 * column) & 3) != 0) squeezed |= static_cast<std::uint16_t>(0x8000 >> column);
    }
    return squeezed;
}

// The glyph's rows fitted to the cell: half-width cells take 8 pixels (a wide picture is squeezed),
// full-width cells take 16 (a narrow picture is centred).
GlyphRows fitToCell(const std::string& digits, bool fullWidth) {
    GlyphRows rows{};
    const bool wide = digits.size() == 64;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (wide) {
            const std::uint16_t pixels = hexWord(digits, row * 4, 4);
            rows[row] = fullWidth ? pixels : squeezeRow(pixels);
        } else {
            const std::uint16_t pixels = hexWord(digits, row * 2, 2);
            rows[row] = static_cast<std::uint16_t>(pixels << (fullWidth ? 4 : 8));
        }
    }
    return rows;
}

bool isSingleByteCharacter(unsigned char byte) { return (byte >= 0x20 && byte <= 0x7E) || isCp932HalfWidthKana(byte); }

// Every code page 932 can hold, ascending: single bytes first, then lead << 8 | trail.
std::vector<std::uint16_t> candidateCodes() {
    std::vector<std::uint16_t> codes;
    for (unsigned byte = 0; byte <= 0xFF; ++byte) {
        if (isSingleByteCharacter(static_cast<unsigned char>(byte))) codes.push_back(static_cast<std::uint16_t>(byte));
    }
    for (unsigned lead = 0; lead <= 0xFF; ++lead) {
        for (unsigned trail = 0; trail <= 0xFF; ++trail) {
            const char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
            const Cp932Character character = cp932CharacterAt(std::string_view(pair, 2), 0);
            if (character.length == 2) codes.push_back(character.code);
        }
    }
    return codes;
}

std::vector<TableEntry> buildTable(const HexFont& font, Cp932Decoder& decoder) {
    std::vector<TableEntry> table;
    for (const std::uint16_t code : candidateCodes()) {
        const std::optional<char32_t> character = decoder.decode(code);
        if (!character) continue;
        const auto glyph = font.find(*character);
        if (glyph == font.end()) continue;
        table.push_back({code, fitToCell(glyph->second, code > 0xFF)});
    }
    return table;
}

std::string hex4(unsigned value) {
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "0x%04X", value);
    return text.data();
}

std::string tableSource(const std::vector<TableEntry>& table) {
    std::ostringstream out;
    out << "// Generated by tools/make_font_table from unifont_jp.hex. Do not edit.\n"
           "#include \"draw/internal/font_table.h\"\n\n"
           "namespace tsubahaki::draw::font_table {\nnamespace {\n\n"
           "constexpr std::uint16_t CODES[] = {\n";
    for (std::size_t i = 0; i < table.size(); ++i) out << hex4(table[i].code) << (i % 12 == 11 ? ",\n" : ", ");
    out << "\n};\n\nconstexpr std::uint16_t ROWS[] = {\n";
    for (const TableEntry& entry : table) {
        for (const std::uint16_t row : entry.rows) out << hex4(row) << ",";
        out << "  // " << hex4(entry.code) << "\n";
    }
    out << "};\n\n}  // namespace\n\n"
           "std::span<const std::uint16_t> codes() { return CODES; }\n"
           "std::span<const std::uint16_t> rows() { return ROWS; }\n\n"
           "}  // namespace tsubahaki::draw::font_table\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_font_table UNIFONT_JP_HEX OUTPUT_CPP\n";
        return 2;
    }
    const std::optional<HexFont> font = readHexFont(argv[1]);
    if (!font || font->empty()) {
        std::cerr << "make_font_table: cannot read glyphs from " << argv[1] << "\n";
        return 1;
    }
    Cp932Decoder decoder;
    if (!decoder.isOpen()) {
        std::cerr << "make_font_table: iconv cannot convert from CP932\n";
        return 1;
    }
    const std::vector<TableEntry> table = buildTable(*font, decoder);
    if (table.empty()) {
        std::cerr << "make_font_table: no code-page-932 character has a glyph in " << argv[1] << "\n";
        return 1;
    }
    std::ofstream output(argv[2], std::ios::trunc);
    output << tableSource(table);
    output.close();
    if (!output) {
        std::cerr << "make_font_table: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
