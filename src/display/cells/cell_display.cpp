#include "display/cells/cell_display.h"

#include "terminal/control_sequences.h"

namespace tsubahaki::display {
namespace {

CellPattern patternFor(CellPattern wanted, text::TerminalEncoding encoding) {
    return encoding == text::TerminalEncoding::Utf8 ? wanted : CellPattern::Half;
}

}  // namespace

CellDisplay::CellDisplay(const draw::RasterSurface& raster, terminal::TerminalChanges& terminal,
                         terminal::TerminalOutput& output, ColourMode colours, text::TerminalEncoding encoding,
                         text::AmbiguousWidth ambiguous, CellPattern pattern, GeometrySource window,
                         FrameBracket bracket)
    // However the game ends, the shell gets back its cursor and its own colours.
    : InlineDisplay(raster, terminal, output, std::string(terminal::SHOW_CURSOR) + std::string(terminal::RESET_ATTRIBUTES),
                    std::move(window)),
      encoder_(colours, encoding, ambiguous, patternFor(pattern, encoding), bracket),
      renderer_(CellFitter(patternFor(pattern, encoding), ambiguous)) {}

int CellDisplay::fitToWindow(CellGeometry window) {
    size_ = pictureSizeFor(window.columns, window.rows);
    return size_.columns != 0 ? size_.rows : 0;
}

std::optional<int> CellDisplay::shownRows() const {
    if (!shown_) return std::nullopt;
    return shown_->rows();
}

bool CellDisplay::shownFitsWindow() const {
    return shown_ && shown_->columns() == size_.frameWidth() && shown_->pictureColumns() == size_.columns &&
           shown_->rows() == size_.rows;
}

std::optional<InlineDisplay::Frame> CellDisplay::nextFrame(std::string place) {
    Frame frame{std::move(place)};
    if (!frame.bytes.empty()) {
        // Fresh lines are cleared in the colours in force, which must be the terminal's own. A
        // picture placed afresh is rendered afresh too.
        if (shownColours_ != TerminalColours{}) frame.bytes.insert(0, terminal::RESET_ATTRIBUTES);
        shownColours_ = {};
        changes_.forget();
    }
    if (shown_ && !drawnSinceShown()) {
        frame.bytes += encoder_.unchangedFrame();
        return frame;
    }
    FrameInFlight next{shownColours_, shown_ && shownIsLastRender_};
    const CellFrame& cells = renderer_.render(raster(), size_, changes_.update(raster()));
    shownIsLastRender_ = false;
    // Drawn again as it was: no cell to compare, nothing to send but the bracket.
    if (next.followsShown && !renderer_.changedEverywhere() && renderer_.changedCells().empty()) {
        frame.bytes += encoder_.unchangedFrame();
    } else {
        frame.bytes += encoder_.encode(shown_ ? &*shown_ : nullptr, cells, next.colours);
    }
    frame.newPicture = true;
    inFlight_ = next;
    return frame;
}

// The frame shown becomes the renderer's picture: where it was the render before, only the cells
// the renderer changed are copied, not the whole frame.
void CellDisplay::frameOut() {
    if (inFlight_) {
        const CellFrame& picture = renderer_.picture();
        if (inFlight_->followsShown && !renderer_.changedEverywhere() && shown_->sameSize(picture)) {
            for (const CellRun& run : renderer_.changedCells()) {
                for (int c = run.first; c < run.last; ++c) shown_->at(c, run.row) = picture.at(c, run.row);
            }
        } else {
            shown_ = picture;
        }
        shownIsLastRender_ = true;
        shownColours_ = inFlight_->colours;
    }
    inFlight_.reset();
}

void CellDisplay::frameLost() {
    // What the terminal shows is unknown: the next frame draws every cell.
    shown_.reset();
    shownIsLastRender_ = false;
    shownColours_ = {};
    inFlight_.reset();
}

void CellDisplay::beforeTerminalText() {
    finishWriting();
    if (shownColours_ == TerminalColours{}) return;
    sendWhole(std::string(terminal::RESET_ATTRIBUTES));
    shownColours_ = {};
}

}  // namespace tsubahaki::display
