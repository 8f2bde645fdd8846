/*
 * Runs the game with options it must refuse or cannot serve, and compares its exit status and
 * exact words with what is expected. runApart sends the two output streams to separate files, so
 * that a test can tell a reason on standard error from text on standard output. The test of the
 * small terminal uses a pseudo-terminal instead, where both streams arrive as one text. The tests
 * expect status 2 for a refusal and 0 for a help or version that was written.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pty_process.h"

namespace tsubahaki::e2e {
namespace {

const std::string TRY_HELP = "Try 'tsubahaki --help' for more information.\n";

// WEXITSTATUS means something only after a normal exit, so a run killed by a signal matches no
// code at all.
bool exitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

// A run without a terminal in a scratch directory, its two output streams kept apart.
struct SeparateRun {
    // The raw status from waitpid, not the exit code: on Linux an exit with 2 is kept as 512,
    // which is also the number a failure message prints.
    int status = 0;
    std::string out;
    std::string err;
};

// Standard output goes to stdoutFile when given (a device such as /dev/full), and is then not read.
SeparateRun runApart(const std::vector<std::string>& arguments, const std::string& stdoutFile = "") {
    const std::string directory = makeScratchDirectory();
    RunOptions options;
    options.arguments = arguments;
    // This is the whole environment the program gets, since execve passes on nothing else of the
    // test's own.
    options.environment = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
    options.workingDirectory = directory;
    options.stdoutFile = stdoutFile.empty() ? directory + "/out" : stdoutFile;
    options.stderrFile = directory + "/err";
    SeparateRun run;
    run.status = runPlain(options).status;
    // Reading /dev/full yields zero bytes without end, so fileBytes would never return from it.
    if (stdoutFile.empty()) run.out = fileBytes(options.stdoutFile);
    run.err = fileBytes(options.stderrFile);
    // With an error code the removal does not throw, and a directory that cannot be removed does
    // not spoil the run's result.
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
    return run;
}

std::string joined(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) text += argument + " ";
    return text;
}

TEST(OptionsE2eTest, AWrongOptionIsItsReasonAndAPointerToTheHelpOnStandardError) {
    struct Case {
        std::vector<std::string> arguments;
        std::string reason;
    };
    // The name is judged without its "=value", and "--re" is refused because it begins both
    // --record and --replay.
    const Case cases[] = {
        {{"--dispaly=cells"}, "unknown option: --dispaly (did you mean --display?)"},
        {{"--re", "x"}, "--re is ambiguous: --record, --replay"},
        {{"--nope"}, "unknown option: --nope"},
        {{"--display=window"}, "unknown display: window"},
        {{"--snapshot"}, "--snapshot needs a value"},
        {{"play"}, "unexpected argument: play"},
        {{"--scores", "--display=none"}, "--display cannot be used with --scores"},
    };
    for (const Case& c : cases) {
        const SeparateRun run = runApart(c.arguments);
        EXPECT_TRUE(exitedWith(run.status, 2)) << joined(c.arguments) << run.status;
        EXPECT_EQ(run.out, "") << joined(c.arguments);
        // Equality rather than a search: a second complaint or a stray line fails the case too.
        EXPECT_EQ(run.err, "tsubahaki: " + c.reason + "\n" + TRY_HELP) << joined(c.arguments);
    }
}

// In the smallest terminal the game plays in, the reason is still on the screen: nothing follows it
// but the pointer to the help.
TEST(OptionsE2eTest, ATypoInAnEightyByTwentyFourTerminalLeavesItsReasonOnTheScreen) {
    RunOptions options;
    options.arguments = {"--dispaly=cells"};
    options.columns = 80;
    options.rows = 24;
    PtyProcess game(options);
    const std::optional<int> status = game.wait();
    ASSERT_TRUE(status.has_value()) << game.output();
    EXPECT_TRUE(exitedWith(*status, 2)) << *status;
    // The terminal turns each "\n" the program writes into "\r\n", hence the line ends here.
    EXPECT_EQ(game.output(),
              "tsubahaki: unknown option: --dispaly (did you mean --display?)\r\n"
              "Try 'tsubahaki --help' for more information.\r\n");
}

TEST(OptionsE2eTest, TheHelpAndTheVersionThatCannotBeWrittenFailWithOneLine) {
    struct Case {
        std::string option;
        std::string what;
    };
    for (const Case& c : {Case{"--help", "help"}, Case{"-h", "help"}, Case{"--version", "version"}}) {
        // /dev/full can be opened, but each write to it fails as on a full disk.
        const SeparateRun run = runApart({c.option}, "/dev/full");
        EXPECT_TRUE(exitedWith(run.status, 2)) << c.option << " " << run.status;
        EXPECT_EQ(run.err, "tsubahaki: cannot write the " + c.what + " to standard output\n") << c.option;
        const SeparateRun written = runApart({c.option});
        EXPECT_TRUE(exitedWith(written.status, 0)) << c.option;
        EXPECT_EQ(written.err, "") << c.option;
        EXPECT_FALSE(written.out.empty()) << c.option;
    }
}

}  // namespace
}  // namespace tsubahaki::e2e
