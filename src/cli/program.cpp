#include "cli/program.h"

#include <unistd.h>

#include <ctime>
#include <iostream>
#include <memory>

#include "cli/options.h"
#include "console/clock.h"
#include "console/console_stream.h"
#include "console/emergency_restore.h"
#include "console/keyboard.h"
#include "console/random.h"
#include "console/terminal_session.h"
#include "console/text_codec.h"
#include "console/tty_console_input.h"
#include "draw/recording_surface.h"
#include "game/game_flow.h"

namespace tsubahaki::cli {
namespace {

using namespace tsubahaki::console;

KeyDecoder makeDecoder(TerminalEncoding encoding) {
    if (encoding == TerminalEncoding::Cp932) return KeyDecoder(KeyDecoder::InputEncoding::Cp932);
    return KeyDecoder(KeyDecoder::InputEncoding::Utf8, [](std::string_view utf8) { return utf8ToCp932(utf8); });
}

std::uint32_t calendarSeconds() { return static_cast<std::uint32_t>(std::time(nullptr)); }

int play() {
    const TerminalEncoding encoding = terminalEncodingFromLocale();
    ConsoleStreamBuffer outBuffer(STDOUT_FILENO, encoding);
    ConsoleStreamBuffer errBuffer(STDERR_FILENO, encoding);
    std::ostream out(&outBuffer);
    std::ostream err(&errBuffer);
    out << std::unitbuf;
    err << std::unitbuf;
    std::cin.tie(&out);
    err.tie(&out);

    std::unique_ptr<TerminalSession> terminal = TerminalSession::open();
    if (terminal) {
        emergency::installSignalHandlers();
        terminal->enterGameMode();
    }
    TtyConsoleInput input(terminal.get(), makeDecoder(encoding));
    Keyboard keyboard(input);
    SystemClock systemClock;
    GameClock clock(systemClock);
    Random random;
    draw::RecordingSurface surface;

    game::Platform platform{surface, keyboard, clock, random, out, err, std::cin, calendarSeconds};
    return game::runGame(platform);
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
    return play();
}

}  // namespace tsubahaki::cli
