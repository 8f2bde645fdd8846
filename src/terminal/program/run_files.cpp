#include "terminal/program/run_files.h"

#include <vector>

#include "io/output_target.h"
#include "replay/replay_file.h"

namespace tsubahaki::terminal::program {
namespace {

// An output of the run: the option that names it and the path it names.
struct Output {
    const char* option;
    std::string path;
};

std::vector<Output> outputsOf(const Options& options) {
    std::vector<Output> outputs;
    if (options.recordPath) outputs.push_back({"--record", *options.recordPath});
    if (options.animationPath) outputs.push_back({"--animation", *options.animationPath});
    if (options.snapshotPath) outputs.push_back({"--snapshot", *options.snapshotPath});
    return outputs;
}

// Why writing output would destroy a file the run uses, or nothing: the ranking table, the
// replay being played, or another output of the same run.
std::optional<std::string> clash(const Output& output, const std::vector<Output>& before, const Options& options,
                                 const std::string& rankingPath) {
    if (io::sameFile(output.path, rankingPath)) return output.path + " is the ranking file";
    if (options.replayPath && io::sameFile(output.path, *options.replayPath)) {
        return output.path + " is the replay being played";
    }
    for (const Output& other : before) {
        if (io::sameFile(output.path, other.path)) return std::string(other.option) + " names it too";
    }
    return std::nullopt;
}

// Every output names a regular file or none, and a file no other part of the run uses.
bool checkOutputs(const Options& options, const std::string& rankingPath, std::string& error) {
    const std::vector<Output> outputs = outputsOf(options);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const std::vector<Output> before(outputs.begin(), outputs.begin() + static_cast<std::ptrdiff_t>(i));
        std::string reason;
        const std::optional<std::string> problem =
            io::outputTarget(outputs[i].path, reason) ? clash(outputs[i], before, options, rankingPath) : reason;
        if (problem) {
            error = "cannot write " + outputs[i].path + ": " + *problem;
            return false;
        }
    }
    return true;
}

// A replay to follow is refused for what would refuse it read whole, but for ending in the middle
// of its answers: its recorder may still be writing them.
bool readReplay(const std::string& path, bool follow, RunFiles& files, std::string& error) {
    std::string why;
    if (follow) files.followed = replay::FollowedFile::open(path, why);
    else files.replay = replay::readReplayFile(path, why);
    if (!files.replaying()) {
        error = "cannot replay " + path + ": " + why;
        return false;
    }
    files.seed = follow ? files.followed->header().seed : files.replay->header.seed;
    return true;
}

// The links of a path already checked, followed.
std::string targetOf(const std::string& path) {
    std::string ignored;
    return io::outputTarget(path, ignored).value_or(path);
}

// A snapshot is written afresh at every key wait; one new file made and dropped now tells
// whether its directory takes them.
bool trySnapshotDirectory(const std::string& target, std::string& reason) {
    return io::OutputFile::create(target, reason).has_value();
}

bool openOutputs(const Options& options, RunFiles& files, std::string& error) {
    std::string reason;
    if (options.recordPath) {
        files.recorder = replay::ReplayRecorder::prepare(targetOf(*options.recordPath), {TSUBAHAKI_VERSION, files.seed},
                                                         reason);
        if (!files.recorder) {
            error = "cannot record to " + *options.recordPath + ": " + reason;
            return false;
        }
    }
    if (options.animationPath) {
        files.animation = io::OutputFile::create(targetOf(*options.animationPath), reason);
        if (!files.animation) {
            error = "cannot write " + *options.animationPath + ": " + reason;
            return false;
        }
    }
    if (options.snapshotPath) {
        files.snapshotTarget = targetOf(*options.snapshotPath);
        if (!trySnapshotDirectory(*files.snapshotTarget, reason)) {
            error = "cannot write " + *options.snapshotPath + ": " + reason;
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<RunFiles> openRunFiles(const Options& options, std::uint32_t freshSeed,
                                     const std::string& rankingPath, std::string& error) {
    RunFiles files;
    files.seed = freshSeed;
    if (!checkOutputs(options, rankingPath, error)) return std::nullopt;
    if (options.replayPath && !readReplay(*options.replayPath, options.follow, files, error)) return std::nullopt;
    if (!openOutputs(options, files, error)) return std::nullopt;
    return files;
}

bool startRunFiles(const Options& options, RunFiles& files, std::string& error) {
    std::string reason;
    if (!files.recorder || files.recorder->start(reason)) return true;
    error = "cannot record to " + *options.recordPath + ": " + reason;
    return false;
}

}  // namespace tsubahaki::terminal::program
