#pragma once

#include <vector>

#include "display/cells/cell_frame.h"
#include "display/cells/change_map.h"
#include "display/cells/picture_size.h"
#include "draw/bitmap.h"
#include "draw/box.h"
#include "draw/raster_surface.h"

namespace tsubahaki::display {

// The raster as the terminal shows it: scaled to cells (picture_scaler.h), the pixels under the
// drawn texts showing what lies around them (text_paper.h), the texts as characters
// (text_layout.h).
CellFrame renderPicture(const draw::RasterSurface& raster, PictureSize size, const draw::Box& region = PICTURE_REGION);

// renderPicture frame after frame, redoing only what changed: the pixels whose boxes meet a
// changed block, and the texts when they changed. Each render gives what renderPicture gives.
class PictureRenderer {
public:
    // The raster as the terminal shows it. changes are the blocks of the region that differ from
    // the raster of the last render (all of them the first time); a new size renders afresh.
    const CellFrame& render(const draw::RasterSurface& raster, PictureSize size, const ChangeMap& changes);

private:
    void rescale(const draw::Bitmap& bitmap, PictureSize size, const ChangeMap& changes, bool afresh);
    void renderTexts(const draw::RasterSurface& raster, const draw::Box& region);
    void repaintChanged(const draw::Bitmap& bitmap, const ChangeMap& changes);

    CellFrame scaled_;   // the picture before texts, as scalePicture leaves it
    CellFrame picture_;  // with the texts' paper and characters
    std::vector<draw::TextRun> texts_;
};

}  // namespace tsubahaki::display
