#include "display/cells/picture_frame.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "display/cells/picture_scaler.h"
#include "display/cells/text_layout.h"
#include "display/cells/text_paper.h"
#include "internal/pixel_grid.h"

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

// The texts' two steps over a scaled picture: their boxes cleared, then their characters.
void addTexts(const draw::RasterSurface& raster, const draw::Box& region, CellFrame& frame) {
    clearTextBoxes(raster.bitmap(), raster.textRuns(), region, frame);
    placeTexts(raster.bitmap(), raster.textRuns(), region, frame);
}

}  // namespace

CellFrame renderPicture(const draw::RasterSurface& raster, PictureSize size, const draw::Box& region) {
    CellFrame frame = emptyFrame(size);
    scalePicture(raster.bitmap(), region, frame);
    addTexts(raster, region, frame);
    return frame;
}

const CellFrame& PictureRenderer::render(const draw::RasterSurface& raster, PictureSize size, const ChangeMap& changes) {
    const bool afresh = !hasSize(scaled_, size) || changes.all();
    rescale(raster.bitmap(), size, changes, afresh);
    // Where texts stand depends on the figures around them, so any change near texts lays them out again.
    const bool textsMayMove = !raster.textRuns().empty() && changes.any();
    if (afresh || textsMayMove || !sameTexts(texts_, raster.textRuns())) {
        renderTexts(raster, changes.region());
    } else {
        repaintChanged(raster.bitmap(), changes);
    }
    return picture_;
}

// The picture before texts: scaled whole for a new size or a whole change, else only where it changed.
void PictureRenderer::rescale(const draw::Bitmap& bitmap, PictureSize size, const ChangeMap& changes, bool afresh) {
    if (afresh) {
        scaled_ = emptyFrame(size);
        scalePicture(bitmap, changes.region(), scaled_);
    } else {
        rescaleChanged(bitmap, changes, scaled_);
    }
}

// The texts laid out again on the scaled picture, and remembered to tell when they change.
void PictureRenderer::renderTexts(const draw::RasterSurface& raster, const draw::Box& region) {
    picture_ = scaled_;
    addTexts(raster, region, picture_);
    texts_.assign(raster.textRuns().begin(), raster.textRuns().end());
}

// The texts stand where they stood: the changed pixels take their new scaled colour, or under a
// text's paper their colour without the glyphs. A double-width character's tail cell keeps no
// colour of its own.
void PictureRenderer::repaintChanged(const draw::Bitmap& bitmap, const ChangeMap& changes) {
    const PixelGrid grid(changes.region(), picture_);
    const TextPaper paper(bitmap, texts_);
    forEachChangedRun(grid, changes, [&](int py, std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            const int c = static_cast<int>(i);
            if (picture_.at(c, py / 2).kind == CellKind::WideTail) continue;
            const draw::Box box = grid.box(i, static_cast<std::size_t>(py));
            pixelOf(picture_, c, py) = paper.covers(box) ? paper.pixelColour(box) : pixelOf(scaled_, c, py);
        }
    });
}

}  // namespace tsubahaki::display
