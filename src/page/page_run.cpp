#include "page/page_run.h"

#include "game/game_flow.h"
#include "page/page_clock.h"
#include "timing/paced_clock.h"

namespace tsubahaki::page {
namespace {

// A replay as fast as it goes never sleeps; every other run sleeps on the page, at the game's
// own pace on the page's clock.
std::unique_ptr<timing::Clock> paceFor(const RunChoice& choice, Page& page) {
    if (!choice.replay || choice.speed == 1) return std::make_unique<TurnClock>(page);
    if (choice.speed == 0) return std::make_unique<timing::InstantClock>();
    return std::make_unique<PageClock>(std::make_unique<timing::PacedClock>(choice.speed), page);
}

std::optional<replay::RecordedAnswers> answersFor(const RunChoice& choice) {
    if (!choice.replay) return std::nullopt;
    return std::optional<replay::RecordedAnswers>(std::in_place, choice.replay->answers);
}

std::optional<replay::KeyChoice::Replay> replayFor(std::optional<replay::RecordedAnswers>& answers, timing::Clock& pace,
                                                   timing::WaitListener& presenter) {
    if (!answers) return std::nullopt;
    return replay::KeyChoice::Replay{*answers, pace, presenter};
}

std::optional<MemoryReplay> recordedFor(const RunChoice& choice) {
    if (choice.replay) return std::nullopt;
    return std::optional<MemoryReplay>(std::in_place, replay::ReplayHeader{choice.gameVersion, choice.seed});
}

replay::AnswerSink* sinkOf(std::optional<MemoryReplay>& recorded) { return recorded ? &*recorded : nullptr; }

// A run of the page's keys keeps its result in the browser's ranking, the table every tab of the
// page shares; a replay leaves the ranking alone.
std::optional<PageRankingKeeper> rankingKeeperFor(const RunChoice& choice, Page& page, std::ostream& out,
                                                  std::ostream& err, ranking::NameInput& names) {
    if (choice.replay) return std::nullopt;
    return std::optional<PageRankingKeeper>(std::in_place, page, out, err, names);
}

game::ResultKeeper& keeperOf(std::optional<PageRankingKeeper>& ranking, game::NoResultKeeper& none) {
    if (ranking) return *ranking;
    return none;
}

// A replay that runs out of answers ends where the recording stopped; one whose answers do not
// fit the game's questions was not made by this game.
RunEnd replayEnd(const replay::ReplayEnded& ended) {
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
      pace_(paceFor(choice_, page)),
      recorded_(recordedFor(choice_)),
      answers_(answersFor(choice_)),
      keys_(keyboard_, sinkOf(recorded_), replayFor(answers_, *pace_, presenter_), presenter_),
      clock_(*pace_, &keys_.waits()),
      outBuffer_([this](std::string_view text) { page_.writeText(text, false); }),
      errBuffer_([this](std::string_view text) { page_.writeText(text, true); }),
      out_(&outBuffer_),
      err_(&errBuffer_),
      rankingKeeper_(rankingKeeperFor(choice_, page, out_, err_, names_)),
      platform_{raster_,
                keys_.keys(),
                clock_,
                random_,
                out_,
                err_,
                keeperOf(rankingKeeper_, noKeeper_),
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

std::vector<std::uint8_t> PageRun::recording() const {
    return recorded_ ? recorded_->bytes() : std::vector<std::uint8_t>{};
}

}  // namespace tsubahaki::page
