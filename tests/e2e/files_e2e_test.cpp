#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>
#include <thread>

#include "display/apng_reader.h"
#include "pty_process.h"

namespace tsubahaki::e2e {
namespace {

namespace fs = std::filesystem;

const std::string GREETING = "なにかキーを押してね";

bool exitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
bool diedOf(int status, int sig) { return WIFSIGNALED(status) && WTERMSIG(status) == sig; }

std::optional<std::vector<std::uint8_t>> pngPixels(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return std::nullopt;
    return rgb;
}

struct FilesE2eTest : ::testing::Test {
    ~FilesE2eTest() override { fs::remove_all(scratch); }
    std::string path(const std::string& name) const { return scratch + "/" + name; }
    std::string put(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
        return path(name);
    }
    const std::string scratch = makeScratchDirectory();
};

TEST_F(FilesE2eTest, OutputsThatWouldDestroyAFileOrBlockAreRefusedBeforeTheGameStarts) {
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/full", path("full-link.png"));
    const std::string shared = put("shared.png", "old");
    fs::create_hard_link(shared, path("shared-too.png"));
    const std::string replay = put("run.rep", "TSUBAREP");
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--snapshot", "/dev/full"}, "cannot write /dev/full: it is not a regular file"},
        {{"--snapshot", path("full-link.png")}, "cannot write " + path("full-link.png") + ": it is not a regular file"},
        {{"--animation", path("fifo")}, "cannot write " + path("fifo") + ": it is not a regular file"},
        {{"--record", path("fifo")}, "cannot write " + path("fifo") + ": it is not a regular file"},
        {{"--replay", path("fifo")}, "cannot replay " + path("fifo") + ": it is not a regular file"},
        {{"--record", "quelp.dat"}, "cannot write quelp.dat: quelp.dat is the ranking file"},
        {{"--snapshot", "./quelp.dat"}, "cannot write ./quelp.dat: ./quelp.dat is the ranking file"},
        {{"--record", path("x.rep"), "--animation", scratch + "/./x.rep"},
         "cannot write " + scratch + "/./x.rep: --record names it too"},
        {{"--animation", shared, "--snapshot", path("shared-too.png")},
         "cannot write " + path("shared-too.png") + ": --animation names it too"},
        {{"--replay", replay, "--snapshot", replay}, "cannot write " + replay + ": " + replay + " is the replay being played"},
    };
    for (const auto& c : cases) {
        const PlainRun run = runWithoutTerminal(c.arguments);
        EXPECT_TRUE(exitedWith(run.status, 2)) << run.output;
        EXPECT_EQ(run.output, "tsubahaki: " + c.message + "\n");
    }
    struct stat full{};
    ASSERT_EQ(::stat("/dev/full", &full), 0);
    EXPECT_TRUE(S_ISCHR(full.st_mode)) << "a device is never replaced, even for root";
    EXPECT_TRUE(fs::is_symlink(path("full-link.png")));
    EXPECT_EQ(fileBytes(shared), "old");
    EXPECT_EQ(fileBytes(replay), "TSUBAREP");
    EXPECT_FALSE(fs::exists(path("x.rep")));
}

// A replay with no answer ends the run at its first wait: a whole run, at once.
std::string writeEmptyReplay(const std::string& path) {
    const std::string header = std::string("TSUBAREP\x01\x05", 10) + "0.1.0" + std::string("\x2a\0\0\0", 4);
    std::ofstream(path, std::ios::binary) << header;
    return path;
}

TEST_F(FilesE2eTest, APictureWrittenThroughALinkReplacesTheFileItPointsToAndKeepsTheLink) {
    fs::create_directory(path("pictures"));
    put("pictures/last.png", "old");
    fs::create_symlink("pictures/last.png", path("latest.png"));
    const std::string replay = writeEmptyReplay(path("empty.rep"));
    const PlainRun run = runWithoutTerminal({"--replay", replay, "--speed", "0", "--display=none", "--snapshot",
                                             path("latest.png")});
    ASSERT_TRUE(exitedWith(run.status, 0)) << run.output;
    EXPECT_TRUE(fs::is_symlink(path("latest.png")));
    EXPECT_TRUE(pngPixels(path("pictures/last.png")).has_value());
    EXPECT_EQ(std::distance(fs::directory_iterator(path("pictures")), fs::directory_iterator()), 1)
        << "nothing left beside the picture";
}

// Walk right and spit three times: the collapse about a second into the shift, then through the
// ranking to the end.
void playToACollapse(PtyProcess& game) {
    ASSERT_TRUE(game.waitFor(GREETING));
    game.send("qz" + std::string(96, 'd') + "ttt");
    game.send("k");
    ASSERT_TRUE(game.waitFor("[工場長]ﾟ３ﾟ)立派な つば吐師の兄さんだったな…")) << game.output();
    ASSERT_TRUE(game.waitFor("   5|"));
    game.send("k");
}

TEST_F(FilesE2eTest, APictureThatCannotBeWrittenAtTheEndFailsTheRun) {
    fs::create_directory(path("gone"));
    RunOptions options;
    options.arguments = {"--snapshot", path("gone/last.png")};
    PtyProcess game(options);
    ASSERT_TRUE(game.waitFor(GREETING));
    fs::remove_all(path("gone"));
    playToACollapse(game);
    const auto status = game.wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(exitedWith(*status, 2)) << game.output();
    EXPECT_NE(game.output().find("tsubahaki: cannot write " + path("gone/last.png")), std::string::npos);
}

// Stopped mid-shift however a player or a system stops a program, the run keeps its pictures as
// they stood, the terminal is put back, and the program dies of the signal as the shell expects.
TEST_F(FilesE2eTest, AStopMidShiftKeepsBothPicturesUpToThatMoment) {
    const struct {
        const char* how;
        int signal;
        bool typed;  // Ctrl+C typed at the terminal, or the signal sent
    } stops[] = {{"Ctrl+C", SIGINT, true},       {"SIGTERM", SIGTERM, false}, {"SIGHUP", SIGHUP, false},
                 {"SIGALRM", SIGALRM, false},   {"SIGUSR1", SIGUSR1, false}, {"SIGUSR2", SIGUSR2, false},
                 {"SIGVTALRM", SIGVTALRM, false}, {"SIGPROF", SIGPROF, false}, {"SIGIO", SIGIO, false},
                 {"SIGPWR", SIGPWR, false}};
    for (const auto& stop : stops) {
        const std::string animation = put("run.png", "an animation from before");
        const std::string snapshot = put("last.png", "a picture from before");
        RunOptions options;
        options.arguments = {"--animation", animation, "--snapshot", snapshot};
        PtyProcess game(options);
        ASSERT_TRUE(game.waitFor(GREETING));
        game.send("qz" + std::string(20, 'd'));
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        if (stop.typed) game.send("\x03");
        else game.signal(stop.signal);
        const auto status = game.wait();
        ASSERT_TRUE(status.has_value()) << stop.how;
        EXPECT_TRUE(diedOf(*status, stop.signal)) << stop.how << " " << *status;
        EXPECT_TRUE(sameMode(game.mode(), game.initialMode())) << stop.how;

        const std::string bytes = fileBytes(animation);
        const testing::Apng apng = testing::readApng(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        ASSERT_EQ(apng.error, "") << stop.how;
        ASSERT_GT(apng.frames.size(), 10u) << stop.how << ": the title and a second of the shift";
        EXPECT_NE(apng.frames.back().canvas, apng.frames.front().canvas) << stop.how << ": the shift, not the title";
        EXPECT_EQ(pngPixels(snapshot), apng.frames.back().canvas) << stop.how << ": the last picture in both";
        EXPECT_EQ(std::distance(fs::directory_iterator(scratch), fs::directory_iterator()), 2) << stop.how;
    }
}

// Whether a directory holds a file whose name starts with a dot: the temporary name an output
// is written under before it takes its path's place.
bool holdsHiddenFile(const std::string& directory) {
    for (const auto& entry : fs::directory_iterator(directory)) {
        if (entry.path().filename().string().starts_with(".")) return true;
    }
    return false;
}

// Past a file-size limit (`ulimit -f`) each output fails as on a full disk: the reason said, the
// run failed, the terminal put back, and no half-written file left. A replay whose header does
// not fit is refused before the game starts; one that fills up later keeps what fitted.
TEST_F(FilesE2eTest, AFileSizeLimitFailsTheRunWithItsReasonAndLeavesNoTemporaryFile) {
    const struct {
        const char* option;
        const char* name;
        rlim_t limit;
        std::string message;  // after "tsubahaki: ", the path put in at %
        bool played;          // the game starts, and the file fails on the way
    } cases[] = {
        {"--snapshot", "last.png", 4096, "cannot write %: File too large", true},
        {"--animation", "run.png", 4096, "cannot write %: File too large", true},
        {"--record", "run.rep", 64, "the replay in % stops early: it could not all be written (File too large)", true},
        {"--record", "run.rep", 16, "cannot record to %: File too large", false},
    };
    for (const auto& c : cases) {
        const std::string directory = makeScratchDirectory();
        const std::string output = directory + "/" + c.name;
        std::ofstream(output, std::ios::binary) << "kept from before";
        std::ofstream(directory + "/quelp.dat", std::ios::binary) << std::string(120, '\0');  // the empty table
        RunOptions options;
        options.workingDirectory = directory;
        options.arguments = {c.option, output};
        options.fileSizeLimit = c.limit;
        PtyProcess game(options);
        if (c.played) playToACollapse(game);
        const auto status = game.wait();
        ASSERT_TRUE(status.has_value()) << c.option << " " << c.limit;
        EXPECT_TRUE(exitedWith(*status, 2)) << c.option << " " << c.limit << ": " << *status << game.output();
        std::string message = "tsubahaki: " + c.message;
        message.replace(message.find('%'), 1, output);
        EXPECT_NE(game.output().find(message), std::string::npos)
            << c.option << " " << c.limit << ": " << game.output();
        EXPECT_TRUE(sameMode(game.mode(), game.initialMode())) << c.option << " " << c.limit;
        EXPECT_FALSE(holdsHiddenFile(directory)) << c.option << " " << c.limit;
        const std::string kept = fileBytes(output);
        if (c.played && std::string_view(c.option) == "--record") {
            EXPECT_EQ(kept.rfind("TSUBAREP", 0), 0u) << "the replay up to the limit";
            EXPECT_EQ(kept.size(), c.limit);
        } else {
            EXPECT_EQ(kept, "kept from before") << c.option << " " << c.limit;
        }
        fs::remove_all(directory);
    }
}

// A timer that goes off at any moment of the start-up, before the run can keep its files or
// after: the game dies of it with no new file of its own left hidden beside the ones it names.
TEST_F(FilesE2eTest, AnAlarmDuringStartUpLeavesNoHiddenFileBehind) {
    for (const int ms : {1, 20, 50, 100, 200, 400}) {
        const std::string directory = makeScratchDirectory();
        RunOptions options;
        options.workingDirectory = directory;
        options.arguments = {"--animation", directory + "/run.png", "--snapshot", directory + "/last.png", "--record",
                             directory + "/run.rep"};
        options.alarmAfter = std::chrono::milliseconds(ms);
        PtyProcess game(options);
        const auto status = game.wait();
        ASSERT_TRUE(status.has_value()) << ms << " ms";
        EXPECT_TRUE(diedOf(*status, SIGALRM)) << ms << " ms: " << *status;
        EXPECT_TRUE(sameMode(game.mode(), game.initialMode())) << ms << " ms";
        EXPECT_FALSE(holdsHiddenFile(directory)) << ms << " ms";
        fs::remove_all(directory);
    }
}

// Standard output closed: the replay must not take its descriptor and get the game's text.
TEST_F(FilesE2eTest, WithStandardOutputClosedTheReplayHoldsOnlyTheReplay) {
    const std::string replay = path("run.rep");
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        if (chdir(scratch.c_str()) != 0) _exit(126);
        const int null = ::open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        close(STDOUT_FILENO);
        execl(gameBinary().c_str(), gameBinary().c_str(), "--display=none", "--record", replay.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(diedOf(status, SIGTERM)) << status;
    const std::string recorded = fileBytes(replay);
    EXPECT_EQ(recorded.rfind("TSUBAREP", 0), 0u);
    EXPECT_EQ(recorded.find(GREETING), std::string::npos);
    const PlainRun replayed = runWithoutTerminal({"--replay", replay, "--speed", "0", "--display=none"});
    EXPECT_TRUE(exitedWith(replayed.status, 0)) << replayed.output;
    EXPECT_NE(replayed.output.find(GREETING), std::string::npos);
}

// A run refused for one of its own files ends before its ranking file is made: no empty table is
// left behind for a run that never started.
TEST_F(FilesE2eTest, ARunRefusedForItsOwnFilesMakesNoRankingFile) {
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    const std::string ranking = path("table.dat");
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--snapshot", "/nonexistent/x.png"}, "cannot write /nonexistent/x.png: "},
        {{"--animation", path("no/run.png")}, "cannot write " + path("no/run.png") + ": "},
        {{"--record", path("no/run.rep")}, "cannot record to " + path("no/run.rep") + ": "},
        {{"--record", path("fifo")}, "cannot write " + path("fifo") + ": it is not a regular file"},
        {{"--record", ranking}, "cannot write " + ranking + ": " + ranking + " is the ranking file"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.begin(), {"--ranking", ranking});
        const PlainRun run = runWithoutTerminal(arguments);
        EXPECT_TRUE(exitedWith(run.status, 2)) << run.output;
        EXPECT_EQ(run.output.rfind("tsubahaki: " + c.message, 0), 0u) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
        EXPECT_FALSE(fs::exists(ranking)) << c.message;
    }
}

// And the other way round: a run refused for its ranking file has changed none of its own files.
// A replay already at the record's path keeps its bytes, and nothing new is left in the directory.
TEST_F(FilesE2eTest, ARunRefusedForItsRankingFileLeavesItsOwnFilesAsTheyWere) {
    fs::create_directory(path("table.dat"));
    const std::string oldReplay = put("old.rep", "an earlier run");
    const PlainRun run = runWithoutTerminal({"--ranking", path("table.dat"), "--record", oldReplay, "--animation",
                                             path("run.png"), "--snapshot", path("last.png"), "--display=none"});
    EXPECT_TRUE(exitedWith(run.status, 1)) << run.output;
    std::ifstream kept(oldReplay, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "an earlier run");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"old.rep", "table.dat"}));
}

}  // namespace
}  // namespace tsubahaki::e2e
