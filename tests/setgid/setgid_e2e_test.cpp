// A setgid install as a package lays it out, played by an unprivileged player: the shared table is
// written through the group right, and nothing else the player names is ever opened with it.

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pty_process.h"

namespace tsubahaki::e2e {
namespace {

constexpr uid_t NOBODY = 65534;
constexpr gid_t NOGROUP = 65534;
// The install's games group: a number of the test's own, which nobody is not in. A group needs
// no name to own files, so nothing is added to the system.
constexpr gid_t GAME_GROUP = 4242;
constexpr Player PLAYER{NOBODY, NOGROUP};

const std::string ROOT = TSUBAHAKI_SETGID_ROOT;
const std::string GAME = ROOT + "/bin/tsubahaki";
const std::string SHARED = ROOT + "/var/quelp.dat";  // the copy's build-time ranking file
const std::string OTHER = ROOT + "/other";          // more that the group may write
const std::string VICTIM = OTHER + "/victim.dat";
const std::string PRIVATE_REPLAY = OTHER + "/private.rep";  // only the group may read it
const std::string HOME = ROOT + "/home";             // the player's own
const std::string GREETING = "なにかキーを押してね";

bool exitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

// The mode after the owner: changing the owner clears the set-group-ID bit.
bool own(const std::string& path, mode_t mode, uid_t owner, gid_t group) {
    return ::chown(path.c_str(), owner, group) == 0 && ::chmod(path.c_str(), mode) == 0;
}

// A directory, or a file holding contents.
bool make(const std::string& path, mode_t mode, uid_t owner, gid_t group, const std::string* contents = nullptr) {
    if (contents) {
        std::ofstream(path, std::ios::binary) << *contents;
    } else if (::mkdir(path.c_str(), 0700) != 0) {
        return false;
    }
    return own(path, mode, owner, group);
}

// The scratch install, laid out afresh for each test and taken down after it:
//   ROOT                 root:root 0755
//   ROOT/bin/tsubahaki   root:games 2755, the plain copy with ROOT/var/quelp.dat built in
//   ROOT/var             root:games 2775, holding quelp.dat root:games 0660, empty, as postinst makes it
//   ROOT/other           root:games 2775, holding victim.dat (0664) and private.rep (0660)
//   ROOT/home            the player's own directory, where every run plays
class SetgidTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to install a setgid copy and play it as nobody";
        if (!std::filesystem::exists(TSUBAHAKI_SETGID_COPY)) {
            GTEST_SKIP() << "the plain copy is not built (ctest builds it in SetgidCopyBuild)";
        }
        ASSERT_TRUE(clearRoot()) << ROOT << " exists and is not a directory of root's own";
        const std::string victim = "the group's own bytes";
        const std::string replay = recordedReplay();
        ASSERT_FALSE(replay.empty());
        ASSERT_TRUE(make(ROOT, 0755, 0, 0) && make(ROOT + "/bin", 0755, 0, 0) &&
                    make(ROOT + "/var", 02775, 0, GAME_GROUP) && make(OTHER, 02775, 0, GAME_GROUP) &&
                    make(HOME, 0755, NOBODY, NOGROUP));
        std::filesystem::copy_file(TSUBAHAKI_SETGID_COPY, GAME);
        const std::string empty;
        ASSERT_TRUE(own(GAME, 02755, 0, GAME_GROUP) && make(SHARED, 0660, 0, GAME_GROUP, &empty) &&
                    make(VICTIM, 0664, 0, GAME_GROUP, &victim) && make(PRIVATE_REPLAY, 0660, 0, GAME_GROUP, &replay));
        struct statvfs mounted {};
        ASSERT_EQ(::statvfs(ROOT.c_str(), &mounted), 0);
        if (mounted.f_flag & ST_NOSUID) GTEST_SKIP() << ROOT << " is on a file system mounted nosuid";
    }
    void TearDown() override {
        std::error_code ignored;
        if (::geteuid() == 0) std::filesystem::remove_all(ROOT, ignored);
    }

