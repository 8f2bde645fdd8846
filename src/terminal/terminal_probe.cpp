#include "terminal/terminal_probe.h"

#include <time.h>

#include <array>

#include "io/full_write.h"
#include "terminal/tty_reader.h"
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
std::string nextAnswers(const TtyReader& reader, timing::MonotonicInstant end) {
    std::array<char, 256> buffer{};
    for (;;) {
        const int left = msUntil(end);
        if (left <= 0) return {};
        const timespec limit{left / 1000, (left % 1000) * 1'000'000L};
        const TtyReader::Waited waited = reader.waitForBytes(&limit, nullptr);
        // Interrupted, it is made again with what is left of the limit.
        if (waited == TtyReader::Waited::Interrupted) continue;
        if (waited != TtyReader::Waited::Ready) return {};
        const std::optional<std::size_t> n = reader.readArrived(buffer);
        if (!n) return {};
        if (*n > 0) return std::string(buffer.data(), *n);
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
        const std::string answers = nextAnswers(TtyReader(fd), end);
        if (answers.empty()) break;
        const std::string followUp = probe.take(answers);
        written = followUp.empty() || io::writeAll(fd, followUp);
    }
    probe.finish();
    return probe.answers();
}

}  // namespace tsubahaki::terminal
