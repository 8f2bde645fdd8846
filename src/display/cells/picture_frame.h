#pragma once

#include <span>
#include <vector>

#include "display/cells/cell_frame.h"
#include "display/cells/change_map.h"
#include "draw/bitmap.h"
#include "draw/box.h"
#include "draw/raster_surface.h"

namespace tsubahaki::display {

// The part of the raster a display shows: the field with a margin around it, in the field's
// own 7:5 aspect, so that a worker who walks off the field stays in sight a little longer.
inline constexpr draw::Box PICTURE_REGION{30, 50, 870, 650};

struct PictureSize {
    int columns = 0;
    int rows = 0;
    // The frame's width: the terminal's, so that drawn texts may run on past the picture's right
    // edge into the free columns beside it. No wider than the picture when smaller.
    int frameColumns = 0;
    int frameWidth() const { return frameColumns > columns ? frameColumns : columns; }
    friend bool operator==(PictureSize, PictureSize) = default;
};

// The largest picture that fits a terminal of the given size, keeping the region's aspect with
// two square pixels per cell and leaving the bottom line for the cursor, in a frame as wide as
// the terminal. Never more than one cell per pixel of the region: the frame of a larger terminal
// is the one of a terminal that size. Empty when the terminal is too small to show anything
// useful.
PictureSize pictureSizeFor(int terminalColumns, int terminalRows, const draw::Box& region = PICTURE_REGION);

// Each cell's two pixels are the averages of the raster pixels they cover, or the colour of a
// dark outline passing through them.
void scalePicture(const draw::Bitmap& bitmap, const draw::Box& region, CellFrame& frame);

// Scales again only the pixels whose raster boxes meet a changed block of changes, whose region
// is the picture's; the others keep what an earlier scale of the same size left in frame.
void rescaleChanged(const draw::Bitmap& bitmap, const ChangeMap& changes, CellFrame& frame);

// The pixels under the boxes of drawn texts show what lies around the boxes, never the scaled
// glyphs nor a patch of paper: the texts themselves appear as characters on their own paper.
void clearTextBoxes(const draw::Bitmap& bitmap, std::span<const draw::TextRun> runs, const draw::Box& region,
                    CellFrame& frame);

// Puts the drawn texts into the frame as characters near their place, clear of the figures the
// bitmap shows and of one another (layOutTexts says how).
void placeTexts(const draw::Bitmap& bitmap, std::span<const draw::TextRun> runs, const draw::Box& region,
                CellFrame& frame);

// Both steps: the raster as the terminal shows it.
CellFrame renderPicture(const draw::RasterSurface& raster, PictureSize size, const draw::Box& region = PICTURE_REGION);

// renderPicture frame after frame, redoing only what changed: the pixels whose boxes meet a
// changed block, and the texts when they changed. Each render gives what renderPicture gives.
class PictureRenderer {
public:
    // The raster as the terminal shows it. changes are the blocks of the region that differ from
    // the raster of the last render (all of them the first time); a new size renders afresh.
    const CellFrame& render(const draw::RasterSurface& raster, PictureSize size, const ChangeMap& changes);

private:
    void repaintChanged(const draw::Bitmap& bitmap, const ChangeMap& changes);

    CellFrame scaled_;   // the picture before texts, as scalePicture leaves it
    CellFrame picture_;  // with the texts' paper and characters
    std::vector<draw::TextRun> texts_;
};

}  // namespace tsubahaki::display