    // A replay that plays, so that one read with the group right would show in the run.
    static std::string recordedReplay() {
        const std::string directory = makeScratchDirectory();
        RunOptions options;
        options.arguments = {"--display=none", "--record", directory + "/run.rep"};
        options.workingDirectory = directory;
        {
            PtyProcess game(options);
            if (game.waitFor(GREETING)) game.send("qz" + std::string(20, 'd'));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            game.signal(SIGKILL);
            game.wait();
        }
        const std::string bytes = fileBytes(directory + "/run.rep");
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
        return bytes;
    }

    static bool clearRoot() {
        struct stat found {};
        if (::lstat(ROOT.c_str(), &found) != 0) return errno == ENOENT;
        if (!S_ISDIR(found.st_mode) || found.st_uid != 0) return false;
        std::error_code error;
        std::filesystem::remove_all(ROOT, error);
        return !error;
    }

    static RunOptions asPlayer(std::vector<std::string> arguments) {
        RunOptions options;
        options.program = GAME;
        options.player = PLAYER;
        options.workingDirectory = HOME;
        options.arguments = std::move(arguments);
        return options;
    }
};

std::set<std::string> namesIn(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names.insert(entry.path().filename());
    return names;
}

struct FileState {
    std::string bytes;
    struct stat status {};
};

FileState stateOf(const std::string& path) {
    FileState state{fileBytes(path), {}};
    ::lstat(path.c_str(), &state.status);
    return state;
}

bool unchanged(const FileState& before, const FileState& after) {
    const auto& a = before.status;
    const auto& b = after.status;
    return before.bytes == after.bytes && a.st_ino == b.st_ino && a.st_mode == b.st_mode && a.st_uid == b.st_uid &&
           a.st_gid == b.st_gid && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Runs body in a forked child as the player; its exit status, or -1.
int asThePlayer(gid_t effectiveGroup, const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(NOGROUP, effectiveGroup, effectiveGroup) != 0 ||
            ::setresuid(NOBODY, NOBODY, NOBODY) != 0) {
            ::_exit(100);
        }
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// One key a tick: right to x 485, then a spit every tick, so the shift pays and ranks.
std::string rankedShiftKeys() { return std::string(57, 'd') + std::string(1500 - 57, 't'); }

TEST_F(SetgidTest, APlayerWritesTheSharedTableThroughTheGroupRight) {
    const struct stat before = stateOf(SHARED).status;
    RunOptions options = asPlayer({"--display=none"});
    options.stdinText = "nobody1\n";
    PtyProcess game(options);
    ASSERT_TRUE(game.waitFor(GREETING)) << game.output();
    game.send("xy" + rankedShiftKeys() + "k");
    ASSERT_TRUE(game.waitFor("   5|", std::chrono::seconds(120))) << game.output();
    game.send("k");
    const auto status = game.wait();
    ASSERT_TRUE(status.has_value()) << game.output();
    EXPECT_TRUE(exitedWith(*status, 0)) << *status << game.output();
    const std::string openingLine = "ファイル " + SHARED + " を読み書き用に開きます．";
    EXPECT_NE(game.output().find(openingLine), std::string::npos) << game.output();
    EXPECT_NE(game.output().find("   1|           nobody1|"), std::string::npos) << game.output();

    const FileState after = stateOf(SHARED);
    ASSERT_EQ(after.bytes.size(), 120u);
    EXPECT_EQ(after.bytes.substr(0, 8), std::string("nobody1\0", 8));
    EXPECT_EQ(after.status.st_ino, before.st_ino) << "written in place, never replaced";
    EXPECT_EQ(after.status.st_uid, 0u);
    EXPECT_EQ(after.status.st_gid, GAME_GROUP);
    EXPECT_EQ(after.status.st_mode & 07777, 0660u);
    EXPECT_EQ(namesIn(ROOT + "/var"), std::set<std::string>{"quelp.dat"}) << "nothing else made beside it";
}

// Three players of one machine, each their own user, play at once and rank: the shared table
// keeps every one of them, whoever saves first.
TEST_F(SetgidTest, ThreePlayersAtOnceAllKeepTheirPlaceInTheSharedTable) {
    const Player players[] = {PLAYER, {65533, 65533}, {65532, 65532}};
    std::vector<std::unique_ptr<PtyProcess>> games;
    for (std::size_t i = 0; i < std::size(players); ++i) {
        RunOptions options = asPlayer({"--display=none"});
        options.player = players[i];
        options.stdinText = "player" + std::to_string(i + 1) + "\n";
        games.push_back(std::make_unique<PtyProcess>(options));
    }
    for (auto& game : games) ASSERT_TRUE(game->waitFor(GREETING)) << game->output();
    for (auto& game : games) game->send("xy" + rankedShiftKeys() + "k");
    for (auto& game : games) ASSERT_TRUE(game->waitFor("   5|", std::chrono::seconds(120))) << game->output();
    for (auto& game : games) {
        game->send("k");
        const auto status = game->wait();
        ASSERT_TRUE(status.has_value()) << game->output();
        EXPECT_TRUE(exitedWith(*status, 0)) << *status << game->output();
    }
    const std::string table = fileBytes(SHARED);
    ASSERT_EQ(table.size(), 120u);
    std::set<std::string> names;
    for (std::size_t place = 0; place < 5; ++place) names.insert(table.substr(place * 24, 20).c_str());
    for (const char* name : {"player1", "player2", "player3"}) EXPECT_EQ(names.count(name), 1u) << name;
}

// The shared table's descriptor of a running game, found from outside; -1 when there is none.
int sharedDescriptorOf(pid_t game) {
    const std::string fds = "/proc/" + std::to_string(game) + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator(fds)) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) == SHARED) return std::stoi(entry.path().filename());
    }
    return -1;
}

