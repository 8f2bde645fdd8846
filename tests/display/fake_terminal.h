#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terminal/terminal_changes.h"
#include "terminal/terminal_output.h"

namespace tsubahaki::display {

struct RecordedChanges : terminal::TerminalChanges {
    std::vector<std::pair<std::string, std::string>> sent;
    std::vector<std::string> states;
    void sendWithUndo(std::string_view apply, std::string_view undo) override { sent.emplace_back(apply, undo); }
    void sendState(std::string_view bytes) override { states.emplace_back(bytes); }
};

// A terminal that takes at most `capacity` bytes, then takes more only once its reader has
// read them. The reader catches up when the display waits without a limit (a key wait), never
// within a pause: the pause's time always runs out first.
struct FakeTerminal : terminal::TerminalOutput {
    terminal::Taken writeSome(std::string_view bytes) override {
        if (failing) return {0, true};
        const std::size_t n = std::min(bytes.size(), room);
        received.append(bytes.substr(0, n));
        room -= n;
        return {n, false};
    }
    bool waitForRoom(std::optional<timing::MonotonicInstant> end) override {
        if (end) {
            waitEnds.push_back(end->ns);
            return false;
        }
        read();
        return true;
    }
    unsigned resumeCount() const override { return resumes; }

    void read() { room = capacity; }

    std::size_t capacity = std::string::npos;
    std::size_t room = std::string::npos;
    bool failing = false;
    unsigned resumes = 0;
    std::string received;
    std::vector<std::int64_t> waitEnds;  // the instants a pause's wait was bounded by
};

}  // namespace tsubahaki::display
