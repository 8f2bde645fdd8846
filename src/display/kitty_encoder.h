#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/pixel_encoder.h"

namespace tsubahaki::display {

// The kitty graphics protocol. The first drawing sends the whole picture as one image; each
// later one sends the changed box as a small image placed over it, at the box's cell with a
// pixel offset and a higher z-index (edit frames sent in several chunks are not shown by every
// kitty). Once PATCH_LIMIT patches lie on the picture, the next drawing sends the whole picture
// again under a fresh id and deletes the old images, so the terminal's image memory stays
// bounded. Every image is RGB, zlib-compressed, base64 in chunks of CHUNK_SIZE bytes, and asks
// for no answer (the answers would reach the keyboard).
class KittyEncoder final : public PixelEncoder {
public:
    static constexpr std::size_t CHUNK_SIZE = 4096;
    static constexpr std::size_t PATCH_LIMIT = 32;
    static constexpr std::uint32_t FIRST_ID = 0x74730001;  // away from small ids other programs pick

    std::string draw(const PixelImage& picture, const draw::Box& area, const PixelLayout& layout,
                     bool whole) override;
    std::string erase() override;
    void startAfresh() override;

    // The ids of the images that make up the picture now, the whole picture first.
    const std::vector<std::uint32_t>& liveIds() const { return live_; }

private:
    std::string transmit(const PixelImage& picture, const draw::Box& area, const PixelLayout& layout);

    std::vector<std::uint32_t> live_;
    std::uint32_t nextId_ = FIRST_ID;
    std::uint32_t nextZ_ = 1;
};

// Standard base64 with padding.
std::string base64(std::string_view bytes);
// The zlib stream (RFC 1950) of bytes, compressed for speed.
std::string zlibCompress(std::string_view bytes);
// One image command: the keys, then the payload in chunks, each but the last marked m=1.
std::string kittyCommand(std::string_view keys, std::string_view payloadBase64, std::size_t chunkSize);
// Deletes an image with its data.
std::string deleteImage(std::uint32_t id);

}  // namespace tsubahaki::display
