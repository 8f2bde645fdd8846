#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "pty_process.h"
#include "support/not_regular_files.h"

namespace tsubahaki::e2e {
namespace {

const std::string RULE = "==============================\n";
const std::string CANNOT_OPEN = "ファイルを開けないぞ．\n";

bool exitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

// One stored record: the name's code-page-932 bytes, NUL-padded to 20, then the pay, little-endian.
std::string record(const std::string& name, std::int32_t pay) {
    std::string bytes = name;
    bytes.resize(20, '\0');
    const auto value = static_cast<std::uint32_t>(pay);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((value >> shift) & 0xff));
    return bytes;
}

// Results as players left them: a Japanese name (つば吐き), one whose control bytes would drive the
// terminal, a negative pay, an empty place, and bytes past the table that are not its own.
const std::string RESULTS = record("\x82\xc2\x82\xce\x93\x66\x82\xab", 12000) + record("abc", 900) +
                            record("\x1b[2J", 500) + record("x", -5) + record("", 0) + "not the table's";

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The nine lines of the table within a run's output: from its first rule to the rule that ends it.
std::string tableIn(const std::string& output) {
    const std::size_t start = output.find(RULE);
    if (start == std::string::npos) return {};
    const std::size_t last = output.find(RULE, start + RULE.size());
    return last == std::string::npos ? std::string() : output.substr(start, last + RULE.size() - start);
}

// The game without a terminal in directory: every key wait ends at once, the shift pays nothing
// and ranks nothing, and the table is printed as the ranking ends.
PlainRun runIn(const std::string& directory, const std::vector<std::string>& arguments) {
    RunOptions options;
    options.arguments = arguments;
    options.environment = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
    options.workingDirectory = directory;
    return runPlain(options);
}

std::vector<std::string> entriesOf(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
    return names;
}

// A scratch directory for one test, removed with all it holds.
struct Scratch {
    Scratch() = default;
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string path = makeScratchDirectory();
};

TEST(ScoresE2eTest, TheTableIsTheOneARunPrintsAfterItsShiftAndTheFileIsLeftAlone) {
    Scratch played;
    writeFile(played.file("quelp.dat"), RESULTS);
    const PlainRun run = runIn(played.path, {});
    ASSERT_TRUE(exitedWith(run.status, 0)) << run.status << run.output;
    const std::string printed = tableIn(run.output);
    ASSERT_NE(printed.find("つば吐き|"), std::string::npos) << run.output;
    ASSERT_EQ(fileBytes(played.file("quelp.dat")), RESULTS) << "a result that does not rank changes nothing";

    const PlainRun scores = runIn(played.path, {"--scores"});
    EXPECT_TRUE(exitedWith(scores.status, 0)) << scores.status << scores.output;
    EXPECT_EQ(scores.output, printed) << "the table alone, without the line that opens the ranking";
    EXPECT_EQ(fileBytes(played.file("quelp.dat")), RESULTS);

    Scratch elsewhere;
    const PlainRun named = runIn(elsewhere.path, {"--ranking", played.file("quelp.dat"), "--scores"});
    EXPECT_TRUE(exitedWith(named.status, 0)) << named.output;
    EXPECT_EQ(named.output, printed) << "the file --ranking names";
    EXPECT_TRUE(entriesOf(elsewhere.path).empty());
}

TEST(ScoresE2eTest, NoFileShowsTheEmptyTableARunStartsFromAndMakesNone) {
    Scratch played;
    const PlainRun run = runIn(played.path, {});
    ASSERT_TRUE(exitedWith(run.status, 0)) << run.output;
    const std::string empty = tableIn(run.output);
    ASSERT_NE(empty.find("   5|                  |     0\n"), std::string::npos) << run.output;
    const std::vector<std::vector<std::string>> looks = {
        {"--scores"}, {"--scores", "--ranking=mine.dat"}, {"--ranking", "no/such/t.dat", "--scores"}};
    for (const std::vector<std::string>& arguments : looks) {
        Scratch looked;
        const PlainRun scores = runIn(looked.path, arguments);
        EXPECT_TRUE(exitedWith(scores.status, 0)) << arguments.back() << scores.output;
        EXPECT_EQ(scores.output, empty) << arguments.back();
        EXPECT_TRUE(entriesOf(looked.path).empty()) << "no file made: " << arguments.back();
    }
}

// Said as a run says it, before its greeting: the line naming the file, then the message.
TEST(ScoresE2eTest, AFileThatCannotBeOpenedIsSaidAsARunSaysItWithStatusOne) {
    struct Case {
        std::string what;
        std::function<void(const std::string&)> make;
    };
    const auto directory = [](const std::string& path) { std::filesystem::create_directory(path); };
    std::vector<Case> cases = {{"a directory", directory}};
    for (const tsubahaki::testing::NotRegularFile& other : tsubahaki::testing::notRegularFiles()) {
        cases.push_back({other.what, other.make});
    }
    for (const Case& c : cases) {
        Scratch looked;
        c.make(looked.file("quelp.dat"));
        RunOptions options;
        options.arguments = {"--scores"};
        options.environment = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
        options.workingDirectory = looked.path;
        options.stdoutFile = looked.file("out");
        options.stderrFile = looked.file("err");
        const PlainRun scores = runPlain(options);
        EXPECT_TRUE(exitedWith(scores.status, 1)) << c.what << " " << scores.status;
        EXPECT_EQ(fileBytes(looked.file("out")), "ファイル quelp.dat を読み書き用に開きます．\n\n") << c.what;
        EXPECT_EQ(fileBytes(looked.file("err")), CANNOT_OPEN) << c.what;
    }
}

// A file the player may read but not write is refused as a run refuses it.
TEST(ScoresE2eTest, AFileThePlayerMayNotWriteIsRefusedAsARunRefusesIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to play as another user";
    Scratch looked;
    ASSERT_EQ(::chmod(looked.path.c_str(), 0755), 0);
    writeFile(looked.file("quelp.dat"), RESULTS);
    ASSERT_EQ(::chmod(looked.file("quelp.dat").c_str(), 0644), 0);
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--scores"}, {}}) {
        RunOptions options;
        options.arguments = arguments;
        options.environment = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
        options.workingDirectory = looked.path;
        options.player = Player{65534, 65534};
        const PlainRun run = runPlain(options);
        EXPECT_TRUE(exitedWith(run.status, 1)) << run.status << run.output;
        EXPECT_EQ(run.output, "ファイル quelp.dat を読み書き用に開きます．\n\n" + CANNOT_OPEN);
    }
    EXPECT_EQ(fileBytes(looked.file("quelp.dat")), RESULTS);
}

