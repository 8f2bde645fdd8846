#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "timing/monotonic_instant.h"

namespace tsubahaki::web {

// What the game's web platform asks of the page it runs in. The waits return to the browser
// meanwhile (the page's keys, timers and drawing go on) and come back when they are over.
class Page {
public:
    virtual ~Page() = default;

    // Shows the picture: width x height pixels, RGBA bytes, row after row.
    virtual void showPicture(std::span<const std::uint8_t> rgba, int width, int height) = 0;
    // Asks to be called back (PageRun::showFrame) when the page next draws a frame, while the game
    // waits; asking again before then asks nothing more.
    virtual void requestFrame() = 0;
    // Appends console text (UTF-8) beside the picture; error for the standard error stream.
    virtual void writeText(std::string_view utf8, bool error) = 0;

    // The instant the browser last handed the game its turn: the start of the program, or the end
    // of its last wait. The game's code runs on until its next wait within that one turn.
    virtual timing::MonotonicInstant turnBegan() const = 0;

    // Waits until the page has handed over at least one key press since the last wait.
    virtual void waitForKey() = 0;
    // Waits until the instant on the monotonic clock, which the page's own clock also reads.
    virtual void sleepUntil(timing::MonotonicInstant end) = 0;

    // Asks for a line in the name field, the prompt (UTF-8) beside it; nothing when the page
    // gives none (it goes away).
    virtual std::optional<std::string> readNameLine(std::string_view prompt) = 0;
    // The ranking file as the browser keeps it: loaded again (another tab of the game may have
    // saved a result meanwhile), and kept after it may have changed.
    virtual void reloadRanking() = 0;
    virtual void keepRanking() = 0;
};

}  // namespace tsubahaki::web
