#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "draw/raster_surface.h"
#include "game/platform.h"
#include "game/random.h"
#include "keys/keyboard.h"
#include "page/catch_up_clock.h"
#include "page/fed_answers.h"
#include "page/memory_replay.h"
#include "page/page.h"
#include "page/page_console_input.h"
#include "page/page_key.h"
#include "page/page_name_input.h"
#include "page/page_presenter.h"
#include "page/page_ranking_keeper.h"
#include "page/page_world_keeper.h"
#include "page/replay_controls.h"
#include "page/page_text.h"
#include "page/world_board.h"
#include "replay/answer_source.h"
#include "replay/key_choice.h"
#include "replay/replay_format.h"
#include "timing/clock.h"

namespace tsubahaki::page {

// What one run plays: the page's keys, recorded, or a replay at a pace.
struct RunChoice {
    std::optional<replay::Replay> replay;
    double speed = 1;        // a replay's pace, 0 for as fast as it goes
    std::uint32_t seed = 0;  // without a replay: the seed, the current time
    std::string gameVersion;  // written into the recording
    WorldBoard* world = nullptr;    // an online run: the server's board keeps its result, not the browser's table
    FedAnswers* watched = nullptr;  // a run watched as it is played: the answers the page is fed, under the seed above
    ReplayCommands* commands = nullptr;  // a replay the viewer steers (pause, step, seek, pace), from speed above
};

// How a run ended: the exit status the terminal game would give, and what to tell the player
// when a replay ended before the game did.
struct RunEnd {
    int status = 0;
    std::string message;
};

// The web platform of one run: the page's canvas, keys, clock, name field and browser storage
// behind the game's platform interfaces. Members are made in the order they need each other.
class PageRun {
public:
    PageRun(Page& page, RunChoice choice);
    PageRun(const PageRun&) = delete;
    PageRun& operator=(const PageRun&) = delete;

    // Plays the whole run and shows its last picture.
    RunEnd play();
    // A key press on the page; a replay reads none.
    void keyPressed(const PageKey& key);
    // The page draws a frame while the game waits: the picture as it stands goes on it.
    void showFrame() { presenter_.show(); }
    // The run's own replay, as the terminal game's recording writes it; empty when replaying.
    std::vector<std::uint8_t> recording() const;
    // The answers played since the last call, as records for the server; empty when replaying.
    std::vector<std::uint8_t> takeUnsentAnswers();

private:
    Page& page_;
    RunChoice choice_;
    draw::RasterSurface raster_;
    PagePresenter presenter_;
    PageConsoleInput input_;
    keys::Keyboard keyboard_;
    PageNameInput names_;
    std::unique_ptr<timing::Clock> pace_;
    std::optional<MemoryReplay> recorded_;
    std::optional<replay::RecordedAnswers> answers_;
    std::optional<QuietWhileCatchingUp> quiet_;  // a watched run's presenter, silent while it catches up
                                                 // (a steered replay's, while it seeks)
    replay::KeyChoice keys_;
    timing::GameClock clock_;
    game::Random random_;
    PageTextBuffer outBuffer_;
    PageTextBuffer errBuffer_;
    std::ostream out_;
    std::ostream err_;
    std::optional<PageRankingKeeper> rankingKeeper_;  // none: a replay, which leaves the ranking alone
    std::optional<PageWorldKeeper> worldKeeper_;      // an online run's, instead
    game::NoResultKeeper noKeeper_;
    game::Platform platform_;
};

}  // namespace tsubahaki::page
