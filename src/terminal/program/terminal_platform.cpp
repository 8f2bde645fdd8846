#include "terminal/program/terminal_platform.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "display/cells/cell_display.h"
#include "display/pixels/kitty_encoder.h"
#include "display/pixels/pixel_display.h"
#include "display/pixels/sixel_encoder.h"
#include "game/game_flow.h"
#include "ranking/table_printer.h"
#include "terminal/emergency_restore.h"
#include "terminal/program/cell_pattern_choice.h"
#include "terminal/program/display_kind.h"
#include "terminal/program/picture_notice.h"
#include "terminal/stop_request.h"
#include "terminal/terminal_environment.h"
#include "terminal/terminal_probe.h"

namespace tsubahaki::terminal::program {
namespace {

using text::TerminalEncoding;

keys::KeyDecoder makeDecoder(TerminalEncoding encoding) {
    using keys::KeyDecoder;
    if (encoding == TerminalEncoding::Cp932) return KeyDecoder(KeyDecoder::InputEncoding::Cp932);
    return KeyDecoder(KeyDecoder::InputEncoding::Utf8, [](std::string_view utf8) { return text::utf8ToCp932(utf8); });
}

bool terminalCanShowPictures(const terminal::TerminalEnvironment& environment) {
    return isatty(STDOUT_FILENO) && environment.term != "dumb";
}

const char* valueOrNull(const std::optional<std::string>& variable) { return variable ? variable->c_str() : nullptr; }

// The emergency's handlers come with the terminal they restore, kept where they outlive it, so
// they are still there while it is put back.
std::unique_ptr<terminal::TerminalSession> openTerminal(std::optional<terminal::emergency::Handlers>& handlers,
                                                       std::string& error) {
    std::unique_ptr<terminal::TerminalSession> terminal = terminal::TerminalSession::open(error);
    if (terminal) {
        handlers.emplace();
        terminal->enterGameMode();
    }
    return terminal;
}

// How long the terminal may take to answer what it can show; terminals answer in a few
// milliseconds, and one that does not answer must not hold up the game.
constexpr std::chrono::milliseconds ASKING_LIMIT{200};
// The cell size assumed when images are asked for and the terminal does not tell it.
constexpr terminal::CellGeometry ASSUMED_CELL{0, 0, 10, 20};

struct AskedTerminal {
    TerminalAbilities abilities;
    terminal::CellGeometry cell;  // the pixels of a cell as the terminal answered (0 when not)
    text::AmbiguousWidth ambiguous = text::AmbiguousWidth::Narrow;
    display::ImageLimit sixelLimit;  // the largest sixel image shown whole, when the terminal said
    display::CellPattern cellPattern = display::CellPattern::Half;  // what a cell picture draws with
    display::FrameBracket bracket = display::FrameBracket::None;     // what frames go inside
};

// What a pixel display needs to know, from the answers: whether it can be shown, and where.
AskedTerminal pixelAbilities(const terminal::TerminalAnswers& answers) {
    terminal::CellGeometry cell{0, 0, answers.cellWidth, answers.cellHeight};
    const terminal::CellGeometry window = terminal::terminalGeometryOf(STDOUT_FILENO, cell)();
    if (window.cellWidth <= 0 || window.cellHeight <= 0) cell = ASSUMED_CELL;
    return {{answers.kitty, answers.sixel, window.cellWidth > 0 && window.cellHeight > 0}, cell,
            text::AmbiguousWidth::Narrow, {answers.sixelMaxWidth, answers.sixelMaxHeight}};
}

// Asks the terminal what it can show and how it draws; keys typed meanwhile, and the answers
// still on their way, are told to the key input through early.
AskedTerminal askTerminal(const Options& options, const terminal::TerminalSession& terminal,
                          const terminal::TerminalEnvironment& environment, TerminalEncoding encoding,
                          EarlyInput& early) {
    const terminal::TerminalQuestions questions = questionsFor(options, environment, encoding);
    const terminal::TerminalAnswers answers = terminal::probeTerminal(terminal.fd(), questions, encoding, ASKING_LIMIT);
    early = {answers.keys, answers.stillDue(questions)};
    AskedTerminal asked = mayShowPixels(options.display, environment) ? pixelAbilities(answers) : AskedTerminal{};
    asked.ambiguous = answers.ambiguous;
    // Only a terminal that reported the mode gets the bracket: to others it is at best nothing.
    asked.bracket = answers.synchronizedUpdate ? display::FrameBracket::Synchronized : display::FrameBracket::None;
    asked.cellPattern =
        cellPatternFor(options.cells, {answers.terminalVersion, environment, encoding, answers.ambiguous}).pattern;
    return asked;
}

std::unique_ptr<terminal::TtyOutput> openPictureOutput(PictureWay& way, const terminal::TerminalSession* terminal) {
    if (!pictureWanted(way.choice, way.terminalCanShowPictures) || !terminal) return nullptr;
    return terminal::TtyOutput::openForStandardOutput(way.outputError);
}

// The display of the run; the terminal's answers that are no picture's business go to early. A
// cell picture draws with the pattern --cells gave or, for auto, the one picked at start-up.
std::unique_ptr<display::Display> chooseDisplay(const Options& options, terminal::TerminalSession* terminal,
                                                terminal::TtyOutput* output, const draw::RasterSurface& raster,
                                                const terminal::TerminalEnvironment& environment,
                                                TerminalEncoding encoding, EarlyInput& early) {
    if (!terminal || !output) return std::make_unique<display::NoDisplay>();
    const AskedTerminal asked = askTerminal(options, *terminal, environment, encoding, early);
    const DisplayKind kind = displayKindFor(options.display, true, asked.abilities);
    if (kind == DisplayKind::Kitty || kind == DisplayKind::Sixel) {
        std::unique_ptr<display::PixelEncoder> encoder;
        if (kind == DisplayKind::Kitty) encoder = std::make_unique<display::KittyEncoder>();
        else encoder = std::make_unique<display::SixelEncoder>(asked.sixelLimit);
        return std::make_unique<display::PixelDisplay>(raster, *terminal, *output, std::move(encoder),
                                                       terminal::terminalGeometryOf(STDOUT_FILENO, asked.cell),
                                                       asked.bracket);
    }
    if (kind == DisplayKind::None) return std::make_unique<display::NoDisplay>();
    const display::ColourMode colours = display::colourModeFor(valueOrNull(environment.colorTerm), valueOrNull(environment.term));
    return std::make_unique<display::CellDisplay>(raster, *terminal, *output, colours, encoding, asked.ambiguous,
                                                  asked.cellPattern, terminal::terminalGeometryOf(STDOUT_FILENO),
                                                  asked.bracket);
}

std::optional<display::SnapshotDisplay> snapshotFor(const RunFiles& files, const draw::RasterSurface& raster,
                                                    display::Display& shown) {
    if (!files.snapshotTarget) return std::nullopt;
    return std::optional<display::SnapshotDisplay>(std::in_place, raster, *files.snapshotTarget, shown);
}

// The picture files asked for, as the player named them, for the message that they could not be written.
PicturePaths picturePaths(const Options& options) {
    return {options.snapshotPath.value_or(""), options.animationPath.value_or("")};
}

// Each picture file that failed, with the system's reason; the names alone when the files gave
// none (the display in front of them failed).
void sayUnwrittenPictures(const PicturePaths& paths, const std::optional<display::SnapshotDisplay>& snapshot,
                          const std::optional<display::AnimationDisplay>& animation, std::ostream& err) {
    bool said = false;
    if (animation && !animation->failure().empty()) {
        err << "tsubahaki: cannot write " << paths.animation << ": " << animation->failure() << "\n";
        said = true;
    }
    if (snapshot && !snapshot->failure().empty()) {
        err << "tsubahaki: cannot write " << paths.snapshot << ": " << snapshot->failure() << "\n";
        said = true;
    }
    if (said) return;
    const std::string separator = paths.snapshot.empty() || paths.animation.empty() ? "" : " or ";
    err << "tsubahaki: cannot write " << paths.snapshot << separator << paths.animation << "\n";
}

std::optional<display::AnimationDisplay> animationFor(RunFiles& files, const draw::RasterSurface& raster,
                                                     display::Display& shown) {
    if (!files.animation) return std::nullopt;
    return std::optional<display::AnimationDisplay>(std::in_place, raster, std::move(*files.animation), shown);
}

display::Display& frontOf(std::optional<display::AnimationDisplay>& animation,
                          std::optional<display::SnapshotDisplay>& snapshot, display::Display& terminalDisplay) {
    if (animation) return *animation;
    if (snapshot) return *snapshot;
    return terminalDisplay;
}

std::optional<RankingKeeper> rankingKeeperFor(RankingStart& ranking, TerminalEncoding encoding, std::ostream& out,
                                              std::ostream& err, ranking::NameInput& names) {
    if (!ranking.choice || !ranking.store) return std::nullopt;
    return std::optional<RankingKeeper>(std::in_place, *ranking.store,
                                        ranking::shownFileName(ranking.choice->path, encoding), out, err, names);
}

game::ResultKeeper& keeperOf(std::optional<RankingKeeper>& ranking, game::NoResultKeeper& none) {
    if (ranking) return *ranking;
    return none;
}

// The raster, or, when no display shows the picture and no file keeps it, the surface that paints
// nothing: painting the raster a hundred times a second for nobody would be the run's whole work.
// `shown`: a terminal display is chosen exactly when the picture has its way to the terminal.
draw::Surface& surfaceToDrawOn(bool shown, bool kept, draw::RasterSurface& raster, draw::UnseenSurface& unseen) {
    if (shown || kept) return raster;
    return unseen;
}

// A replay that runs out of answers ends where the recording stopped; one whose answers do not
// fit the game's questions was not made by this game. A followed one may say why it ended.
int replayEndStatus(const replay::ReplayEnded& ended, std::ostream& err) {
    if (ended.mismatched()) {
        err << "tsubahaki: the replay " << ended.misfit() << "\n";
        return 2;
    }
    if (!ended.end().note.empty()) err << "tsubahaki: " << ended.end().note << "\n";
    return ended.end().failed ? 2 : 0;
}

}  // namespace

TerminalPlatform::TerminalPlatform(const Options& options, RunFiles& files, RankingStart& ranking)
    : encoding_(text::terminalEncodingFromLocale()),
      environment_(terminal::readTerminalEnvironment()),
      pictureWay_{options.display, terminalCanShowPictures(environment_), {}, {}},
      terminal_(openTerminal(emergencyHandlers_, pictureWay_.terminalError)),
      pictureOutput_(openPictureOutput(pictureWay_, terminal_.get())),
      terminalDisplay_(chooseDisplay(options, terminal_.get(), pictureOutput_.get(), raster_, environment_, encoding_,
                                     early_)),
      snapshot_(snapshotFor(files, raster_, *terminalDisplay_)),
      animation_(animationFor(files, raster_, snapshot_ ? static_cast<display::Display&>(*snapshot_) : *terminalDisplay_)),
      display_(frontOf(animation_, snapshot_, *terminalDisplay_)),
      surface_(surfaceToDrawOn(pictureOutput_ != nullptr, snapshot_ || animation_, raster_, unseen_)),
      picturePaths_(picturePaths(options)),
      outBuffer_(STDOUT_FILENO, encoding_),
      errBuffer_(STDERR_FILENO, encoding_),
      out_(&outBuffer_),
      err_(&errBuffer_),
      presenter_(display_),
      input_(terminal_.get(), makeDecoder(encoding_), &presenter_),
      keyboard_(input_),
      names_(std::cin, encoding_, terminal_.get(), input_, presenter_, display_),
      rankingKeeper_(rankingKeeperFor(ranking, encoding_, out_, err_, names_)),
      runKeys_(files, options.speed, keyboard_, presenter_),
      clock_(runKeys_.clock(), &runKeys_.waits()),
      platform_{surface_, runKeys_.keys(), clock_, random_, out_, err_, keeperOf(rankingKeeper_, noKeeper_),
                [seed = files.seed] { return seed; }} {
    // Said once, before the game's first text, so that it is not lost among the game's own.
    if (const std::string notice = noPictureNotice(pictureWay_); !notice.empty()) std::cerr << notice << "\n";
    input_.takeEarlyInput(early_.keys, early_.due);
    out_ << std::unitbuf;
    err_ << std::unitbuf;
    std::cin.tie(&out_);
    err_.tie(&out_);
    const auto noteText = [this](std::string_view bytes) { display_.consoleTextWritten(bytes); };
    outBuffer_.setWriteObserver(noteText);
    errBuffer_.setWriteObserver(noteText);
    const auto showPictureFirst = [this] { display_.beforeConsoleText(); };
    outBuffer_.setBeforeWrite(showPictureFirst);
    errBuffer_.setBeforeWrite(showPictureFirst);
}

// Standard input outlives this platform's stream: give it back its own.
TerminalPlatform::~TerminalPlatform() { std::cin.tie(&std::cout); }

int TerminalPlatform::play() {
    try {
        return playToTheEnd();
    } catch (const terminal::StopRequested& stop) {
        keepFilesAsTheyStand();
        terminal::stop::dieOf(stop.signal);
    }
}

// A picture asked for that cannot be written fails the run as a path that cannot be written
// at the start does, unless the run failed already.
int TerminalPlatform::playToTheEnd() {
    int status = 0;
    try {
        status = game::runGame(platform_);
    } catch (const replay::ReplayEnded& ended) {
        status = replayEndStatus(ended, std::cerr);
    }
    runKeys_.finishRecording();
    if (!display_.finish(takeTerminalEvents()) && picturePaths_.any()) {
        sayUnwrittenPictures(picturePaths_, snapshot_, animation_, std::cerr);
        if (status == 0) status = 2;
    }
    return status;
}

// Stopped from outside: the files get the run up to now, the terminal is not waited for.
void TerminalPlatform::keepFilesAsTheyStand() {
    runKeys_.finishRecording();
    const bool filmed = !animation_ || animation_->save();
    const bool pictured = !snapshot_ || snapshot_->save();
    if (!filmed || !pictured) sayUnwrittenPictures(picturePaths_, snapshot_, animation_, std::cerr);
}

}  // namespace tsubahaki::terminal::program
