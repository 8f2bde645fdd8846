#include "browser_world.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

namespace tsubahaki::web {
namespace {

// Each answer comes as lines (see parseWorldPlacing), in memory the program frees; null when the
// server could not be reached or refused.
EM_ASYNC_JS(char*, js_world_finish, (), {
    const lines = await Module.page.world.finish();
    if (lines === null) return 0;
    const size = lengthBytesUTF8(lines) + 1;
    const bytes = _malloc(size);
    stringToUTF8(lines, bytes, size);
    return bytes;
});

EM_ASYNC_JS(char*, js_world_name, (const char* name), {
    const lines = await Module.page.world.name(UTF8ToString(name));
    if (lines === null) return 0;
    const size = lengthBytesUTF8(lines) + 1;
    const bytes = _malloc(size);
    stringToUTF8(lines, bytes, size);
    return bytes;
});

EM_ASYNC_JS(void, js_wait_for_answers, (), { await Module.page.waitForAnswers(); });

std::optional<std::string> taken(char* lines) {
    if (!lines) return std::nullopt;
    std::string text(lines);
    std::free(lines);
    return text;
}

}  // namespace

std::optional<page::WorldPlacing> BrowserWorldBoard::finish() {
    const auto lines = taken(js_world_finish());
    if (!lines) return std::nullopt;
    return page::parseWorldPlacing(*lines);
}

std::optional<std::vector<page::WorldEntry>> BrowserWorldBoard::name(std::string_view utf8) {
    const auto lines = taken(js_world_name(std::string(utf8).c_str()));
    if (!lines) return std::nullopt;
    return page::parseWorldEntries(*lines);
}

void waitForFedAnswers() { js_wait_for_answers(); }

}  // namespace tsubahaki::web
