#pragma once

// A kitty image command's payload as the terminal reads it: base64 text of a zlib stream of the
// image's bytes. Shared by the encoder's tests and the emulated screen.

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tsubahaki::display::testing {

inline std::string base64Decoded(std::string_view text) {
    static const std::string ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        if (c == '=') break;
        bits = bits << 6 | static_cast<std::uint32_t>(ALPHABET.find(c));
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

// The bytes of a zlib stream expected to hold size of them; one more is made room for, so that
// a longer payload shows. Throws on a payload that is not a zlib stream.
inline std::string inflated(std::string_view compressed, std::size_t size) {
    std::string out(size + 1, '\0');
    uLongf length = out.size();
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(compressed.data()),
                   compressed.size()) != Z_OK) {
        throw std::runtime_error("a payload that is not a zlib stream");
    }
    out.resize(length);
    return out;
}

}  // namespace tsubahaki::display::testing
