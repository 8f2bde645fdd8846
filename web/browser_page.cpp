#include "browser_page.h"

#include <emscripten.h>

#include <cstdlib>

#include "ranking/ranking_record.h"

namespace tsubahaki::web {
namespace {

// The ranking table is the page's (Module.page.ranking): every tab of the site shares it, so each
// call reads or writes the browser's storage itself, and nothing of it is kept here.
EM_ASYNC_JS(int, js_lock_ranking, (int waitMs), { return (await Module.page.ranking.lock(waitMs)) ? 1 : 0; });
EM_JS(void, js_unlock_ranking, (), { Module.page.ranking.unlock(); });

// The stored bytes, at most room of them, into bytes: how many; -1 when the storage cannot be read.
EM_ASYNC_JS(int, js_load_ranking, (std::uint8_t* bytes, int room), {
    try {
        const stored = await Module.page.ranking.load();
        const size = Math.min(stored.length, room);
        HEAPU8.set(stored.subarray(0, size), bytes);
        return size;
    } catch (error) {
        return -1;
    }
});

EM_ASYNC_JS(int, js_save_ranking, (const std::uint8_t* bytes, int size), {
    try {
        return (await Module.page.ranking.save(HEAPU8.slice(bytes, bytes + size))) ? 1 : 0;
    } catch (error) {
        return 0;
    }
});

EM_JS(void, js_show_picture, (const std::uint8_t* rgba, int width, int height), {
    Module.page.showPicture(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
});

EM_JS(void, js_request_frame, (), { Module.page.requestFrame(); });

EM_JS(void, js_write_text, (const char* utf8, int length, int error), {
    Module.page.writeText(UTF8ToString(utf8, length), error != 0);
});

EM_ASYNC_JS(void, js_wait_for_key, (), { await Module.page.waitForKey(); });
EM_ASYNC_JS(void, js_sleep_until, (double pageMs), { await Module.page.sleepUntil(pageMs); });

// The line typed, in memory the program frees; null when the page gives none.
EM_ASYNC_JS(char*, js_read_name_line, (const char* prompt), {
    const line = await Module.page.readNameLine(UTF8ToString(prompt));
    if (line === null) return 0;
    const size = lengthBytesUTF8(line) + 1;
    const bytes = _malloc(size);
    stringToUTF8(line, bytes, size);
    return bytes;
});

// untilMs below 0: no end but the viewer's command.
EM_ASYNC_JS(void, js_wait_for_command, (double untilMs), { await Module.page.waitForCommand(untilMs); });
EM_JS(void, js_replay_at, (double ticks, int held), { Module.page.replayAt(ticks, held != 0); });

EM_JS(void, js_refused, (const char* message), { Module.page.runRefused(UTF8ToString(message)); });
EM_JS(void, js_started, (int replay), { Module.page.runStarted(replay != 0); });
EM_JS(void, js_ended, (int status, const char* message), { Module.page.runEnded(status, UTF8ToString(message)); });

constexpr double NS_PER_MS = 1e6;

}  // namespace

void BrowserPage::showPicture(std::span<const std::uint8_t> rgba, int width, int height) {
    js_show_picture(rgba.data(), width, height);
}

void BrowserPage::requestFrame() { js_request_frame(); }

void BrowserPage::writeText(std::string_view utf8, bool error) {
    js_write_text(utf8.data(), static_cast<int>(utf8.size()), error ? 1 : 0);
}

void BrowserPage::waitForKey() {
    js_wait_for_key();
    turnBegins();
}

// The monotonic clock here is the page's performance.now(), in nanoseconds.
void BrowserPage::sleepUntil(timing::MonotonicInstant end) {
    js_sleep_until(static_cast<double>(end.ns) / NS_PER_MS);
    turnBegins();
}

std::optional<std::string> BrowserPage::readNameLine(std::string_view prompt) {
    char* line = js_read_name_line(std::string(prompt).c_str());
    turnBegins();
    if (!line) return std::nullopt;
    std::string typed(line);
    std::free(line);
    return typed;
}

bool BrowserPage::lockRanking(std::int32_t waitMs) {
    const bool locked = js_lock_ranking(waitMs) != 0;
    turnBegins();
    return locked;
}

void BrowserPage::unlockRanking() { js_unlock_ranking(); }

std::optional<std::vector<std::uint8_t>> BrowserPage::loadRanking() {
    std::vector<std::uint8_t> bytes(ranking::RANKING_FILE_SIZE);
    const int size = js_load_ranking(bytes.data(), static_cast<int>(bytes.size()));
    turnBegins();
    if (size < 0) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(size));
    return bytes;
}

bool BrowserPage::saveRanking(std::span<const std::uint8_t> bytes) {
    const bool saved = js_save_ranking(bytes.data(), static_cast<int>(bytes.size())) != 0;
    turnBegins();
    return saved;
}

void BrowserPage::waitForCommand(std::optional<timing::MonotonicInstant> until) {
    js_wait_for_command(until ? static_cast<double>(until->ns) / NS_PER_MS : -1.0);
    turnBegins();
}

void BrowserPage::replayAt(std::uint64_t ticks, bool held) { js_replay_at(static_cast<double>(ticks), held ? 1 : 0); }

void tellRefused(const std::string& message) { js_refused(message.c_str()); }
void tellStarted(bool replay) { js_started(replay ? 1 : 0); }
void tellEnded(int status, const std::string& message) { js_ended(status, message.c_str()); }

}  // namespace tsubahaki::web