// The descriptor's open flags, as the kernel lists them (octal).
long openFlagsOf(pid_t game, int fd) {
    std::ifstream info("/proc/" + std::to_string(game) + "/fdinfo/" + std::to_string(fd));
    std::string key;
    std::string value;
    while (info >> key >> value) {
        if (key == "flags:") return std::stol(value, nullptr, 8);
    }
    return -1;
}

std::string groupLineOf(pid_t game) {
    std::ifstream status("/proc/" + std::to_string(game) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("Gid:")) return line;
    }
    return {};
}

// The processes whose parent is pid.
std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t afterName = line.rfind(')');
        if (afterName == std::string::npos) continue;
        std::istringstream fields(line.substr(afterName + 1));
        std::string state;
        pid_t ppid = 0;
        if (fields >> state >> ppid && ppid == parent) children.push_back(std::stoi(name));
    }
    return children;
}

// Whether pid has ended (gone, or a zombie left to whoever reaps it) within the limit.
bool endsWithin(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) return true;
        const std::size_t afterName = line.rfind(')');
        if (afterName != std::string::npos && line.compare(afterName, 4, ") Z ") == 0) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The game's one writer of the table; -1 when there is not exactly one.
pid_t writerOf(pid_t game) {
    const std::vector<pid_t> children = childrenOf(game);
    return children.size() == 1 ? children.front() : -1;
}

// What the player's prlimit of the file-size limit to bytes, soft and hard, gets on pid: 0 it is
// set, 1 refused as not the player's to change, 2 anything else.
int playerSetsFileSizeLimit(pid_t pid, rlim_t bytes) {
    return asThePlayer(NOGROUP, [&] {
        const rlimit limit{bytes, bytes};
        if (::prlimit(pid, RLIMIT_FSIZE, &limit, nullptr) == 0) return 0;
        return errno == EPERM ? 1 : 2;
    });
}

