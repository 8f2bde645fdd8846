#pragma once

// Reads an animated PNG back into whole frames, as a browser composes them, checking on the
// way what a browser relies on: the signature, every chunk's CRC, the frame count in acTL, the
// sequence numbers, frames inside the canvas, and the first frame being the still image.

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tsubahaki::testing {

struct ApngFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int delayMs = 0;
    std::vector<std::uint8_t> canvas;  // the whole picture once this frame is drawn, RGB rows
};

struct Apng {
    int width = 0;
    int height = 0;
    std::uint32_t plays = 0;
    std::vector<ApngFrame> frames;
    std::string error;  // empty when the file read cleanly
};

namespace apng_detail {

inline std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
inline int bigEndian16(const std::uint8_t* p) { return (p[0] << 8) | p[1]; }

inline std::optional<std::vector<std::uint8_t>> inflate(const std::vector<std::uint8_t>& data, std::size_t size) {
    std::vector<std::uint8_t> out(size);
    uLongf outSize = static_cast<uLongf>(size);
    if (uncompress(out.data(), &outSize, data.data(), static_cast<uLong>(data.size())) != Z_OK || outSize != size) {
        return std::nullopt;
    }
    return out;
}

inline int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Undoes the row filters of a width x height RGB image; false on an unknown filter.
inline bool unfilter(const std::vector<std::uint8_t>& raw, int width, int height, std::vector<std::uint8_t>& rgb) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    rgb.assign(rowBytes * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t filter = raw[static_cast<std::size_t>(y) * (rowBytes + 1)];
        const std::uint8_t* in = &raw[static_cast<std::size_t>(y) * (rowBytes + 1) + 1];
        std::uint8_t* row = &rgb[static_cast<std::size_t>(y) * rowBytes];
        const std::uint8_t* above = y > 0 ? row - rowBytes : nullptr;
        for (std::size_t i = 0; i < rowBytes; ++i) {
            const int a = i >= 3 ? row[i - 3] : 0;
            const int b = above ? above[i] : 0;
            const int c = (above && i >= 3) ? above[i - 3] : 0;
            int predicted = 0;
            switch (filter) {
                case 0: break;
                case 1: predicted = a; break;
                case 2: predicted = b; break;
                case 3: predicted = (a + b) / 2; break;
                case 4: predicted = paeth(a, b, c); break;
                default: return false;
            }
            row[i] = static_cast<std::uint8_t>(in[i] + predicted);
        }
    }
    return true;
}

}  // namespace apng_detail

inline Apng readApng(std::span<const std::uint8_t> bytes) {
    using namespace apng_detail;
    Apng apng;
    const auto fail = [&](std::string why) {
        apng.error = std::move(why);
        return apng;
    };
    static constexpr std::uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 || !std::equal(SIGNATURE, SIGNATURE + 8, bytes.begin())) return fail("no PNG signature");
    std::size_t at = 8;
    std::uint32_t expectedSequence = 0;
    std::uint32_t announcedFrames = 0;
    std::vector<std::uint8_t> canvas;
    std::optional<ApngFrame> pending;
    std::vector<std::uint8_t> pendingData;
    bool sawIdat = false;
    const auto finishFrame = [&]() -> bool {
        if (!pending) return true;
        const auto raw = inflate(pendingData, (static_cast<std::size_t>(pending->width) * 3 + 1) * static_cast<std::size_t>(pending->height));
        std::vector<std::uint8_t> rgb;
        if (!raw || !unfilter(*raw, pending->width, pending->height, rgb)) return false;
        for (int y = 0; y < pending->height; ++y) {
            std::copy_n(&rgb[static_cast<std::size_t>(y * pending->width) * 3], static_cast<std::size_t>(pending->width) * 3,
                        &canvas[(static_cast<std::size_t>(pending->top + y) * static_cast<std::size_t>(apng.width) + static_cast<std::size_t>(pending->left)) * 3]);
        }
        pending->canvas = canvas;
        apng.frames.push_back(*pending);
        pending.reset();
        pendingData.clear();
        return true;
    };
    for (;;) {
        if (bytes.size() - at < 12) return fail("a chunk is cut short");
        const std::uint32_t length = bigEndian32(&bytes[at]);
        if (bytes.size() - at - 12 < length) return fail("a chunk is cut short");
        const std::string type(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
        const std::uint8_t* data = &bytes[at + 8];
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), &bytes[at + 4], length + 4);
        if (crc != bigEndian32(data + length)) return fail("bad CRC in " + type);
        at += 12 + length;
        if (type == "IHDR") {
            apng.width = static_cast<int>(bigEndian32(data));
            apng.height = static_cast<int>(bigEndian32(data + 4));
            if (data[8] != 8 || data[9] != 2 || data[12] != 0) return fail("not 8-bit RGB without interlace");
            canvas.assign(static_cast<std::size_t>(apng.width) * static_cast<std::size_t>(apng.height) * 3, 0);
        } else if (type == "acTL") {
            announcedFrames = bigEndian32(data);
            apng.plays = bigEndian32(data + 4);
        } else if (type == "fcTL") {
            if (!finishFrame()) return fail("a frame does not decode");
            if (bigEndian32(data) != expectedSequence++) return fail("fcTL out of sequence");
            ApngFrame frame;
            frame.width = static_cast<int>(bigEndian32(data + 4));
            frame.height = static_cast<int>(bigEndian32(data + 8));
            frame.left = static_cast<int>(bigEndian32(data + 12));
            frame.top = static_cast<int>(bigEndian32(data + 16));
            frame.delayMs = bigEndian16(data + 20) * 1000 / std::max(bigEndian16(data + 22), 1);
            if (frame.left + frame.width > apng.width || frame.top + frame.height > apng.height) return fail("frame off the canvas");
            if (apng.frames.empty() && (frame.left != 0 || frame.top != 0 || frame.width != apng.width || frame.height != apng.height)) {
                return fail("the first frame is not the whole picture");
            }
            if (data[24] != 0 || data[25] != 0) return fail("unexpected dispose or blend");
            pending = frame;
        } else if (type == "IDAT") {
            if (!pending || !apng.frames.empty()) return fail("IDAT is not the first frame");
            sawIdat = true;
            pendingData.insert(pendingData.end(), data, data + length);
        } else if (type == "fdAT") {
            if (!pending || !sawIdat) return fail("fdAT without its fcTL");
            if (bigEndian32(data) != expectedSequence++) return fail("fdAT out of sequence");
            pendingData.insert(pendingData.end(), data + 4, data + length);
        } else if (type == "IEND") {
            if (!finishFrame()) return fail("a frame does not decode");
            break;
        }
    }
    if (announcedFrames != apng.frames.size()) return fail("acTL counts another number of frames");
    return apng;
}

}  // namespace tsubahaki::testing
