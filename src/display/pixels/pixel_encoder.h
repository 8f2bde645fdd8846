#pragma once

#include <string>
#include <vector>

#include "display/pixels/pixel_picture.h"
#include "draw/box.h"

namespace tsubahaki::display {

// Turns boxes of the picture into the bytes that show them in one image protocol. The picture
// stands in the `layout.rows` terminal rows right above the line the cursor is parked on, at
// its first column; every drawing leaves the cursor parked there, so that the bytes of one
// drawing, however many images they hold, go out as one frame.
class PixelEncoder {
public:
    virtual ~PixelEncoder() = default;

    // Shows the boxes `areas` of the picture (screen pixels; they may overlap) in their place over
    // what the terminal shows there; with `whole` the terminal shows nothing of this picture yet
    // and all of it is drawn, whatever the areas.
    virtual std::string draw(const PixelImage& picture, const std::vector<draw::Box>& areas, const PixelLayout& layout,
                             bool whole) = 0;
    // The largest image this protocol shows whole in the terminal at hand.
    virtual ImageLimit largestImage() const { return {}; }
    // The picture's height, where it is scaled down, is a whole number of these pixels.
    virtual int heightStep() const { return 1; }
    // The picture is about to be erased from the screen to make room for another.
    virtual std::string erase() { return {}; }
    // The picture stays on the screen as it is now, for good (text goes below it, or the game
    // ends): the bytes that leave it as one whole image where the terminal would not keep the
    // changed boxes drawn over it; nothing where it does.
    virtual std::string settle(const PixelImage& /*picture*/, const PixelLayout& /*layout*/) { return {}; }
    // What was shown stays where it is (console text pushed it up, or its bytes may have been
    // cut): the next drawing starts a new picture and leaves the old one alone.
    virtual void startAfresh() {}
};

// Cursor moves shared by the encoders: from the parked cursor to the cell of picture pixel
// (x, y) with the position saved, and back.
std::string moveToPictureCell(const PixelLayout& layout, int x, int y);
std::string backToParkedCursor();

}  // namespace tsubahaki::display
