// The game in a web page: the page's script starts this program once per run, with the replay
// to play (written into the program's memory file system) and its pace as arguments.
#include <emscripten.h>

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browser_page.h"
#include "browser_world.h"
#include "page/fed_answers.h"
#include "page/page_arguments.h"
#include "page/page_run.h"
#include "replay/replay_file.h"

namespace {

using tsubahaki::page::PageArguments;
using tsubahaki::page::PageRun;
using tsubahaki::page::RunChoice;
using tsubahaki::page::parsePageArguments;

tsubahaki::web::BrowserPage browserPage;
tsubahaki::web::BrowserWorldBoard worldBoard;
tsubahaki::page::FedAnswers fedAnswers(tsubahaki::web::waitForFedAnswers);
// What the viewer asks of a replay; the page may ask before the run starts (a seek that starts it anew).
tsubahaki::page::ReplayCommands replayCommands;
// The run of this instance of the program, kept after it ends: the page may still ask for its
// replay, and keys pressed after the end go nowhere.
std::optional<PageRun> currentRun;
std::vector<std::uint8_t> handedRecording;

std::optional<RunChoice> choiceFor(const PageArguments& arguments, std::string& error) {
    RunChoice choice;
    choice.speed = arguments.speed;
    choice.seed = static_cast<std::uint32_t>(std::time(nullptr));
    choice.gameVersion = TSUBAHAKI_VERSION;
    if (arguments.worldSeed) {
        choice.seed = *arguments.worldSeed;
        choice.world = &worldBoard;
    }
    if (arguments.watchSeed) {
        choice.seed = *arguments.watchSeed;
        choice.watched = &fedAnswers;
    }
    if (!arguments.replayPath) return choice;
    std::string why;
    choice.replay = tsubahaki::replay::readReplayFile(*arguments.replayPath, why);
    choice.commands = &replayCommands;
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

// The answers played since the last call, for the server, the same way.
extern "C" EMSCRIPTEN_KEEPALIVE const std::uint8_t* tsubahaki_unsent_answers_data() {
    handedRecording = currentRun ? currentRun->takeUnsentAnswers() : std::vector<std::uint8_t>{};
    return handedRecording.data();
}

// A watched run's next answers, as the server sent them; 0 when they are no answers of this game.
extern "C" EMSCRIPTEN_KEEPALIVE int tsubahaki_feed_answers(const std::uint8_t* records, int size) {
    return fedAnswers.feed({records, static_cast<std::size_t>(size)}) ? 1 : 0;
}

// No answer follows for the watched run; note (UTF-8) says why, when it did not end as a shift does.
extern "C" EMSCRIPTEN_KEEPALIVE void tsubahaki_feed_end(const char* note) { fedAnswers.endFeed(note ? note : ""); }

// The viewer's command for the replay on show: 0 pause, 1 go on, 2 a step of a tick, 3 go to the
// tick value, 4 play at value times the pace.
extern "C" EMSCRIPTEN_KEEPALIVE void tsubahaki_replay_command(int command, double value) {
    switch (command) {
    case 0: return replayCommands.pause();
    case 1: return replayCommands.resume();
    case 2: return replayCommands.step();
    case 3: return replayCommands.seek(value < 0 ? 0 : static_cast<std::uint64_t>(value));
    case 4: return replayCommands.setSpeed(value < 0 ? 0 : value);
    default: return;
    }
}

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
