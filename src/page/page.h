#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "timing/monotonic_instant.h"

namespace tsubahaki::page {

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
    // The ranking table as the browser keeps it for the site, shared by every tab of the page.
    // Takes the lock all those tabs share it under, waiting at most waitMs for another tab to let
    // it go; false when it cannot be had. It is held until unlockRanking.
    virtual bool lockRanking(std::int32_t waitMs) = 0;
    virtual void unlockRanking() = 0;
    // The stored table's bytes, read afresh (another tab may have saved meanwhile): none at all
    // before a first result is saved; nothing when the storage cannot be read.
    virtual std::optional<std::vector<std::uint8_t>> loadRanking() = 0;
    // Stores the table's bytes whole, in one step that leaves the old table or the new one; false
    // when the storage cannot keep them.
    virtual bool saveRanking(std::span<const std::uint8_t> bytes) = 0;

    // A replay the viewer steers: waits until the viewer asks for something (a pause, a step, a
    // seek, a pace) or, when until is given, until that instant, whichever comes first.
    virtual void waitForCommand(std::optional<timing::MonotonicInstant> until) {
        if (until) sleepUntil(*until);
    }
    // Where the replay stands, in ticks played; held when it waits there for the viewer.
    virtual void replayAt(std::uint64_t /*ticks*/, bool /*held*/) {}
};

}  // namespace tsubahaki::page
