#include "page/page_run.h"

#include "game/game_flow.h"
#include "page/page_clock.h"
#include "timing/paced_clock.h"

namespace tsubahaki::page {
namespace {

// A replay as fast as it goes never sleeps; every other run sleeps on the page, at the game's
// own pace on the page's clock.
std::unique_ptr<timing::Clock> paceFor(const RunChoice& choice, Page& page, PagePresenter& presenter) {
    if (choice.replay && choice.commands) {
        choice.commands->setSpeed(choice.speed);
        return std::make_unique<ControlledReplayClock>(page, *choice.commands, [&presenter] { presenter.show(); });
    }
    if (choice.watched) {
        return std::make_unique<CatchUpClock>(std::make_unique<TurnClock>(page),
                                              [fed = choice.watched] { return fed->catchingUp(); });
    }
    if (!choice.replay || choice.speed == 1) return std::make_unique<TurnClock>(page);
    if (choice.speed == 0) return std::make_unique<timing::InstantClock>();
    return std::make_unique<PageClock>(std::make_unique<timing::PacedClock>(choice.speed), page);
}

std::optional<replay::RecordedAnswers> answersFor(const RunChoice& choice) {
    if (!choice.replay) return std::nullopt;
    return std::optional<replay::RecordedAnswers>(std::in_place, choice.replay->answers);
}

std::optional<QuietWhileCatchingUp> quietFor(const RunChoice& choice, timing::WaitListener& presenter) {
    if (choice.replay && choice.commands) {
        return std::optional<QuietWhileCatchingUp>(std::in_place, presenter,
                                                    [commands = choice.commands] { return commands->seeking(); });
    }
    if (!choice.watched) return std::nullopt;
    return std::optional<QuietWhileCatchingUp>(std::in_place, presenter,
                                                [fed = choice.watched] { return fed->catchingUp(); });
}

// A replay lingers at its key waits so they can be seen; a watched run's waits last as long as
// the player's did, which the answers' coming tells.
std::optional<replay::KeyChoice::Replay> replayFor(const RunChoice& choice, std::optional<replay::RecordedAnswers>& answers,
                                                   timing::Clock& pace, timing::WaitListener& presenter,
                                                   std::optional<QuietWhileCatchingUp>& quiet) {
    if (choice.watched) return replay::KeyChoice::Replay{*choice.watched, pace, *quiet, 0};
    if (!answers) return std::nullopt;
    if (quiet) return replay::KeyChoice::Replay{*answers, pace, *quiet};
    return replay::KeyChoice::Replay{*answers, pace, presenter};
}

std::optional<MemoryReplay> recordedFor(const RunChoice& choice) {
    if (choice.replay || choice.watched) return std::nullopt;
    return std::optional<MemoryReplay>(std::in_place, replay::ReplayHeader{choice.gameVersion, choice.seed});
}

replay::AnswerSink* sinkOf(std::optional<MemoryReplay>& recorded) { return recorded ? &*recorded : nullptr; }

// A run of the page's keys keeps its result in the browser's ranking, the table every tab of the
// page shares, unless it is played online, for the server's board alone; a replay or a watched
// run leaves every ranking alone.
std::optional<PageRankingKeeper> rankingKeeperFor(const RunChoice& choice, Page& page, std::ostream& out,
                                                  std::ostream& err, ranking::NameInput& names) {
    if (choice.replay || choice.watched || choice.world) return std::nullopt;
    return std::optional<PageRankingKeeper>(std::in_place, page, out, err, names);
}

std::optional<PageWorldKeeper> worldKeeperFor(const RunChoice& choice, std::ostream& out, std::ostream& err,
                                              ranking::NameInput& names) {
    if (choice.replay || choice.watched || !choice.world) return std::nullopt;
    return std::optional<PageWorldKeeper>(std::in_place, *choice.world, out, err, names);
}

game::ResultKeeper& keeperOf(std::optional<PageRankingKeeper>& ranking, std::optional<PageWorldKeeper>& world,
                             game::NoResultKeeper& none) {
    if (ranking) return *ranking;
    if (world) return *world;
    return none;
}

// A replay that runs out of answers ends where the recording stopped; one whose answers do not
// fit the game's questions was not made by this game.
RunEnd replayEnd(const replay::ReplayEnded& ended) {
    if (!ended.mismatched() && !ended.end().note.empty()) return {ended.end().failed ? 2 : 0, ended.end().note};
    if (!ended.mismatched()) return {0, "The replay ends here: the recording stopped."};
    return {2, "The replay " + ended.misfit() + "."};
}

}  // namespace

PageRun::PageRun(Page& page, RunChoice choice)
    : page_(page),
      choice_(std::move(choice)),
      presenter_(raster_, page),
      input_(page, presenter_),
      keyboard_(input_),
      names_(page, input_, presenter_),
      pace_(paceFor(choice_, page, presenter_)),
      recorded_(recordedFor(choice_)),
      answers_(answersFor(choice_)),
      quiet_(quietFor(choice_, presenter_)),
      keys_(keyboard_, sinkOf(recorded_), replayFor(choice_, answers_, *pace_, presenter_, quiet_), presenter_),
      clock_(*pace_, &keys_.waits()),
      outBuffer_([this](std::string_view text) { page_.writeText(text, false); }),
      errBuffer_([this](std::string_view text) { page_.writeText(text, true); }),
      out_(&outBuffer_),
      err_(&errBuffer_),
      rankingKeeper_(rankingKeeperFor(choice_, page, out_, err_, names_)),
      worldKeeper_(worldKeeperFor(choice_, out_, err_, names_)),
      platform_{raster_,
                keys_.keys(),
                clock_,
                random_,
                out_,
                err_,
                keeperOf(rankingKeeper_, worldKeeper_, noKeeper_),
                [seed = choice_.replay ? choice_.replay->header.seed : choice_.seed] { return seed; }} {
    out_ << std::unitbuf;
    err_ << std::unitbuf;
    err_.tie(&out_);
}

RunEnd PageRun::play() {
    RunEnd end;
    try {
        end.status = game::runGame(platform_);
    } catch (const replay::ReplayEnded& ended) {
        end = replayEnd(ended);
    }
    presenter_.show();
    return end;
}

void PageRun::keyPressed(const PageKey& key) {
    if (!keys_.replaying()) input_.push(keyEventsFor(key));
}

std::vector<std::uint8_t> PageRun::takeUnsentAnswers() {
    return recorded_ ? recorded_->takeUnsent() : std::vector<std::uint8_t>{};
}

std::vector<std::uint8_t> PageRun::recording() const {
    return recorded_ ? recorded_->bytes() : std::vector<std::uint8_t>{};
}

}  // namespace tsubahaki::page
