#pragma once

#include <cstdint>
#include <vector>

#include "display/cells/cell_fit.h"
#include "display/cells/cell_frame.h"
#include "display/core/change_map.h"
#include "display/core/picture_size.h"
#include "draw/bitmap.h"
#include "draw/box.h"
#include "draw/raster_surface.h"

namespace tsubahaki::display {

// The raster as the terminal shows it: scaled to the cells' sub-pixels (picture_scaler.h), the
// sub-pixels under the drawn texts showing what lies around them (text_paper.h), each cell fitted
// to two colours (cell_fit.h), the texts as characters as wide as the fitter's terminal draws
// them (text_layout.h).
CellFrame renderPicture(const draw::RasterSurface& raster, PictureSize size, const CellFitter& fitter = CellFitter(),
                        const draw::Box& region = PICTURE_REGION);

// renderPicture frame after frame, redoing only what changed: the sub-pixels whose boxes meet a
// changed block and the cells that hold them, and the texts when they changed. Each render gives
// what renderPicture gives.
class PictureRenderer {
public:
    explicit PictureRenderer(CellFitter fitter = CellFitter()) : fitter_(fitter) {}

    // The raster as the terminal shows it. changes are the blocks of the region that differ from
    // the raster of the last render (all of them the first time); a new size renders afresh.
    const CellFrame& render(const draw::RasterSurface& raster, PictureSize size, const ChangeMap& changes);
    // The picture of the last render.
    const CellFrame& picture() const { return picture_; }
    // Which cells of the last render may differ from the render before: the runs of changedCells,
    // or anywhere when changedEverywhere (the first render, a new size, texts laid out again).
    bool changedEverywhere() const { return changedEverywhere_; }
    const std::vector<CellRun>& changedCells() const { return changedCells_; }

private:
    void rescale(const draw::Bitmap& bitmap, PictureSize size, const ChangeMap& changes, bool afresh);
    void renderTexts(const draw::RasterSurface& raster, const draw::Box& region);
    void repaintChanged(const draw::Bitmap& bitmap, const ChangeMap& changes);

    CellFitter fitter_;
    draw::Bitmap scaledPixels_{0, 0, draw::Colour()};  // the cells' sub-pixels before texts
    CellFrame scaled_;                                  // the cells fitted to them
    // The sub-pixels with the texts' paper, kept while texts stand in the picture.
    draw::Bitmap paperPixels_{0, 0, draw::Colour()};
    CellFrame picture_;  // with the texts' paper and characters
    std::vector<draw::TextRun> texts_;
    std::vector<CellRun> changedCells_;  // the runs of cells changed this render, row by row
    bool changedEverywhere_ = true;
};

}  // namespace tsubahaki::display
