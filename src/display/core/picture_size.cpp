#include "display/core/picture_size.h"

#include <algorithm>
#include <cstdint>

namespace tsubahaki::display {
namespace {

// Below this a picture shows too little of the field to play by.
constexpr int MIN_COLUMNS = 16;
constexpr int MIN_ROWS = 4;

}  // namespace

PictureSize pictureSizeFor(int terminalColumns, int terminalRows, const draw::Box& region) {
    // A window larger than one cell per pixel of the region (two pixel rows to a cell) shows no
    // more of it, only costs more: it is taken for one of that size, whose top-left the picture
    // and the texts beside it keep.
    terminalColumns = std::min(terminalColumns, region.width());
    terminalRows = std::min(terminalRows, (region.height() + 1) / 2 + 1);
    const int usableRows = terminalRows - 1;
    if (terminalColumns < MIN_COLUMNS || usableRows < MIN_ROWS) return {};
    const std::int64_t maxPixelRows = 2LL * usableRows;
    std::int64_t columns = maxPixelRows * region.width() / region.height();
    columns = std::min<std::int64_t>(columns, terminalColumns);
    const std::int64_t pixelRows = (columns * region.height() + region.width() / 2) / region.width();
    const auto rows = static_cast<int>(std::min<std::int64_t>((pixelRows + 1) / 2, usableRows));
    return {static_cast<int>(columns), rows, terminalColumns};
}

}  // namespace tsubahaki::display