// While the game waits at its greeting, the game itself holds no group of the install and no
// descriptor of the table any more: its writer does, a child in a session of its own, holding the
// group in its saved id too, so the player can neither trace it, nor change its limits, nor take
// the descriptor through /proc (a process that cannot dump core keeps its /proc entries root's).
// The writer ends with the game.
TEST_F(SetgidTest, ARunningGameHoldsNoGroupNorTableAndItsWriterCannotBeReachedByItsPlayer) {
    PtyProcess game(asPlayer({"--display=none"}));
    ASSERT_TRUE(game.waitFor(GREETING)) << game.output();
    EXPECT_EQ(sharedDescriptorOf(game.pid()), -1) << "the game keeps no descriptor of the table";
    EXPECT_EQ(groupLineOf(game.pid()), "Gid:\t65534\t65534\t65534\t65534") << "real, effective, saved and file group";
    const pid_t writer = writerOf(game.pid());
    ASSERT_GT(writer, 0) << "one writer beside the game";
    EXPECT_EQ(::getsid(writer), writer) << "no terminal of its own: Ctrl+C never reaches it";
    const int fd = sharedDescriptorOf(writer);
    ASSERT_GE(fd, 3) << "the writer holds the shared table";
    const long flags = openFlagsOf(writer, fd);
    EXPECT_EQ(flags & O_ACCMODE, O_RDWR);
    EXPECT_NE(flags & O_CLOEXEC, 0) << std::oct << flags;
    EXPECT_EQ(groupLineOf(writer), "Gid:\t65534\t4242\t4242\t4242") << "the group kept in the saved id";
    for (const pid_t process : {game.pid(), writer}) {
        struct stat procFds {};
        ASSERT_EQ(::stat(("/proc/" + std::to_string(process) + "/fd").c_str(), &procFds), 0);
        EXPECT_EQ(procFds.st_uid, 0u) << "the kernel keeps a process that may not dump core out of its user's reach";
    }

    const std::string fds = "/proc/" + std::to_string(writer) + "/fd";
    const std::string link = fds + "/" + std::to_string(fd);
    const int reached = asThePlayer(NOGROUP, [&] {
        if (::open(link.c_str(), O_WRONLY) >= 0) return 1;
        if (::opendir(fds.c_str()) != nullptr) return 2;
        if (::ptrace(PTRACE_ATTACH, writer, nullptr, nullptr) == 0) return 3;
        return 0;
    });
    EXPECT_EQ(reached, 0) << "1: the table opened through /proc; 2: the descriptors listed; 3: traced";
    EXPECT_EQ(playerSetsFileSizeLimit(writer, 60), 1) << "the writer's limits are not the player's";
    EXPECT_EQ(playerSetsFileSizeLimit(game.pid(), 60), 0) << "the game's own are";
    game.signal(SIGTERM);
    EXPECT_TRUE(game.wait().has_value());
    EXPECT_TRUE(endsWithin(writer, std::chrono::seconds(5))) << "the writer ended with the game";
}

// A file the player names is opened with the player's rights: theirs, made by them, in no group
// of the install.
TEST_F(SetgidTest, ARankingFileThePlayerNamesIsTheirsAlone) {
    const std::string mine = HOME + "/mine.dat";
    RunOptions options = asPlayer({"--display=none", "--ranking", mine});
    PtyProcess game(options);
    ASSERT_TRUE(game.waitFor(GREETING)) << game.output();
    game.send("qz" + std::string(96, 'd') + "ttt" + "k");  // the collapse, then its ending
    ASSERT_TRUE(game.waitFor("   5|", std::chrono::seconds(60))) << game.output();
    game.send("k");
    const auto status = game.wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(exitedWith(*status, 0)) << *status << game.output();
    const FileState made = stateOf(mine);
    EXPECT_EQ(made.bytes.size(), 120u);
    EXPECT_EQ(made.status.st_uid, NOBODY);
    EXPECT_EQ(made.status.st_gid, NOGROUP) << "made without the group right";
    EXPECT_EQ(stateOf(SHARED).bytes, "") << "the shared table untouched";
}

