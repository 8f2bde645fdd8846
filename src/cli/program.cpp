#include "cli/program.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>

#include "cli/options.h"
#include "console/clock.h"
#include "console/console_stream.h"
#include "console/emergency_restore.h"
#include "console/keyboard.h"
#include "console/random.h"
#include "console/terminal_session.h"
#include "console/text_codec.h"
#include "console/tty_console_input.h"
#include "draw/display.h"
#include "draw/picture_frame.h"
#include "draw/snapshot_keeper.h"
#include "draw/raster_surface.h"
#include "draw/terminal_display.h"
#include "game/game_flow.h"

namespace tsubahaki::cli {
namespace {

using namespace tsubahaki::console;

KeyDecoder makeDecoder(TerminalEncoding encoding) {
    if (encoding == TerminalEncoding::Cp932) return KeyDecoder(KeyDecoder::InputEncoding::Cp932);
    return KeyDecoder(KeyDecoder::InputEncoding::Utf8, [](std::string_view utf8) { return utf8ToCp932(utf8); });
}

std::uint32_t calendarSeconds() { return static_cast<std::uint32_t>(std::time(nullptr)); }

bool terminalCanShowPictures() {
    const char* term = std::getenv("TERM");
    return isatty(STDOUT_FILENO) && !(term && std::string_view(term) == "dumb");
}

std::unique_ptr<draw::Display> chooseDisplay(DisplayChoice choice, TerminalSession* terminal,
                                             const draw::RasterSurface& raster, TerminalEncoding encoding) {
    const bool wanted = choice == DisplayChoice::Terminal || (choice == DisplayChoice::Auto && terminalCanShowPictures());
    if (!wanted || !terminal) return std::make_unique<draw::NoDisplay>();
    const draw::ColourMode colours = draw::colourModeFor(std::getenv("COLORTERM"), std::getenv("TERM"));
    return std::make_unique<draw::TerminalDisplay>(raster, *terminal, STDOUT_FILENO, colours, encoding,
                                                   draw::TerminalDisplay::sizeOf(STDOUT_FILENO));
}

int play(const Options& options) {
    const TerminalEncoding encoding = terminalEncodingFromLocale();
    std::unique_ptr<TerminalSession> terminal = TerminalSession::open();
    if (terminal) {
        emergency::installSignalHandlers();
        terminal->enterGameMode();
    }
    draw::RasterSurface raster;
    std::unique_ptr<draw::Display> display = chooseDisplay(options.display, terminal.get(), raster, encoding);

    // Made after the display, so that the streams' last flush still finds it.
    ConsoleStreamBuffer outBuffer(STDOUT_FILENO, encoding);
    ConsoleStreamBuffer errBuffer(STDERR_FILENO, encoding);
    std::ostream out(&outBuffer);
    std::ostream err(&errBuffer);
    out << std::unitbuf;
    err << std::unitbuf;
    std::cin.tie(&out);
    err.tie(&out);
    const auto noteText = [&display](std::string_view bytes) { display->consoleTextWritten(bytes); };
    outBuffer.setWriteObserver(noteText);
    errBuffer.setWriteObserver(noteText);

    // Key waits also keep the snapshot, when one is asked for; pauses only show the picture.
    std::optional<draw::SnapshotKeeper> snapshot;
    if (options.snapshotPath) snapshot.emplace(raster, *options.snapshotPath, display.get());
    console::WaitListener* keyWaitListener = snapshot ? static_cast<console::WaitListener*>(&*snapshot) : display.get();
    TtyConsoleInput input(terminal.get(), makeDecoder(encoding), keyWaitListener);
    Keyboard keyboard(input);
    SystemClock systemClock;
    GameClock clock(systemClock, display.get());
    Random random;

    game::Platform platform{raster, keyboard, clock, random, out, err, std::cin, calendarSeconds};
    if (encoding == TerminalEncoding::Utf8) platform.typedToCp932 = [](std::string_view typed) { return utf8ToCp932(typed); };
    platform.beforeNameEntry = [&] {
        keyWaitListener->aboutToWait();
        input.discardQueued();
        if (terminal) terminal->enterOriginalMode();
        display->beginTyping();
    };
    platform.afterNameEntry = [&] {
        display->endTyping();
        if (terminal) terminal->enterGameMode();
    };
    const int status = game::runGame(platform);
    display->present();
    if (snapshot && !snapshot->write()) {
        std::cerr << "tsubahaki: cannot write " << *options.snapshotPath << "\n";
    }
    return status;
}

}  // namespace

int runProgram(std::span<const std::string_view> arguments) {
    const ParsedOptions parsed = parseOptions(arguments);
    if (!parsed.error.empty()) {
        std::cerr << "tsubahaki: " << parsed.error << "\n" << usageText();
        return 2;
    }
    if (parsed.options.help) {
        std::cout << usageText();
        return 0;
    }
    if (parsed.options.version) {
        std::cout << versionText();
        return 0;
    }
    return play(parsed.options);
}

}  // namespace tsubahaki::cli
