#include "terminal/terminal_probe.h"

#include <poll.h>
#include <unistd.h>

#include "io/full_write.h"
#include "io/interrupted.h"
#include "timing/monotonic_instant.h"

namespace tsubahaki::terminal {
namespace {

// The wait for the next answer, rounded up so that a wait never ends before the limit does.
int msUntil(timing::MonotonicInstant end) {
    constexpr std::int64_t NS_PER_MS = 1'000'000;
    const std::int64_t left = end.ns - timing::MonotonicInstant::now().ns;
    return left <= 0 ? 0 : static_cast<int>((left + NS_PER_MS - 1) / NS_PER_MS);
}

// What came from the terminal by the end; empty when nothing more will come in time (the limit,
// an end of the line, an error).
std::string nextAnswers(int fd, timing::MonotonicInstant end) {
    char buffer[256];
    for (;;) {
        const int left = msUntil(end);
        if (left <= 0) return {};
        pollfd ready{fd, POLLIN, 0};
        // Interrupted, it is made again with what is left of the limit.
        const int polled = ::poll(&ready, 1, left);
        if (io::interrupted(polled)) continue;
        if (polled <= 0) return {};
        const ssize_t n = io::retryOnInterrupt([&] { return ::read(fd, buffer, sizeof buffer); });
        if (n <= 0) return {};
        return std::string(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

std::string TerminalProbe::take(std::string_view bytes) {
    parser_.feed(bytes);
    if (!parser_.fenced() || round_ == Round::Over) return {};
    if (round_ == Round::Second) {
        round_ = Round::Over;
        return {};
    }
    const FollowUpQuestions next = followUpQuestions(questions_, parser_.answers());
    if (!next.any()) {
        round_ = Round::Over;
        return {};
    }
    parser_.expectAnotherFence();
    round_ = Round::Second;
    return followUpBytes(next);
}

void TerminalProbe::finish() {
    parser_.finish();
    round_ = Round::Over;
}

TerminalAnswers probeTerminal(int fd, const TerminalQuestions& questions, text::TerminalEncoding encoding,
                              std::chrono::milliseconds limit) {
    TerminalProbe probe(questions, encoding);
    const timing::MonotonicInstant end = timing::MonotonicInstant::in(static_cast<int>(limit.count()));
    bool written = probe.done() || io::writeAll(fd, probe.firstRound());
    while (written && !probe.done()) {
        const std::string answers = nextAnswers(fd, end);
        if (answers.empty()) break;
        const std::string followUp = probe.take(answers);
        written = followUp.empty() || io::writeAll(fd, followUp);
    }
    probe.finish();
    return probe.answers();
}

}  // namespace tsubahaki::terminal
