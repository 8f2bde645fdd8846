#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "pty_process.h"
#include "support/not_regular_files.h"

namespace tsubahaki::e2e {
namespace {

const std::string GREETING = "なにかキーを押してね";

// One key a tick: right to x 485, where a spit starts inside the cars' band, then a spit in
// every remaining tick of the shift, so cars are repainted and the manager is never hit.
std::string rankedShiftKeys() { return std::string(57, 'd') + std::string(1500 - 57, 't'); }

const std::string PROMPT = "■名前(半角15字以内)：";
const std::string TSUBAHAKI_IN_CP932("\x82\xc2\x82\xce\x93\x66\x82\xab\0", 9);

// The game edits the name itself: no echo and no line input from the terminal, signal keys on.
bool typingMode(const termios& t) { return (t.c_lflag & (ECHO | ICANON)) == 0 && (t.c_lflag & ISIG) != 0; }

// Plays a shift that ranks first, with every key typed ahead: the ending's key is queued behind
// the shift's.
void playRankedShift(PtyProcess& game) {
    ASSERT_TRUE(game.waitFor(GREETING));
    game.send("x");
    game.send("y");
    game.send(rankedShiftKeys());
    game.send("k");
}

bool exitedWith(const std::optional<int>& status, int code) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

// Plays a shift that ranks first and goes on to the name prompt.
void reachNamePrompt(PtyProcess& game) {
    ASSERT_TRUE(game.waitFor(GREETING));
    game.send("x");
    game.send("y");
    game.send(rankedShiftKeys());
    ASSERT_TRUE(game.waitFor("ゲーセン行こ", std::chrono::seconds(120))) << "the normal ending";
    game.send("k");
    ASSERT_TRUE(game.waitFor(PROMPT)) << game.output();
}

TEST(RankingE2eTest, ARankedRunAsksForANameTypedInJapaneseAndKeepsItInCodePage932) {
    PtyProcess game({});
    reachNamePrompt(game);
    EXPECT_NE(game.output().find("あなたは「1位」にランクインしました。"), std::string::npos);
    EXPECT_TRUE(game.waitForMode(typingMode)) << "the name is typed in the game's typing mode";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the game now waits in its read
    game.signal(SIGWINCH);  // a resize while the player types must not end the name entry
    game.send("つば吐き\r");
    ASSERT_TRUE(game.waitFor("|          つば吐き|")) << game.output();
    game.send("k");
    const auto status = game.wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.output();
    EXPECT_TRUE(sameMode(game.mode(), game.initialMode()));
    const std::string bytes = fileBytes(game.directory() + "/quelp.dat");
    ASSERT_EQ(bytes.size(), 120u);
    EXPECT_EQ(bytes.substr(0, 9), TSUBAHAKI_IN_CP932) << "つば吐き in code page 932";
}

// What a terminal sends by itself while the name is typed (a late answer, a mouse click, a report,
// some of them in pieces over a slow link) is no part of the name: only the letters typed are.
TEST(RankingE2eTest, AnswersAndMouseReportsAtTheNamePromptAreNoPartOfTheName) {
    PtyProcess game({});
    reachNamePrompt(game);
    ASSERT_TRUE(game.waitForMode(typingMode));
    const std::vector<std::string> pieces = {
        "\x1b_Gi=31;OK\x1b\\",                 // the kitty answer (APC)
        "b",
        "\x1b[M !!",                             // an X10 mouse click
        "\x1bP>|XTerm(379)" + std::string(200, 'x'), "\x1b\\",  // a long version answer (DCS), in two
        "o",
        "\x1b]11;rgb:0000/0000/0000\x07",        // a colour answer (OSC) ended by BEL
        "\x1b[<0;12;5M\x1b[<0;12;5m",           // an SGR mouse press and release
        "\x1b[", "?62;4c",                       // the device attributes, cut after their start
        "b",
        "\x1b[12;40R",                           // a cursor report
        "\r",
    };
    for (const std::string& piece : pieces) {
        game.send(piece);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    ASSERT_TRUE(game.waitFor("|               bob|")) << game.output();
    game.send("k");
    const auto status = game.wait();
    EXPECT_TRUE(exitedWith(status, 0)) << game.output();
    EXPECT_TRUE(sameMode(game.mode(), game.initialMode()));
    const std::string bytes = fileBytes(game.directory() + "/quelp.dat");
    ASSERT_EQ(bytes.size(), 120u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("bob\0", 4)) << "the name as typed, nothing else";
}

TEST(RankingE2eTest, ASuspendWhileTheNameIsTypedShowsThePromptAndTheTypedPartAgain) {
    RunOptions options;
    options.answers = synchronizingTerminalAnswers();  // so that a frame is seen by its bracket
    PtyProcess game(options);
    reachNamePrompt(game);
    ASSERT_TRUE(game.waitForMode(typingMode));
    game.send("つば");
    ASSERT_TRUE(game.waitFor(PROMPT + "つば")) << "echoed by the game";
    const std::size_t beforeSuspend = game.output().size();
    game.signalGroup(SIGTSTP);
    // A continue sent while the stop is still pending would cancel it: `fg` comes after the stop.
    ASSERT_TRUE(game.waitForAfter(beforeSuspend, "\x1b[?25h")) << "the terminal given back for the suspend";
    game.signalGroup(SIGCONT);
    ASSERT_TRUE(game.waitForAfter(beforeSuspend, PROMPT + "つば")) << game.output().substr(beforeSuspend);
    ASSERT_TRUE(game.waitForMode(typingMode)) << "the typing mode back after the resume";
    const std::string shown = game.output();
    const std::size_t hidden = shown.rfind("\x1b[?25l");
    ASSERT_NE(hidden, std::string::npos) << "the picture hid the cursor";
    EXPECT_GT(shown.rfind("\x1b[?25h"), hidden) << "the cursor shows while the player types";

    game.send("吐き\r");
    const std::string tableLine = "|          つば吐き|";
    ASSERT_TRUE(game.waitFor(tableLine)) << game.output().substr(beforeSuspend);
    game.send("k");
    const auto status = game.wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.output();
    EXPECT_TRUE(sameMode(game.mode(), game.initialMode()));
    const std::string afterTable = game.output().substr(game.output().find(tableLine));
    ASSERT_NE(game.output().find("\x1b[?2026h"), std::string::npos) << "frames were bracketed";
    EXPECT_EQ(afterTable.find("\x1b[?2026h"), std::string::npos) << "no picture drawn below the table";
    const std::string bytes = fileBytes(game.directory() + "/quelp.dat");
    ASSERT_EQ(bytes.size(), 120u);
    EXPECT_EQ(bytes.substr(0, 9), TSUBAHAKI_IN_CP932) << "the whole name, typed before and after the suspend";
}

TEST(RankingE2eTest, ANamePipedOnStandardInputWhileKeysComeFromTheTerminal) {
    RunOptions options;
    options.arguments = {"--display=none"};
    options.stdinText = "abcdefghijklmnopq ab\n";  // 17 bytes refused, then the next word at once
    PtyProcess game(options);
    ASSERT_TRUE(game.waitFor(GREETING));
    game.send("x");
    game.send("y");
    game.send(rankedShiftKeys());
    game.send("k");  // the ending, queued behind the shift's keys
    ASSERT_TRUE(game.waitFor("半角15字以内で入力して下さい。", std::chrono::seconds(120))) << game.output();
    ASSERT_TRUE(game.waitFor("|                ab|")) << game.output();
    game.send("k");
    const auto status = game.wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.output();
    const std::string bytes = fileBytes(game.directory() + "/quelp.dat");
    ASSERT_EQ(bytes.size(), 120u);
    EXPECT_EQ(bytes.substr(0, 3), std::string("ab\0", 3));
}

const std::string CANNOT_OPEN_LINE = "ファイルを開けないぞ．\n";

// A ranking file that cannot be opened is said before anything else, the game's own lines in
// their order, and the run ends there: no greeting, no shift to play first.
TEST(RankingE2eTest, ARankingFileThatCannotBeOpenedEndsTheGameAtOnceWithStatusOne) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string openingLine;
    };
    const Case cases[] = {
        {"a directory named quelp.dat", {"--display=none"}, "ファイル quelp.dat を読み書き用に開きます．\n\n"},
        {"--ranking naming that directory", {"--display=none", "--ranking", "./quelp.dat"},
         "ファイル ./quelp.dat を読み書き用に開きます．\n\n"},
        {"--ranking in a directory that is not there, its name clearing the screen",
         {"--display=none", "--ranking=none/\x1b[2J\x1b]0;x\x07.dat"},
         "ファイル none/?[2J?]0;x?.dat を読み書き用に開きます．\n\n"},
        {"a shared table of another machine", {"--ranking", "/nonexistent/つば/quelp.dat"},
         "ファイル /nonexistent/つば/quelp.dat を読み書き用に開きます．\n\n"},
    };
    for (const Case& c : cases) {
        const PlainRun run = runWithoutTerminal(c.arguments, "", "quelp.dat");
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1)
            << c.what << ": " << run.status << run.output;
        EXPECT_EQ(run.output, c.openingLine + CANNOT_OPEN_LINE) << c.what;
    }
}

