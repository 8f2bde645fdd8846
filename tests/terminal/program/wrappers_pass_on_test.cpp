// Every display and every wait listener that stands in front of another must pass each call on
// to it, as that call: a wrapper that drops one (or turns one into another) leaves the terminal
// behind it without a frame, a redraw or the time to finish writing.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/files/animation_display.h"
#include "display/files/snapshot_display.h"
#include "replay/replay_keyboard.h"
#include "support/scratch_directory.h"
#include "timing/forwarding_wait_listener.h"
#include "timing/paced_clock.h"

namespace tsubahaki::display {
namespace {

using timing::MonotonicInstant;
using timing::Wait;

std::string waitName(Wait wait) { return wait == Wait::Key ? "key" : "pause"; }

std::string eventsName(TerminalEvents events) {
    return std::string(events.resized ? " resized" : "") + (events.resumed ? " resumed" : "");
}

// Writes down every call that reaches it, with what it was given.
struct RecordingDisplay final : Display {
    void present(Wait wait, TerminalEvents events) override { calls.push_back("present " + waitName(wait) + eventsName(events)); }
    void presentAgain(Wait wait, TerminalEvents events) override {
        calls.push_back("presentAgain " + waitName(wait) + eventsName(events));
    }
    void keepWritingUntil(MonotonicInstant end) override { calls.push_back("keepWritingUntil " + std::to_string(end.ns)); }
    void beforeConsoleText() override { calls.push_back("beforeConsoleText"); }
    void consoleTextWritten(std::string_view bytes) override { calls.push_back("consoleTextWritten " + std::string(bytes)); }
    void beginTyping() override { calls.push_back("beginTyping"); }
    void endTyping() override { calls.push_back("endTyping"); }
    bool finish(TerminalEvents events) override {
        calls.push_back("finish" + eventsName(events));
        return true;
    }

    std::vector<std::string> calls;
};

struct DisplayCall {
    std::string expected;  // as the display behind writes it down
    std::function<void(Display&)> make;
};

// Each call of Display once, with arguments a wrapper cannot mistake for defaults.
const std::vector<DisplayCall>& displayCalls() {
    static const std::vector<DisplayCall> calls{
        {"present pause resized", [](Display& d) { d.present(Wait::Pause, {.resized = true}); }},
        {"present key resumed", [](Display& d) { d.present(Wait::Key, {.resumed = true}); }},
        {"presentAgain key resized resumed", [](Display& d) { d.presentAgain(Wait::Key, {true, true}); }},
        {"presentAgain pause resized", [](Display& d) { d.presentAgain(Wait::Pause, {.resized = true}); }},
        {"keepWritingUntil 123456789", [](Display& d) { d.keepWritingUntil({123456789}); }},
        {"beforeConsoleText", [](Display& d) { d.beforeConsoleText(); }},
        {"consoleTextWritten ランキング\n", [](Display& d) { d.consoleTextWritten("ランキング\n"); }},
        {"beginTyping", [](Display& d) { d.beginTyping(); }},
        {"endTyping", [](Display& d) { d.endTyping(); }},
        {"finish resumed", [](Display& d) { d.finish({.resumed = true}); }},
    };
    return calls;
}

// Every display that stands in front of another, made in front of `shown`.
struct DisplayWrapper {
    std::string name;
    std::function<std::unique_ptr<Display>(const draw::RasterSurface&, Display&)> make;
};

std::vector<DisplayWrapper> displayWrappers() {
    return {
        {"AnimationDisplay",
         [](const draw::RasterSurface& raster, Display& shown) -> std::unique_ptr<Display> {
             std::string error;
             auto file = io::OutputFile::create("run.png", error);
             EXPECT_TRUE(file) << error;
             return std::make_unique<AnimationDisplay>(raster, std::move(*file), shown);
         }},
        {"SnapshotDisplay",
         [](const draw::RasterSurface& raster, Display& shown) -> std::unique_ptr<Display> {
             return std::make_unique<SnapshotDisplay>(raster, "picture.png", shown);
         }},
    };
}

TEST(WrappersPassOnTest, EveryDisplayWrapperPassesEachCallOnAsItself) {
    const testing::ScratchDirectory scratch;
    for (const DisplayWrapper& wrapper : displayWrappers()) {
        for (const bool drawn : {false, true}) {  // the files' own work differs once there is a picture
            for (const DisplayCall& call : displayCalls()) {
                draw::RasterSurface raster;
                if (drawn) raster.rectangle(100, 100, 800, 600);
                RecordingDisplay shown;
                const std::unique_ptr<Display> front = wrapper.make(raster, shown);
                call.make(*front);
                EXPECT_EQ(shown.calls, std::vector<std::string>{call.expected})
                    << wrapper.name << (drawn ? " with a picture" : " before any picture");
            }
        }
    }
}

// Writes down every wait it hears of.
struct RecordingListener final : timing::WaitListener {
    void aboutToWait(Wait wait) override { calls.push_back("aboutToWait " + waitName(wait)); }
    void stillWaiting(Wait wait) override { calls.push_back("stillWaiting " + waitName(wait)); }
    void whilePausing(MonotonicInstant end) override { calls.push_back("whilePausing " + std::to_string(end.ns)); }

    std::vector<std::string> calls;
};

struct ListenerCall {
    std::string expected;
    std::function<void(timing::WaitListener&)> make;
};

// Every wait listener that stands in front of another, made in front of `behind`.
struct ListenerWrapper {
    std::string name;
    std::function<std::unique_ptr<timing::WaitListener>(timing::WaitListener&)> make;
};

TEST(WrappersPassOnTest, EveryWaitListenerWrapperPassesEachCallOnAsItself) {
    static timing::InstantClock pace;
    static replay::RecordedAnswers none({});
    const std::vector<ListenerWrapper> wrappers{
        {"ReplayKeyboard",
         [](timing::WaitListener& behind) -> std::unique_ptr<timing::WaitListener> {
             return std::make_unique<replay::ReplayKeyboard>(none, pace, 0, behind);
         }},
    };
    const std::vector<ListenerCall> calls{
        {"aboutToWait pause", [](timing::WaitListener& l) { l.aboutToWait(Wait::Pause); }},
        {"aboutToWait key", [](timing::WaitListener& l) { l.aboutToWait(Wait::Key); }},
        {"stillWaiting key", [](timing::WaitListener& l) { l.stillWaiting(Wait::Key); }},
        {"stillWaiting pause", [](timing::WaitListener& l) { l.stillWaiting(Wait::Pause); }},
        {"whilePausing 987654321", [](timing::WaitListener& l) { l.whilePausing({987654321}); }},
    };
    for (const ListenerWrapper& wrapper : wrappers) {
        for (const ListenerCall& call : calls) {
            RecordingListener behind;
            const std::unique_ptr<timing::WaitListener> front = wrapper.make(behind);
            call.make(*front);
            EXPECT_EQ(behind.calls, std::vector<std::string>{call.expected}) << wrapper.name;
        }
    }
}

}  // namespace
}  // namespace tsubahaki::display
