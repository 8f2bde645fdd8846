#include "browser_page.h"

#include <emscripten.h>

#include <cstdlib>

namespace tsubahaki::page {
namespace {

// The ranking folder is kept in the browser's IndexedDB. Loading and keeping go one after the
// other, never two at once; a browser without storage (a private window) keeps the table only
// while the page is open, and the page says so.
EM_JS(void, js_mount_ranking, (const char* folder), {
    const path = UTF8ToString(folder);
    FS.mkdir(path);
    FS.mount(IDBFS, {}, path);
    Module.rankingSync = function(populate) {
        Module.rankingQueue = (Module.rankingQueue || Promise.resolve()).then(() => new Promise(done => {
            FS.syncfs(populate, error => {
                if (error) Module.page.storageFailed(String(error));
                done();
            });
        }));
        return Module.rankingQueue;
    };
});

EM_ASYNC_JS(void, js_reload_ranking, (), { await Module.rankingSync(true); });
EM_JS(void, js_keep_ranking, (), { Module.rankingSync(false); });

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

void BrowserPage::reloadRanking() {
    js_reload_ranking();
    turnBegins();
}
void BrowserPage::keepRanking() { js_keep_ranking(); }

void mountRankingStorage() {
    js_mount_ranking("/ranking");
    js_reload_ranking();
}

void tellRefused(const std::string& message) { js_refused(message.c_str()); }
void tellStarted(bool replay) { js_started(replay ? 1 : 0); }
void tellEnded(int status, const std::string& message) { js_ended(status, message.c_str()); }

}  // namespace tsubahaki::page