const std::string NOT_KEPT = "ランキングを保存できないぞ．";
const std::string CANNOT_OPEN = "ファイルを開けないぞ．";

// Waits until one of the texts shows, then presses the last key, which a game that goes on as
// if all were well waits for after the table; a game that has ended by then never reads it.
bool pressTheLastKeyAfterAnyOf(PtyProcess& game, const std::vector<std::string>& texts) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const std::string& text : texts) {
            if (!game.waitFor(text, std::chrono::milliseconds(20))) continue;
            game.send("k");
            return true;
        }
    }
    return false;
}

const std::string LAST_ROW = "   5|";

// A file system of 16 KB mounted for one test and filled to its last byte, taken down afterwards.
class FullFileSystem {
public:
    FullFileSystem() : directory_(makeScratchDirectory()) {
        if (::geteuid() != 0) {
            whyNot_ = "mounting a small tmpfs needs root";
            return;
        }
        if (::mount("tmpfs", directory_.c_str(), "tmpfs", 0, "size=16k") != 0) {
            whyNot_ = std::string("a small tmpfs could not be mounted: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
        fill();
    }
    ~FullFileSystem() {
        if (mounted_) ::umount2(directory_.c_str(), MNT_DETACH);
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& whyNot() const { return whyNot_; }
    const std::string& directory() const { return directory_; }

private:
    void fill() const {
        const int fd = ::open((directory_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const std::string block(4096, 'f');
        while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
        }
        if (fd >= 0) ::close(fd);
    }

    std::string directory_;
    std::string whyNot_;
    bool mounted_ = false;
};

TEST(RankingE2eTest, ATableAFullFileSystemCannotKeepIsShownThenToldAndTheGameEndsWithStatusOne) {
    FullFileSystem full;
    if (!full.mounted()) GTEST_SKIP() << full.whyNot();
    RunOptions options;
    options.arguments = {"--display=none"};
    options.workingDirectory = full.directory();
    options.stdinText = "abc\n";
    PtyProcess game(options);
    playRankedShift(game);
    ASSERT_TRUE(pressTheLastKeyAfterAnyOf(game, {LAST_ROW})) << game.output();
    const auto status = game.wait();
    ASSERT_TRUE(status.has_value()) << game.output();
    EXPECT_TRUE(exitedWith(status, 1)) << *status << game.output();
    const std::string& shown = game.output();
    const std::size_t row = shown.find("   1|               abc|");
    ASSERT_NE(row, std::string::npos) << "the table, with the result as typed: " << shown;
    EXPECT_NE(shown.find(NOT_KEPT, row), std::string::npos) << "the message after the table: " << shown;
    EXPECT_EQ(occurrences(shown, NOT_KEPT), 1u) << shown;
    EXPECT_TRUE(sameMode(game.mode(), game.initialMode()));
    EXPECT_EQ(fileBytes(full.directory() + "/quelp.dat"), "") << "nothing of the table got in";
}

// Said in the terminal before the greeting, the terminal left as it was found.
TEST(RankingE2eTest, AFifoOrALinkToDevFullInPlaceOfTheRankingFileIsRefusedBeforeTheGreeting) {
    for (const tsubahaki::testing::NotRegularFile& c : tsubahaki::testing::notRegularFiles()) {
        const std::string directory = makeScratchDirectory();
        c.make(directory + "/quelp.dat");
        RunOptions options;
        options.workingDirectory = directory;
        options.stdinText = "abc\n";
        {
            PtyProcess game(options);
            const auto status = game.wait();
            ASSERT_TRUE(status.has_value()) << "the game hangs at " << c.what << ": " << game.output();
            EXPECT_TRUE(exitedWith(status, 1)) << c.what << " " << *status << game.output();
            const std::size_t opening = game.output().find("ファイル quelp.dat を読み書き用に開きます．");
            EXPECT_NE(opening, std::string::npos) << c.what << game.output();
            EXPECT_NE(game.output().find(CANNOT_OPEN, opening), std::string::npos) << c.what << game.output();
            EXPECT_EQ(game.output().find(GREETING), std::string::npos) << "nothing of the run: " << c.what;
            EXPECT_TRUE(sameMode(game.mode(), game.initialMode())) << c.what;
        }
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
}

// What the kernel counts of a running process: its peak memory (VmHWM) and the bytes it read.
struct ProcessUse {
    long peakKb = 0;
    long long readBytes = 0;
};

std::optional<ProcessUse> processUse(pid_t pid) {
    ProcessUse use;
    bool peak = false;
    bool read = false;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    while (!peak && status >> key) peak = key == "VmHWM:" && static_cast<bool>(status >> use.peakKb);
    while (!read && io >> key) read = key == "rchar:" && static_cast<bool>(io >> use.readBytes);
    if (!peak || !read) return std::nullopt;
    return use;
}

// /dev/zero at the name prompt: NUL bytes are word bytes, so the first word never ends and the
// prompt waits for it as for any word, reading on in the memory it had, until the player ends
// the game with Ctrl+C as at any name prompt.
TEST(RankingE2eTest, AWordWithoutEndOnStandardInputIsReadInBoundedMemoryUntilCtrlC) {
    constexpr long long READ_ENOUGH = 32LL << 20;
    constexpr long GROWTH_BOUND_KB = 8 << 10;
    constexpr long PEAK_BOUND_KB = 64 << 10;
    RunOptions options;
    options.arguments = {"--display=none"};
    options.stdinFile = "/dev/zero";
    PtyProcess game(options);
    playRankedShift(game);
    ASSERT_TRUE(game.waitFor(PROMPT, std::chrono::seconds(120))) << game.output();
    const std::optional<ProcessUse> atPrompt = processUse(game.pid());
    ASSERT_TRUE(atPrompt.has_value());

    std::optional<ProcessUse> now = atPrompt;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (now && now->readBytes - atPrompt->readBytes < READ_ENOUGH &&
           now->peakKb - atPrompt->peakKb < GROWTH_BOUND_KB && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        now = processUse(game.pid());
    }
    ASSERT_TRUE(now.has_value()) << "the game ended at the prompt: " << game.output();
    const long long read = now->readBytes - atPrompt->readBytes;
    EXPECT_LT(now->peakKb - atPrompt->peakKb, GROWTH_BOUND_KB)
        << "the peak grew from " << atPrompt->peakKb << " kB to " << now->peakKb << " kB over " << (read >> 10)
        << " kB read";
    EXPECT_LT(now->peakKb, PEAK_BOUND_KB);
    EXPECT_GE(read, READ_ENOUGH) << "the word is read on";
    EXPECT_EQ(occurrences(game.output(), PROMPT), 1u) << "no refusal: the word has not ended";

    game.send("\x03");
    const auto status = game.wait();
    ASSERT_TRUE(status.has_value()) << game.output();
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGINT) << *status;
    EXPECT_TRUE(sameMode(game.mode(), game.initialMode()));
    EXPECT_EQ(game.output().find("順位"), std::string::npos) << "the result is not kept, as at any name prompt";
}

}  // namespace
}  // namespace tsubahaki::e2e