// A Shift_JIS locale of the test's own, made in directory; false when this machine cannot make
// one (no locale sources).
bool makeShiftJisLocale(const std::string& directory) {
    const std::string command = "localedef -c -i ja_JP -f SHIFT_JIS " + directory + "/ja_JP.SJIS >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // localedef warns that Shift_JIS is not ASCII through and through, and makes the locale anyway.
    return WIFEXITED(status) && WEXITSTATUS(status) <= 1 && std::filesystem::exists(directory + "/ja_JP.SJIS");
}

// On a Shift_JIS terminal the table is the game's own bytes, as a run prints it there.
TEST(ScoresE2eTest, OnAShiftJisLocaleTheTableIsInShiftJisAsARunPrintsIt) {
    Scratch locales;
    if (!makeShiftJisLocale(locales.path)) GTEST_SKIP() << "no Shift_JIS locale can be made here";
    Scratch played;
    writeFile(played.file("quelp.dat"), RESULTS);
    RunOptions options;
    options.environment = {"LOCPATH=" + locales.path, "LC_ALL=ja_JP.SJIS"};
    options.workingDirectory = played.path;
    const PlainRun run = runPlain(options);
    ASSERT_TRUE(exitedWith(run.status, 0)) << run.status;
    const std::string printed = tableIn(run.output);
    ASSERT_NE(printed.find("\x8f\x87\x88\xca|"), std::string::npos) << "順位 in Shift_JIS: " << printed;
    options.arguments = {"--scores"};
    const PlainRun scores = runPlain(options);
    EXPECT_TRUE(exitedWith(scores.status, 0)) << scores.status;
    EXPECT_EQ(scores.output, printed);
    const std::string storedName = "\x82\xc2\x82\xce\x93\x66\x82\xab";
    EXPECT_NE(scores.output.find("          " + storedName + "|"), std::string::npos) << "the name as stored";
}

TEST(ScoresE2eTest, ATableStandardOutputCannotTakeFailsWithStatusTwo) {
    Scratch looked;
    writeFile(looked.file("quelp.dat"), RESULTS);
    RunOptions options;
    options.arguments = {"--scores"};
    options.environment = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
    options.workingDirectory = looked.path;
    options.stdoutFile = "/dev/full";
    const PlainRun scores = runPlain(options);
    EXPECT_TRUE(exitedWith(scores.status, 2)) << scores.status;
    EXPECT_EQ(scores.output, "tsubahaki: cannot write the ranking table to standard output\n");
}

}  // namespace
}  // namespace tsubahaki::e2e
