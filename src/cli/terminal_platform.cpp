#include "cli/terminal_platform.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string_view>

#include "console/emergency_restore.h"
#include "draw/terminal_display.h"
#include "game/game_flow.h"

namespace tsubahaki::cli {
namespace {

using console::TerminalEncoding;

console::KeyDecoder makeDecoder(TerminalEncoding encoding) {
    using console::KeyDecoder;
    if (encoding == TerminalEncoding::Cp932) return KeyDecoder(KeyDecoder::InputEncoding::Cp932);
    return KeyDecoder(KeyDecoder::InputEncoding::Utf8, [](std::string_view utf8) { return console::utf8ToCp932(utf8); });
}

std::uint32_t calendarSeconds() { return static_cast<std::uint32_t>(std::time(nullptr)); }

bool terminalCanShowPictures() {
    const char* term = std::getenv("TERM");
    return isatty(STDOUT_FILENO) && !(term && std::string_view(term) == "dumb");
}

std::unique_ptr<console::TerminalSession> openTerminal() {
    std::unique_ptr<console::TerminalSession> terminal = console::TerminalSession::open();
    if (terminal) {
        console::emergency::installSignalHandlers();
        terminal->enterGameMode();
    }
    return terminal;
}

std::unique_ptr<draw::Display> chooseDisplay(DisplayChoice choice, console::TerminalSession* terminal,
                                             const draw::RasterSurface& raster, TerminalEncoding encoding) {
    const bool wanted = choice == DisplayChoice::Terminal || (choice == DisplayChoice::Auto && terminalCanShowPictures());
    if (!wanted || !terminal) return std::make_unique<draw::NoDisplay>();
    const draw::ColourMode colours = draw::colourModeFor(std::getenv("COLORTERM"), std::getenv("TERM"));
    return std::make_unique<draw::TerminalDisplay>(raster, *terminal, STDOUT_FILENO, colours, encoding,
                                                   draw::TerminalDisplay::sizeOf(STDOUT_FILENO));
}

}  // namespace

TerminalPlatform::TerminalPlatform(const Options& options)
    : encoding_(console::terminalEncodingFromLocale()),
      terminal_(openTerminal()),
      display_(chooseDisplay(options.display, terminal_.get(), raster_, encoding_)),
      outBuffer_(STDOUT_FILENO, encoding_),
      errBuffer_(STDERR_FILENO, encoding_),
      out_(&outBuffer_),
      err_(&errBuffer_),
      keyWaitListener_(display_.get()),
      input_(terminal_.get(), makeDecoder(encoding_)),
      keyboard_(input_),
      clock_(systemClock_, display_.get()),
      platform_{raster_, keyboard_, clock_, random_, out_, err_, std::cin, calendarSeconds},
      snapshotPath_(options.snapshotPath) {
    out_ << std::unitbuf;
    err_ << std::unitbuf;
    std::cin.tie(&out_);
    err_.tie(&out_);
    const auto noteText = [this](std::string_view bytes) { display_->consoleTextWritten(bytes); };
    outBuffer_.setWriteObserver(noteText);
    errBuffer_.setWriteObserver(noteText);
    if (snapshotPath_) keyWaitListener_ = &snapshot_.emplace(raster_, *snapshotPath_, display_.get());
    input_.setWaitListener(keyWaitListener_);
    if (encoding_ == TerminalEncoding::Utf8) {
        platform_.typedToCp932 = [](std::string_view typed) { return console::utf8ToCp932(typed); };
    }
    wireNameEntry();
}

// Standard input outlives this platform's stream: give it back its own.
TerminalPlatform::~TerminalPlatform() { std::cin.tie(&std::cout); }

// The name is typed in the terminal's own line mode with echo and a visible cursor; keys still
// queued from the shift are dropped first.
void TerminalPlatform::wireNameEntry() {
    platform_.beforeNameEntry = [this] {
        keyWaitListener_->aboutToWait();
        input_.discardQueued();
        if (terminal_) terminal_->enterOriginalMode();
        display_->beginTyping();
    };
    platform_.afterNameEntry = [this] {
        display_->endTyping();
        if (terminal_) terminal_->enterGameMode();
    };
}

int TerminalPlatform::play() {
    const int status = game::runGame(platform_);
    display_->present();
    if (snapshot_ && !snapshot_->write()) std::cerr << "tsubahaki: cannot write " << *snapshotPath_ << "\n";
    return status;
}

}  // namespace tsubahaki::cli
