// A run's life on a clock the test sets: what each step of the player's is answered, and what
// time does to a run that hears nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/run_life/run_life.h"

namespace tsubahaki::server::run_life {
namespace {

// Times are in milliseconds: a minute of silence is allowed, and a shift lasts 15 seconds.
constexpr std::int64_t LIMIT = 60000;
constexpr std::int64_t SHIFT = 15000;

// Finish and FinishPlaced differ only in whether the result earned a place on the board, which
// decides if the run goes on to wait for a name.
enum class Step { Answer, Drop, Resume, WrongResume, Finish, FinishPlaced, Name };

// The defaults let the table leave out what does not matter: a step without a shift time reaches
// 0, and one without a code is expected to be taken.
struct Event {
    std::int64_t atMs;
    Step step;
    std::int64_t shiftMs = 0;   // for Answer: the shift time the answers reach
    const char* refusal = "";  // the code the step is refused with, "" when taken
};

// The events are played in order and the lapse is asked for once, at askedAtMs, after the last of
// them.
struct Case {
    const char* name;
    std::vector<Event> events;
    std::int64_t askedAtMs;
    Lapse lapse;
};

// Turns "not refused" into an empty string, so a taken step and a refused one compare with
// Event::refusal in the same way.
std::string codeOf(const std::optional<Refusal>& refusal) { return refusal ? refusal->code : ""; }

// Plays one event on the run and returns the refusal it met, if any. A drop has nothing to return:
// the player does not ask for it, so it cannot be refused.
std::optional<Refusal> take(RunLife& life, const Event& e) {
    switch (e.step) {
        case Step::Answer: return life.answered(e.atMs, e.shiftMs);
        case Step::Drop: life.dropped(e.atMs); return std::nullopt;
        case Step::Resume: return life.resumed(true, e.atMs);
        case Step::WrongResume: return life.resumed(false, e.atMs);
        case Step::Finish:
        case Step::FinishPlaced:
            // Permission is asked first and finished() is called only when it is given, the order
            // a caller has to keep. A refused finish therefore leaves the run as it was; naming
            // below works the same way.
            if (auto refused = life.mayFinish()) return refused;
            life.finished(e.step == Step::FinishPlaced, e.atMs);
            return std::nullopt;
        case Step::Name:
            if (auto refused = life.mayName()) return refused;
            life.named();
            return std::nullopt;
    }
    // Each enumerator returns inside the switch, so this line only gives the function a result on
    // the path after it.
    return std::nullopt;
}

// The run starts at 0 ms; the greeting is answered at once.
const std::vector<Case> CASES = {
    {"an answered run goes on", {{0, Step::Answer}, {30000, Step::Answer}}, 89999, Lapse::None},
    {"no answer for a minute at the title", {{0, Step::Answer}}, LIMIT + 1, Lapse::Abandoned},
    {"the title's minute is not over yet", {{0, Step::Answer}}, LIMIT, Lapse::None},
    {"no answer for a minute at the ending's key wait",
     {{0, Step::Answer}, {5000, Step::Answer, 0}, {20000, Step::Answer, SHIFT}},
     20000 + LIMIT + 1, Lapse::Abandoned},
    {"a dropped link resumed in time, mid-shift",
     {{0, Step::Answer}, {5000, Step::Answer, 0}, {12000, Step::Answer, 7000}, {12000, Step::Drop},
      {12000 + 8000 + LIMIT, Step::Resume}},
     12000 + 8000 + LIMIT, Lapse::None},
    {"a dropped link resumed too late",
     {{0, Step::Answer}, {5000, Step::Answer, 0}, {12000, Step::Answer, 7000}, {12000, Step::Drop},
      {12000 + 8000 + LIMIT + 1, Step::Resume, 0, "run-over"}},
     12000 + 8000 + LIMIT + 1, Lapse::Abandoned},
    {"a drop at the title may last the whole shift and a key wait",
     {{0, Step::Answer}, {1000, Step::Drop}, {1000 + SHIFT + LIMIT, Step::Resume}}, 1000 + SHIFT + LIMIT,
     Lapse::None},
    {"a wrong token resumes nothing",
     {{0, Step::Answer}, {1000, Step::Drop}, {2000, Step::WrongResume, 0, "bad-token"}, {3000, Step::Resume}}, 3000,
     Lapse::None},
    {"a second resume while one is connected",
     {{0, Step::Answer}, {1000, Step::Drop}, {2000, Step::Resume}, {2500, Step::Resume, 0, "run-over"}}, 2500,
     Lapse::None},
    {"a connected run is not resumed", {{0, Step::Answer}, {1000, Step::Resume, 0, "run-over"}}, 1000, Lapse::None},
    {"dropping again buys no time",
     {{0, Step::Answer}, {1000, Step::Drop}, {50000, Step::Resume}, {50000, Step::Drop},
      {1000 + SHIFT + LIMIT + 1, Step::Resume, 0, "run-over"}},
     1000 + SHIFT + LIMIT + 1, Lapse::Abandoned},
    {"answers after a resume start the key wait again",
     {{0, Step::Answer}, {1000, Step::Drop}, {50000, Step::Resume}, {50000, Step::Answer, 3000}}, 50000 + LIMIT,
     Lapse::None},
    {"a placed run without a name for a minute keeps an empty one",
     {{0, Step::Answer}, {20000, Step::FinishPlaced}}, 20000 + LIMIT + 1, Lapse::KeptUnnamed},
    {"a placed run's drop does not lengthen the naming",
     {{0, Step::Answer}, {20000, Step::FinishPlaced}, {21000, Step::Drop}}, 20000 + LIMIT + 1, Lapse::KeptUnnamed},
    {"a named run is over and stays so",
     {{0, Step::Answer}, {20000, Step::FinishPlaced}, {30000, Step::Name}}, 10 * LIMIT, Lapse::None},
    {"a run that does not rank is over at its result",
     {{0, Step::Answer}, {20000, Step::Finish}, {21000, Step::Name, 0, "run-over"}}, 10 * LIMIT, Lapse::None},
    {"no answers and no second result after the result",
     {{0, Step::Answer}, {20000, Step::FinishPlaced}, {20001, Step::Answer, 0, "run-over"},
      {20002, Step::Finish, 0, "run-over"}},
     20002, Lapse::None},
    {"an unranked run is not resumed",
     {{0, Step::Answer}, {20000, Step::Finish}, {20000, Step::Drop}, {21000, Step::Resume, 0, "run-over"}}, 21000,
     Lapse::None},
};

TEST(RunLifeTest, EachStepAndWhatTimeDoesFollowTheRunsRules) {
    for (const Case& c : CASES) {
        // A new run for each case, begun at 0 with its player connected, so no case inherits
        // another's state.
        RunLife life(0, LIMIT, SHIFT);
        for (const Event& e : c.events) {
            // Each step is judged as it is taken. For a drop at 12000 with 7000 of the shift
            // answered, 8000 of shift and a minute of waiting remain, so a resume at 80000 is
            // taken and one at 80001 is refused as run-over.
            EXPECT_EQ(codeOf(take(life, e)), e.refusal) << c.name << ", at " << e.atMs;
        }
        // The limit itself still belongs to the player: with the last answer at 0, asking at 60000
        // gives None and at 60001 Abandoned.
        EXPECT_EQ(life.lapse(c.askedAtMs), c.lapse) << c.name;
    }
}

// ended() closes the run from outside, without a result. Later steps are refused with the same
// code as for a finished run, and since it is already over, even ten minutes of silence must not
// report it abandoned.
TEST(RunLifeTest, AnEndedRunTakesNothingAndNothingLapses) {
    RunLife life(0, LIMIT, SHIFT);
    life.ended();
    EXPECT_EQ(codeOf(life.answered(1, 0)), "run-over");
    EXPECT_EQ(codeOf(life.mayFinish()), "run-over");
    // A drop after the end must not open a window for resuming, which the next line checks.
    life.dropped(2);
    EXPECT_EQ(codeOf(life.resumed(true, 3)), "run-over");
    EXPECT_EQ(life.lapse(10 * LIMIT), Lapse::None);
}

TEST(RunLifeTest, ItKnowsWhetherItsPlayerIsConnected) {
    RunLife life(0, LIMIT, SHIFT);
    EXPECT_TRUE(life.connected());
    life.dropped(10);
    EXPECT_FALSE(life.connected());
    // resumed() returns a refusal, so false here means the resume was taken.
    EXPECT_FALSE(life.resumed(true, 20));
    EXPECT_TRUE(life.connected());
}

}  // namespace
}  // namespace tsubahaki::server::run_life
