#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/pixels/pixel_encoder.h"
#include "display/pixels/zlib_stream.h"

namespace tsubahaki::display {

// The kitty graphics protocol. The first drawing sends the whole picture as one image; each
// later one sends each changed box, widened to whole cells, as a small image placed over it at
// its cell with a higher z-index (edit frames sent in several chunks are not shown by every
// kitty). Whole cells, because a terminal may take an image for the cells it stands on: Konsole
// drops an older image once a newer one covers all its cells, whatever their pixel offsets, and
// what lay under the older one shows again where the newer one has no pixels. An image that fills
// its cells covers every pixel of an image whose cells it covers. Boxes close together go as one
// image where that costs less (IMAGE_COST). Once more
// than PATCH_LIMIT patches, or patches of more pixels than PATCH_PICTURES pictures, would lie on
// the picture, the drawing sends the whole picture again under a fresh id and deletes the old
// images, so the terminal's image memory stays bounded. Every image is RGB, zlib-compressed,
// base64 in chunks of CHUNK_SIZE bytes, and asks for no answer (the answers would reach the
// keyboard). A picture shown enlarged is sent at its image's size and enlarged by the terminal
// (see placeOnScreen), so it costs what 1:1 costs.
class KittyEncoder final : public PixelEncoder {
public:
    static constexpr std::size_t CHUNK_SIZE = 4096;
    // A frame of a shift sends four or five patches of some 5,000 pixels: a whole picture (20 KB)
    // about every sixty frames.
    static constexpr std::size_t PATCH_LIMIT = 256;
    static constexpr std::int64_t PATCH_PICTURES = 4;
    static constexpr std::uint32_t FIRST_ID = 0x74730001;  // away from small ids other programs pick
    // One image's fixed cost in image pixels: its keys, cursor moves and zlib frame (about 110
    // bytes) weigh about what this many changed pixels of the game's pictures weigh compressed.
    static constexpr std::int64_t IMAGE_COST = 2048;
    // zlib's level 2 sends the game's pictures a sixth smaller than level 1 for a little more time;
    // higher levels cost twice the time.
    static constexpr int ZLIB_LEVEL = 2;

    std::string draw(const PixelImage& picture, const std::vector<draw::Box>& areas, const PixelLayout& layout,
                     bool whole) override;
    std::string erase() override;
    void startAfresh() override;

    // The ids of the images that make up the picture now, the whole picture first.
    const std::vector<std::uint32_t>& liveIds() const { return live_; }

private:
    // The image boxes that show the areas, joined where that costs less.
    static std::vector<draw::Box> patchBoxes(const PixelImage& picture, const std::vector<draw::Box>& areas,
                                             const PixelLayout& layout);
    std::string transmit(const PixelImage& picture, const draw::Box& imageBox, const PixelLayout& layout);

    ZlibStream zlib_{ZLIB_LEVEL};
    std::vector<std::uint32_t> live_;
    std::int64_t patchPixels_ = 0;  // the image pixels of the patches in live_
    std::uint32_t nextId_ = FIRST_ID;
    std::uint32_t nextZ_ = 1;
};

// Where an image of the picture's pixels `box` goes on the screen: its cell (relative to the
// picture's top-left cell), the pixel offset inside that cell, and, when the picture is enlarged,
// the columns and rows the terminal stretches it over (0 when shown as it is).
struct KittyPlacement {
    int column = 0;
    int row = 0;
    int offsetX = 0;
    int offsetY = 0;
    int columns = 0;
    int rows = 0;
    friend bool operator==(KittyPlacement, KittyPlacement) = default;
};

// The image box of a drawing: the image pixels that show the screen box `shown`, widened until
// each edge falls on a cell edge, or on the picture's own edge. kitty stretches an image placed
// over c columns and r rows from its pixel offset to the far edges of those cells, so an enlarged
// picture sits with its right and bottom edges on cell edges (its top-left up to a cell in): only
// a box at the picture's left or top edge then has a pixel offset, the one the whole picture has.
draw::Box kittyImageBox(const draw::Box& shown, const PixelLayout& layout, int imageWidth, int imageHeight);
KittyPlacement placeOnScreen(const draw::Box& imageBox, const PixelLayout& layout);

// Standard base64 with padding.
std::string base64(std::string_view bytes);
// One image command: the keys, then the payload in chunks, each but the last marked m=1.
std::string kittyCommand(std::string_view keys, std::string_view payloadBase64, std::size_t chunkSize);
// Deletes an image with its data.
std::string deleteImage(std::uint32_t id);

}  // namespace tsubahaki::display
