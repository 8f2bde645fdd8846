#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "page/page.h"

namespace tsubahaki::testing {

// A page whose time passes only by sleeping and whose player is a script: at each key wait the
// next key is handed over, at the name field the next line.
class FakePage final : public page::Page {
public:
    std::function<void()> onKeyWait;  // hands over a key, or none when the script is over
    std::deque<std::optional<std::string>> nameLines;

    std::vector<std::uint8_t> lastPicture;
    int pictures = 0;
    int framesRequested = 0;
    std::string text;  // standard output and standard error, as the page shows them
    std::string errors;
    std::vector<std::string> prompts;
    int keyWaits = 0;
    // The browser's ranking storage: nothing stored until a table is saved; nothing read or kept
    // while it fails. Another tab may hold the lock, or save a table whenever this one loads.
    std::optional<std::vector<std::uint8_t>> storedRanking;
    bool rankingFails = false;
    bool rankingLockedElsewhere = false;
    std::function<void()> onRankingLoad;
    bool rankingLocked = false;
    std::vector<std::int32_t> lockWaitsMs;
    int rankingLoads = 0;
    std::vector<bool> savedUnderLock;  // for each save, whether this tab held the lock
    std::int64_t nowNs = 1'000'000'000;
    std::int64_t lateNs = 0;  // how late each sleep ends
    // A steered replay's viewer: asked at each wait for a command, which it may give or not.
    std::function<void()> onCommandWait;
    std::vector<std::pair<std::uint64_t, bool>> replayPlaces;  // each place told, and whether held there

    void showPicture(std::span<const std::uint8_t> rgba, int, int) override {
        lastPicture.assign(rgba.begin(), rgba.end());
        ++pictures;
    }
    void requestFrame() override { ++framesRequested; }
    void writeText(std::string_view utf8, bool error) override {
        text += utf8;
        if (error) errors += utf8;
    }
    timing::MonotonicInstant turnBegan() const override { return {nowNs}; }
    void waitForKey() override {
        ++keyWaits;
        if (onKeyWait) onKeyWait();
    }
    void sleepUntil(timing::MonotonicInstant end) override {
        if (end.ns + lateNs > nowNs) nowNs = end.ns + lateNs;
    }
    std::optional<std::string> readNameLine(std::string_view prompt) override {
        prompts.emplace_back(prompt);
        if (nameLines.empty()) return std::nullopt;
        std::optional<std::string> line = nameLines.front();
        nameLines.pop_front();
        return line;
    }
    bool lockRanking(std::int32_t waitMs) override {
        lockWaitsMs.push_back(waitMs);
        rankingLocked = !rankingLockedElsewhere;
        return rankingLocked;
    }
    void unlockRanking() override { rankingLocked = false; }
    std::optional<std::vector<std::uint8_t>> loadRanking() override {
        ++rankingLoads;
        if (onRankingLoad) onRankingLoad();
        if (rankingFails) return std::nullopt;
        return storedRanking.value_or(std::vector<std::uint8_t>{});
    }
    bool saveRanking(std::span<const std::uint8_t> bytes) override {
        if (rankingFails) return false;
        savedUnderLock.push_back(rankingLocked);
        storedRanking.emplace(bytes.begin(), bytes.end());
        return true;
    }
    void waitForCommand(std::optional<timing::MonotonicInstant> until) override {
        if (onCommandWait) onCommandWait();
        if (until) sleepUntil(*until);
    }
    void replayAt(std::uint64_t ticks, bool held) override { replayPlaces.emplace_back(ticks, held); }
};

}  // namespace tsubahaki::testing
