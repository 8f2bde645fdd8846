#include "display/cells/picture_frame.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "display/cells/picture_scaler.h"
#include "display/cells/internal/text_layout.h"
#include "display/cells/internal/text_paper.h"
#include "display/cells/internal/pixel_grid.h"

namespace tsubahaki::display {
namespace {

// A frame of the size with the picture's cells still blank of colour and the cells beside it blank.
CellFrame emptyFrame(PictureSize size) {
    return CellFrame(size.frameWidth(), size.rows, size.columns);
}

bool hasSize(const CellFrame& frame, PictureSize size) {
    return frame.columns() == size.frameWidth() && frame.rows() == size.rows && frame.pictureColumns() == size.columns;
}

bool sameTexts(std::span<const draw::TextRun> a, std::span<const draw::TextRun> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const draw::TextRun& x, const draw::TextRun& y) {
        return x.x == y.x && x.y == y.y && x.box == y.box && x.cp932 == y.cp932;
    });
}

// Whether any sub-pixel of the cell (column, row) differs between two pictures of one size.
bool cellDiffers(const draw::Bitmap& a, const draw::Bitmap& b, PatternShape shape, int column, int row) {
    for (int y = row * shape.down; y < (row + 1) * shape.down; ++y) {
        for (int x = column * shape.across; x < (column + 1) * shape.across; ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) return true;
        }
    }
    return false;
}

// Calls back with (column, row) of every cell of the runs.
template <typename CellVisitor>
void forEachCellOf(const std::vector<CellRun>& runs, CellVisitor&& visit) {
    for (const CellRun& run : runs) {
        for (int c = run.first; c < run.last; ++c) visit(c, run.row);
    }
}

}  // namespace

CellFrame renderPicture(const draw::RasterSurface& raster, PictureSize size, const CellFitter& fitter,
                        const draw::Box& region) {
    CellFrame frame = emptyFrame(size);
    draw::Bitmap pixels = subPixelsFor(frame, fitter.shape());
    scalePicture(raster.bitmap(), region, pixels);
    clearTextBoxes(raster.bitmap(), raster.textRuns(), region, pixels);
    fitCells(pixels, fitter, frame);
    placeTexts(raster.bitmap(), raster.textRuns(), region, fitter.ambiguous(), frame);
    return frame;
}

const CellFrame& PictureRenderer::render(const draw::RasterSurface& raster, PictureSize size,
                                         const ChangeMap& changes) {
    const bool afresh = !hasSize(scaled_, size) || changes.all();
    if (!afresh && !changes.any() && sameTexts(texts_, raster.textRuns())) {
        changedCells_.clear();
        changedEverywhere_ = false;
        return picture_;
    }
    rescale(raster.bitmap(), size, changes, afresh);
    // Where texts stand depends on the figures around them, so any change near texts lays them out again.
    const bool textsMayMove = !raster.textRuns().empty() && changes.any();
    changedEverywhere_ = afresh || textsMayMove || !sameTexts(texts_, raster.textRuns());
    if (changedEverywhere_) {
        renderTexts(raster, changes.region());
    } else {
        repaintChanged(raster.bitmap(), changes);
    }
    return picture_;
}

// The picture before texts: scaled and fitted whole for a new size or a whole change, else only
// where it changed.
void PictureRenderer::rescale(const draw::Bitmap& bitmap, PictureSize size, const ChangeMap& changes, bool afresh) {
    if (afresh) {
        scaled_ = emptyFrame(size);
        scaledPixels_ = subPixelsFor(scaled_, fitter_.shape());
        scalePicture(bitmap, changes.region(), scaledPixels_);
        fitCells(scaledPixels_, fitter_, scaled_);
        return;
    }
    rescaleChanged(bitmap, changes, scaledPixels_);
    findChangedCells(PixelGrid(changes.region(), scaledPixels_), changes, fitter_.shape(), scaled_, changedCells_);
    forEachCellOf(changedCells_, [&](int c, int r) { fitCellAt(scaledPixels_, fitter_, scaled_, c, r); });
}

// The texts laid out again on the scaled picture, and remembered to tell when they change. Only the
// cells with a sub-pixel under a text's paper are fitted again.
void PictureRenderer::renderTexts(const draw::RasterSurface& raster, const draw::Box& region) {
    picture_ = scaled_;
    texts_.assign(raster.textRuns().begin(), raster.textRuns().end());
    if (texts_.empty()) return;
    paperPixels_ = scaledPixels_;
    clearTextBoxes(raster.bitmap(), texts_, region, paperPixels_);
    for (int r = 0; r < picture_.rows(); ++r) {
        for (int c = 0; c < picture_.pictureColumns(); ++c) {
            if (!cellDiffers(paperPixels_, scaledPixels_, fitter_.shape(), c, r)) continue;
            fitCellAt(paperPixels_, fitter_, picture_, c, r);
        }
    }
    placeTexts(raster.bitmap(), texts_, region, fitter_.ambiguous(), picture_);
}

// The texts stand where they stood: the changed sub-pixels take their new scaled colour, or under a
// text's paper their colour without the glyphs, and the cells that hold them are fitted again. A
// double-width character's tail cell keeps no colour of its own.
void PictureRenderer::repaintChanged(const draw::Bitmap& bitmap, const ChangeMap& changes) {
    if (texts_.empty()) {
        forEachCellOf(changedCells_, [&](int c, int r) { picture_.at(c, r) = scaled_.at(c, r); });
        return;
    }
    const PixelGrid grid(changes.region(), paperPixels_);
    const TextPaper paper(bitmap, texts_);
    forEachChangedRun(grid, changes, [&](int py, std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            const draw::Box box = grid.box(i, static_cast<std::size_t>(py));
            const int px = static_cast<int>(i);
            paperPixels_.pixel(px, py) = paper.covers(box) ? paper.pixelColour(box) : scaledPixels_.pixel(px, py);
        }
    });
    forEachCellOf(changedCells_, [&](int c, int r) {
        if (picture_.at(c, r).kind != CellKind::WideTail) fitCellAt(paperPixels_, fitter_, picture_, c, r);
    });
}

}  // namespace tsubahaki::display
