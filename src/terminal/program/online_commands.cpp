/*
 * Carries out the commands that need a server: starting a run there, watching one, listing the
 * live ones and uploading a replay. Each hands its address to the OnlineLink and puts a failure on
 * standard error, while lists and upload results go to standard output. A null link stands for a
 * build without servers: a run is then played offline, but watching and submitting are refused.
 */
#include "terminal/program/online_commands.h"

#include <unistd.h>

#include <iostream>
#include <sstream>

#include "io/full_write.h"
#include "replay/replay_file.h"

namespace tsubahaki::terminal::program {
namespace {

constexpr const char* NO_ONLINE = "this game was built without a way to servers";

void say(const std::string& line) { std::cerr << "tsubahaki: " << line << "\n"; }

// The lines on standard output; a failed write is said and fails the program, as the help's is.
int answer(const std::string& text) {
    if (io::writeAll(STDOUT_FILENO, text)) return 0;
    say("cannot write to standard output");
    return 2;
}

std::string withoutTrailingSlash(std::string url) {
    while (url.ends_with('/')) url.pop_back();
    return url;
}

// The replay file as it will be sent: read and checked here first, so a file that is no replay
// is told as --replay tells it, and only its own bytes go.
std::optional<std::vector<std::uint8_t>> replayBytes(const std::string& path, std::string& error) {
    std::string why;
    const std::optional<replay::Replay> read = replay::readReplayFile(path, why);
    if (!read) {
        error = "cannot submit " + path + ": " + why;
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes = replay::encodeReplayHeader(read->header);
    bytes.insert(bytes.end(), read->answers.begin(), read->answers.end());
    return bytes;
}

}  // namespace

std::unique_ptr<OnlineRun> startOnline(const Options& options, OnlineLink* online) {
    if (!options.serverUrl) return nullptr;
    if (!online) {
        say(std::string(NO_ONLINE) + "; playing offline");
        return nullptr;
    }
    std::string error;
    std::unique_ptr<OnlineRun> run = online->play(*options.serverUrl, options.daily, !options.unlisted, error);
    if (!run) say(error + "; playing offline");
    return run;
}

bool watchesOneRun(const Options& options, OnlineLink* online, bool& refused) {
    std::string error;
    // Two kinds of false are told apart here: an address that names no run leaves error empty and
    // refused false, while a null link or a bad address sets refused.
    refused = !online;
    if (!online) {
        say(NO_ONLINE);
        return false;
    }
    const bool one = online->namesARun(*options.watchUrl, error);
    refused = !error.empty();
    if (refused) say(error);
    return one;
}

std::optional<WatchedRun> startWatching(const Options& options, OnlineLink* online) {
    std::string error;
    // Neither online nor watchUrl is checked, so both must be set; watchesOneRun turns a null link
    // away.
    std::optional<WatchedRun> watched = online->watch(*options.watchUrl, error);
    if (!watched) say(error);
    return watched;
}

int listLiveRuns(const Options& options, OnlineLink& online) {
    std::string error;
    const std::optional<std::vector<LiveRun>> live = online.live(*options.watchUrl, error);
    if (!live) {
        say(error);
        return 2;
    }
    std::ostringstream lines;
    const std::string base = withoutTrailingSlash(*options.watchUrl);
    for (const LiveRun& run : *live) {
        // The division drops the part of a second: tick 1234 shows as 12 s.
        lines << base << "/" << run.id << "  " << (run.daily ? "daily" : "all-time") << "  " << run.tick / 100
              << " s into the shift\n";
    }
    // An empty list is an answer, not a failure: the status is still 0 once the line is written.
    if (live->empty()) lines << "no run is being played on " << base << "\n";
    return answer(lines.str());
}

int submitReplay(const Options& options, OnlineLink* online) {
    if (!online) {
        say(NO_ONLINE);
        return 2;
    }
    std::string error;
    const std::optional<std::vector<std::uint8_t>> bytes = replayBytes(*options.submitPath, error);
    // A file that cannot be read sends nothing; its error, already filled by replayBytes, is said
    // below just as a refused upload's is.
    const std::optional<Submitted> submitted = bytes ? online->submit(*options.serverUrl, *bytes, error) : std::nullopt;
    if (!submitted) {
        say(error);
        return 2;
    }
    std::ostringstream line;
    line << "pay " << submitted->pay << ", ";
    // A replay without a place was still taken, so its pay and address are printed and the status
    // stays 0.
    if (submitted->place) line << "place " << *submitted->place << " on the replays board";
    else line << "not placed on the replays board";
    line << " (" << withoutTrailingSlash(*options.serverUrl) << "/r/" << submitted->id << ")\n";
    return answer(line.str());
}

}  // namespace tsubahaki::terminal::program
