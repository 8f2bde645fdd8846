#include "cli/run_files.h"

#include <filesystem>

#include "console/replay_file.h"

namespace tsubahaki::cli {
namespace {

// A picture written over the replay it is made from would destroy the replay.
bool overwritesReplay(const Options& options) {
    std::error_code ignored;
    for (const auto& written : {options.animationPath, options.snapshotPath}) {
        if (written && std::filesystem::equivalent(*written, *options.replayPath, ignored)) return true;
    }
    return false;
}

}  // namespace

std::optional<RunFiles> openRunFiles(const Options& options, std::uint32_t calendarSeconds, std::string& error) {
    RunFiles files;
    files.seed = calendarSeconds;
    std::string reason;
    if (options.replayPath) {
        if (overwritesReplay(options)) {
            error = "the pictures would be written over the replay " + *options.replayPath;
            return std::nullopt;
        }
        console::ParsedReplay parsed = console::readReplayFile(*options.replayPath);
        if (!parsed.replay) {
            error = "cannot replay " + *options.replayPath + ": " + parsed.error;
            return std::nullopt;
        }
        files.seed = parsed.replay->header.seed;
        files.replay = std::move(parsed.replay);
    }
    if (options.recordPath) {
        files.recorder = console::ReplayRecorder::create(*options.recordPath, {TSUBAHAKI_VERSION, files.seed}, reason);
        if (!files.recorder) {
            error = "cannot record to " + *options.recordPath + ": " + reason;
            return std::nullopt;
        }
    }
    if (options.animationPath) {
        files.animation = console::OutputFile::create(*options.animationPath, reason);
        if (!files.animation) {
            error = "cannot write " + *options.animationPath + ": " + reason;
            return std::nullopt;
        }
    }
    return files;
}

}  // namespace tsubahaki::cli
