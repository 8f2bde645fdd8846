#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "io/output_file.h"
#include "replay/followed_file.h"
#include "replay/replay_format.h"
#include "replay/replay_recorder.h"
#include "terminal/program/options.h"

namespace tsubahaki::terminal::program {

// The files a run reads or writes besides the ranking, all checked and opened before anything
// is drawn, so a replay that cannot be played or a path that cannot be written ends the program
// at once, and no file is written over another the run uses.
struct RunFiles {
    std::uint32_t seed = 0;                                // the run's seed: the replay's, or a fresh random one
    std::optional<replay::Replay> replay;                 // the run to play again
    std::optional<replay::FollowedFile> followed;         // or the one to follow as it is recorded
    std::unique_ptr<replay::ReplayRecorder> recorder;     // where this run is recorded
    std::optional<io::OutputFile> animation;          // where this run's animation goes
    std::optional<std::string> snapshotTarget;             // where the last picture goes, links followed

    // A replay is played, read whole or followed: the keyboard is not read.
    bool replaying() const { return replay || followed; }
};

// Opens what the options name, each new file still beside its place (see startRunFiles). freshSeed is the seed of a run that is not a replay;
// rankingPath is the ranking file, which no output may name. Nothing, with a one-line reason
// in error, when a file cannot be used.
std::optional<RunFiles> openRunFiles(const Options& options, std::uint32_t freshSeed,
                                     const std::string& rankingPath, std::string& error);

// Puts the run's new files in their places once nothing else can refuse the run (its ranking
// file is open too): until then a refused run has changed no file at all. Nothing, with a
// one-line reason in error, when one cannot be put there.
bool startRunFiles(const Options& options, RunFiles& files, std::string& error);

}  // namespace tsubahaki::terminal::program
