#include "display/core/frame_output.h"

#include <string_view>

namespace tsubahaki::display {

void FrameOutput::start(std::string bytes) {
    bytes_ = std::move(bytes);
    sent_ = 0;
    resumeCount_ = terminal_.resumeCount();
}

FrameOutput::Progress FrameOutput::drop() {
    bytes_.clear();
    sent_ = 0;
    return Progress::Lost;
}

FrameOutput::Progress FrameOutput::write(bool wait, std::optional<timing::MonotonicInstant> end) {
    while (busy()) {
        // After a suspend the restore has cancelled what was cut, and the shell wrote below it.
        if (terminal_.resumeCount() != resumeCount_) return drop();
        const terminal::Taken taken = terminal_.writeSome(std::string_view(bytes_).substr(sent_));
        sent_ += taken.bytes;
        if (taken.failed) return drop();
        if (!busy()) break;
        if (!wait || !terminal_.waitForRoom(end)) return Progress::Pending;
    }
    return Progress::Out;
}

}  // namespace tsubahaki::display
