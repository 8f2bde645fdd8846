// A game started with few descriptors to spare (`ulimit -n`) cannot open its terminal, and says so.
// It plays the plain release copy: the sanitizers' runtime checks memory through a pipe of its own,
// which a process with no descriptor left cannot make, and would report that as the game's fault.
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "pty_process.h"

namespace tsubahaki::e2e {
namespace {

const std::string GREETING = "なにかキーを押してね";
const std::string HALF_BLOCK = "\xe2\x96\x80";
const std::string OUT_OF_RANK = "しかしランク外だ";

struct Case {
    rlim_t limit;
    std::string device;  // the terminal that could not be opened; empty: standard output's own
    std::string notice;  // the line before its device and reason
    std::string suffix;  // the line after its device, before the reason
};

// With four descriptors the ranking file takes the last one and /dev/tty cannot be opened, so there
// are no keys either: every wait ends at once and the shift plays itself out. With five the keys'
// terminal opens, and the picture's own way to the terminal is what fails.
TEST(DescriptorLimitE2eTest, AGameWithoutDescriptorsForItsTerminalSaysWhyOnceBeforeTheGreetingAndPlaysOn) {
    if (::geteuid() != 0) GTEST_SKIP() << "the plain copy is built only where the tests run as root";
    if (!std::filesystem::exists(gameBinary())) GTEST_SKIP() << "the plain copy is not built";
    const std::vector<Case> cases = {
        {4, "/dev/tty", "tsubahaki: no picture and no keys: cannot open the terminal ", ""},
        {5, "", "tsubahaki: no picture: cannot open the terminal ", " for writing"},
    };
    for (const Case& c : cases) {
        RunOptions options;
        options.descriptorLimit = c.limit;
        options.arguments = {"--ranking", "quelp.dat"};  // in the run's own directory, not the copy's built-in one
        PtyProcess game(options);
        ASSERT_TRUE(game.waitFor(GREETING)) << c.limit << ": " << game.output();
        game.send("qz" + std::string(96, 'd') + "ttt" + "k");  // the greeting, the title, a collapse, the ending
        ASSERT_TRUE(game.waitFor(OUT_OF_RANK, std::chrono::seconds(60))) << c.limit << ": " << game.output();
        game.send("k");  // the last wait
        const auto status = game.wait();
        ASSERT_TRUE(status.has_value()) << c.limit;
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << c.limit << ": " << *status;
        const std::string device = c.device.empty() ? game.terminalName() : c.device;
        const std::string notice = c.notice + device + c.suffix + " (" + std::strerror(EMFILE) + ")\r\n";
        const std::string& output = game.output();
        EXPECT_EQ(occurrences(output, notice), 1u) << c.limit << ": " << output;
        EXPECT_EQ(occurrences(output, "tsubahaki:"), 1u) << c.limit << ": " << output;
        EXPECT_LT(output.find(notice), output.find(GREETING)) << c.limit;
        EXPECT_EQ(output.find(HALF_BLOCK), std::string::npos) << c.limit;
    }
}

}  // namespace
}  // namespace tsubahaki::e2e