// --scores shows the shared table through the group right as a run reaches it, and changes
// nothing; with --ranking it opens a file as the player only, as a run does.
TEST_F(SetgidTest, ThePlayerSeesTheSharedTableAndNoOtherFileOfTheGroup) {
    std::string table = std::string("shared1") + std::string(13, '\0') + std::string("\xbc\x02\0\0", 4);
    table.resize(120, '\0');
    ASSERT_TRUE(make(SHARED, 0660, 0, GAME_GROUP, &table));
    const FileState shared = stateOf(SHARED);
    const PlainRun scores = runPlain(asPlayer({"--scores"}));
    EXPECT_TRUE(exitedWith(scores.status, 0)) << scores.status << " " << scores.output;
    EXPECT_NE(scores.output.find("   1|           shared1|   700\n"), std::string::npos) << scores.output;
    EXPECT_EQ(scores.output.find("ファイル"), std::string::npos) << "no opening line: " << scores.output;
    EXPECT_TRUE(unchanged(shared, stateOf(SHARED)));
    for (const std::string& other : {VICTIM, PRIVATE_REPLAY, OTHER + "/new.dat"}) {
        const FileState before = stateOf(other);
        const PlainRun refused = runPlain(asPlayer({"--scores", "--ranking", other}));
        EXPECT_TRUE(exitedWith(refused.status, other == OTHER + "/new.dat" ? 0 : 1)) << other << " " << refused.output;
        EXPECT_EQ(refused.output.find("the group's own bytes"), std::string::npos) << other;
        EXPECT_TRUE(unchanged(before, stateOf(other))) << other;
    }
    EXPECT_EQ(namesIn(OTHER), (std::set<std::string>{"victim.dat", "private.rep"})) << "nothing made there";
    EXPECT_EQ(namesIn(HOME), std::set<std::string>{}) << "nothing made where the player looks";
}

