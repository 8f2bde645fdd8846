// The game in a web page: the page's script starts this program once per run, with the replay
// to play (written into the program's memory file system) and its pace as arguments.
#include <emscripten.h>

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browser_page.h"
#include "page/page_arguments.h"
#include "page/page_run.h"
#include "replay/replay_file.h"

namespace {

using tsubahaki::page::PageArguments;
using tsubahaki::page::PageRun;
using tsubahaki::page::RunChoice;
using tsubahaki::page::parsePageArguments;

tsubahaki::web::BrowserPage browserPage;
// The run of this instance of the program, kept after it ends: the page may still ask for its
// replay, and keys pressed after the end go nowhere.
std::optional<PageRun> currentRun;
std::vector<std::uint8_t> handedRecording;

std::optional<RunChoice> choiceFor(const PageArguments& arguments, std::string& error) {
    RunChoice choice;
    choice.speed = arguments.speed;
    choice.seed = static_cast<std::uint32_t>(std::time(nullptr));
    choice.gameVersion = TSUBAHAKI_VERSION;
    if (!arguments.replayPath) return choice;
    std::string why;
    choice.replay = tsubahaki::replay::readReplayFile(*arguments.replayPath, why);
    if (!choice.replay) {
        error = "This replay cannot be played: " + why;
        return std::nullopt;
    }
    return choice;
}

}  // namespace

// A key press on the page: its keyCode, its key and its code (UTF-8) and the modifiers (1 Shift,
// 2 Ctrl, 4 Alt, 8 on the keypad).
extern "C" EMSCRIPTEN_KEEPALIVE void tsubahaki_page_key(int keyCode, const char* key, const char* code,
                                                        int modifiers) {
    if (!currentRun) return;
    currentRun->keyPressed({keyCode, key ? key : "", (modifiers & 1) != 0, (modifiers & 2) != 0,
                            (modifiers & 4) != 0, (modifiers & 8) != 0, code ? code : ""});
}

// The page draws a frame while the game waits.
extern "C" EMSCRIPTEN_KEEPALIVE void tsubahaki_show_frame() {
    if (currentRun) currentRun->showFrame();
}

// The run's replay as it stands, in memory the program keeps until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const std::uint8_t* tsubahaki_recording_data() {
    handedRecording = currentRun ? currentRun->recording() : std::vector<std::uint8_t>{};
    return handedRecording.data();
}
extern "C" EMSCRIPTEN_KEEPALIVE int tsubahaki_recording_size() { return static_cast<int>(handedRecording.size()); }

int main(int argc, char** argv) {
    std::string error;
    const std::vector<std::string_view> words(argv + 1, argv + argc);
    const std::optional<PageArguments> arguments = parsePageArguments(words, error);
    std::optional<RunChoice> choice = arguments ? choiceFor(*arguments, error) : std::nullopt;
    if (!choice) {
        tsubahaki::web::tellRefused(error);
        return 2;
    }
    const bool replaying = choice->replay.has_value();
    currentRun.emplace(browserPage, std::move(*choice));
    tsubahaki::web::tellStarted(replaying);
    const tsubahaki::page::RunEnd end = currentRun->play();
    tsubahaki::web::tellEnded(end.status, end.message);
    return end.status;
}
