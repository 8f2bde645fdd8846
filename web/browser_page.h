#pragma once

#include "page/page.h"

namespace tsubahaki::web {

// The page the game runs in, reached through the object the page's script handed to this
// program (Module.page): each wait returns to the browser until the page's promise settles.
class BrowserPage final : public page::Page {
public:
    timing::MonotonicInstant turnBegan() const override { return turnBegan_; }
    void showPicture(std::span<const std::uint8_t> rgba, int width, int height) override;
    void requestFrame() override;
    void writeText(std::string_view utf8, bool error) override;
    void waitForKey() override;
    void sleepUntil(timing::MonotonicInstant end) override;
    std::optional<std::string> readNameLine(std::string_view prompt) override;
    bool lockRanking(std::int32_t waitMs) override;
    void unlockRanking() override;
    std::optional<std::vector<std::uint8_t>> loadRanking() override;
    bool saveRanking(std::span<const std::uint8_t> bytes) override;
    void waitForCommand(std::optional<timing::MonotonicInstant> until) override;
    void replayAt(std::uint64_t ticks, bool held) override;

private:
    // Each wait ends the turn; the browser hands the next one back when the wait is over.
    void turnBegins() { turnBegan_ = timing::MonotonicInstant::now(); }

    timing::MonotonicInstant turnBegan_ = timing::MonotonicInstant::now();
};

// Tells the page how the program went: refused before anything started, started, ended.
void tellRefused(const std::string& message);
void tellStarted(bool replay);
void tellEnded(int status, const std::string& message);

}  // namespace tsubahaki::web