// Everything the group may write besides the table, and a file only it may read, named by the
// player in every option that opens a file: each run is refused before its greeting, and nothing
// of the install changes.
TEST_F(SetgidTest, NoOtherFileOfTheGroupCanBeOpenedMadeOrTruncated) {
    std::filesystem::create_symlink(VICTIM, HOME + "/link.dat");
    // The layout is worth testing only if the group right could do all of this.
    const int groupCould = asThePlayer(GAME_GROUP, [] {
        const int victim = ::open(VICTIM.c_str(), O_WRONLY);
        const int made = ::open((OTHER + "/probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0664);
        const int replay = ::open(PRIVATE_REPLAY.c_str(), O_RDONLY);
        const bool all = victim >= 0 && made >= 0 && replay >= 0;
        ::unlink((OTHER + "/probe").c_str());
        return all ? 0 : 1;
    });
    ASSERT_EQ(groupCould, 0) << "the group right can write and make files in " << OTHER;

    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    const Case cases[] = {
        {{"--ranking", VICTIM}, 1},
        {{"--ranking", OTHER + "/new.dat"}, 1},
        {{"--ranking", HOME + "/link.dat"}, 1},
        {{"--ranking", SHARED}, 1},
        {{"--record", VICTIM}, 2},
        {{"--record", OTHER + "/new.rep"}, 2},
        {{"--record", HOME + "/link.dat"}, 2},
        {{"--snapshot", VICTIM}, 2},
        {{"--snapshot", OTHER + "/new.png"}, 2},
        {{"--animation", VICTIM}, 2},
        {{"--animation", OTHER + "/new.png"}, 2},
        {{"--replay", PRIVATE_REPLAY}, 2},
    };
    const FileState victim = stateOf(VICTIM);
    const FileState shared = stateOf(SHARED);
    const FileState replay = stateOf(PRIVATE_REPLAY);
    const std::set<std::string> others = namesIn(OTHER);
    for (const Case& c : cases) {
        RunOptions options = asPlayer(c.arguments);
        options.arguments.push_back("--display=none");
        const PlainRun run = runPlain(options);
        const std::string what = c.arguments[0] + " " + c.arguments[1];
        EXPECT_TRUE(exitedWith(run.status, c.status)) << what << ": " << run.status << " " << run.output;
        EXPECT_EQ(run.output.find(GREETING), std::string::npos) << "refused before the run: " << what;
    }
    EXPECT_TRUE(unchanged(victim, stateOf(VICTIM)));
    EXPECT_TRUE(unchanged(shared, stateOf(SHARED)));
    EXPECT_TRUE(unchanged(replay, stateOf(PRIVATE_REPLAY)));
    EXPECT_EQ(namesIn(OTHER), others) << "nothing made there";
    EXPECT_EQ(namesIn(ROOT + "/var"), std::set<std::string>{"quelp.dat"});
    EXPECT_EQ(namesIn(HOME), std::set<std::string>{"link.dat"});
}

// The collapse at once, then its ending: a result that does not rank, so an empty table is made
// whole (120 zero bytes) and nothing else.
const std::string COLLAPSE_KEYS = "qz" + std::string(96, 'd') + "ttt" + "k";

// A player's file-size limit of a few bytes up to one short of the table, set in bytes before
// the start (hard, or soft only) or on the running game, never tears the shared table: the
// writer, whose limits the player cannot touch, writes the whole table or, under a hard limit
// too small for it, nothing, and the player is told it was not kept. An empty table shows a torn
// write as a file of the limit's length.
TEST_F(SetgidTest, NoFileSizeLimitOfThePlayersTearsTheSharedTable) {
    enum class Way { HardBeforeStart, SoftBeforeStart, OnTheRunningGame };
    const std::pair<Way, const char*> ways[] = {
        {Way::HardBeforeStart, "hard and soft before the start"},
        {Way::SoftBeforeStart, "soft before the start"},
        {Way::OnTheRunningGame, "prlimit on the running game"},
    };
    for (const rlim_t limit : {1, 23, 24, 60, 119}) {
        for (const auto& [way, what] : ways) {
            const std::string said = what + std::string(", ") + std::to_string(limit) + " bytes";
            const std::string empty;
            ASSERT_TRUE(make(SHARED, 0660, 0, GAME_GROUP, &empty));
            const FileState before = stateOf(SHARED);
            RunOptions options = asPlayer({"--display=none"});
            if (way != Way::OnTheRunningGame) {
                const std::string hard = way == Way::HardBeforeStart ? std::to_string(limit) : "unlimited";
                options.program = "/usr/bin/prlimit";
                options.arguments = {"--fsize=" + std::to_string(limit) + ":" + hard, GAME, "--display=none"};
            }
            PtyProcess game(options);
            ASSERT_TRUE(game.waitFor(GREETING)) << said << game.output();
            if (way == Way::OnTheRunningGame) {
                const pid_t writer = writerOf(game.pid());
                ASSERT_GT(writer, 0) << said;
                EXPECT_EQ(playerSetsFileSizeLimit(game.pid(), limit), 0) << said;
                EXPECT_EQ(playerSetsFileSizeLimit(writer, limit), 1) << "refused on the writer: " << said;
            }
            game.send(COLLAPSE_KEYS);
            ASSERT_TRUE(game.waitFor("   5|", std::chrono::seconds(60))) << said << game.output();
            game.send("k");
            const auto status = game.wait();
            ASSERT_TRUE(status.has_value()) << said << game.output();
            EXPECT_TRUE(sameMode(game.mode(), game.initialMode())) << "the terminal as it was: " << said;
            const bool notKept = way == Way::HardBeforeStart;
            EXPECT_TRUE(exitedWith(*status, notKept ? 1 : 0)) << said << " " << *status << game.output();
            const bool saidNotKept = game.output().find("ランキングを保存できないぞ．") != std::string::npos;
            EXPECT_EQ(saidNotKept, notKept) << said << game.output();
            if (notKept) {
                EXPECT_TRUE(unchanged(before, stateOf(SHARED))) << "untouched: " << said;
            } else {
                EXPECT_EQ(fileBytes(SHARED), std::string(120, '\0')) << "the whole table: " << said;
            }
        }
    }
}

// A ranked result saved with the file-size limit cut to 44 bytes on the running game, inside the
// second place's pay: the results already in the table all stay, and the new one takes its place.
TEST_F(SetgidTest, AResultSavedUnderACutLimitKeepsEveryOtherPlayersResult) {
    std::string table;
    for (const char* name : {"first", "second", "third"}) {
        std::string record = name;
        record.resize(20, '\0');
        table += record + std::string("\x64\0\0\0", 4);  // 100 yen each
    }
    table.resize(120, '\0');
    ASSERT_TRUE(make(SHARED, 0660, 0, GAME_GROUP, &table));
    RunOptions options = asPlayer({"--display=none"});
    options.stdinText = "cut44\n";
    PtyProcess game(options);
    ASSERT_TRUE(game.waitFor(GREETING)) << game.output();
    ASSERT_EQ(playerSetsFileSizeLimit(game.pid(), 44), 0);
    game.send("xy" + rankedShiftKeys() + "k");
    ASSERT_TRUE(game.waitFor("   5|", std::chrono::seconds(120))) << game.output();
    game.send("k");
    const auto status = game.wait();
    ASSERT_TRUE(status.has_value()) << game.output();
    EXPECT_TRUE(exitedWith(*status, 0)) << *status << game.output();
    const std::string after = fileBytes(SHARED);
    ASSERT_EQ(after.size(), 120u);
    EXPECT_EQ(after.substr(0, 6), std::string("cut44\0", 6)) << "the new result first";
    EXPECT_EQ(after.substr(24, 96), table.substr(0, 96)) << "every other result kept whole, one place down";
}

// The table is the group's alone: no other user can open it, so none can hold a lock on it to
// make every save wait; a ranked run beside such a player saves at once, well inside one wait
// for another run's lock.
TEST_F(SetgidTest, NoOtherUserCanOpenTheSharedTableToStallASave) {
    const int refused = asThePlayer(NOGROUP, [] {
        for (const int access : {O_RDONLY, O_WRONLY, O_RDWR}) {
            const int fd = ::open(SHARED.c_str(), access);
            if (fd >= 0) return 1;
            if (errno != EACCES) return 2;
        }
        return 0;
    });
    EXPECT_EQ(refused, 0) << "1: opened; 2: refused for another reason";

    PtyProcess game(asPlayer({"--display=none"}));
    ASSERT_TRUE(game.waitFor(GREETING)) << game.output();
    game.send(COLLAPSE_KEYS);
    ASSERT_TRUE(game.waitFor("を読み書き用に開きます", std::chrono::seconds(60))) << game.output();
    const auto opened = std::chrono::steady_clock::now();
    ASSERT_TRUE(game.waitFor("   5|", std::chrono::seconds(30))) << game.output();
    const auto saved = std::chrono::steady_clock::now() - opened;
    EXPECT_LT(saved, std::chrono::seconds(5)) << "a save waited as long as a lock's whole wait";
    game.send("k");
    const auto status = game.wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(exitedWith(*status, 0)) << *status << game.output();
    EXPECT_EQ(fileBytes(SHARED), std::string(120, '\0'));
}

// The seed a replay file holds: the four bytes after the magic, the format and the game version.
std::optional<std::uint32_t> seedOf(const std::string& replay) {
    const std::size_t versionAt = 9;
    if (replay.size() < versionAt + 1 || replay.compare(0, 8, "TSUBAREP") != 0) return std::nullopt;
    const std::size_t seedAt = versionAt + 1 + static_cast<unsigned char>(replay[versionAt]);
    if (replay.size() < seedAt + 4) return std::nullopt;
    std::uint32_t seed = 0;
    for (std::size_t i = 0; i < 4; ++i) seed |= static_cast<std::uint32_t>(static_cast<unsigned char>(replay[seedAt + i])) << (8 * i);
    return seed;
}

// Two shifts started together, within one second, are two different shifts: a seed known in
// advance would let a player search a shift out ahead and play it into the shared table.
TEST_F(SetgidTest, TwoRunsStartedInTheSameSecondGetDifferentSeeds) {
    std::vector<std::unique_ptr<PtyProcess>> games;
    for (const char* name : {"one.rep", "two.rep"}) {
        games.push_back(std::make_unique<PtyProcess>(asPlayer({"--display=none", "--record", HOME + "/" + name})));
    }
    for (auto& game : games) ASSERT_TRUE(game->waitFor(GREETING)) << game->output();
    for (auto& game : games) {
        game->signal(SIGTERM);
        EXPECT_TRUE(game->wait().has_value());
    }
    const std::optional<std::uint32_t> one = seedOf(fileBytes(HOME + "/one.rep"));
    const std::optional<std::uint32_t> two = seedOf(fileBytes(HOME + "/two.rep"));
    ASSERT_TRUE(one && two) << "both replays hold their seed";
    EXPECT_NE(*one, *two);
}

}  // namespace
}  // namespace tsubahaki::e2e
