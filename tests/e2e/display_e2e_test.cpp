#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "pty_process.h"

namespace tsubahaki::e2e {
namespace {

// A terminal emulator to read the screen as a player sees it: tmux on a private server.
class Tmux {
public:
    Tmux(int columns, int rows, const std::string& command)
        : socket_("tsubahaki-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++servers_)) {
        run("new-session -d -s game -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
            " -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 -e COLORTERM=truecolor '" + command + "; sleep 60'");
    }
    ~Tmux() { run("kill-server"); }

    std::string screen() { return run("capture-pane -p -t game"); }
    void press(const std::string& key) { run("send-keys -t game " + key); }
    void type(const std::string& line) { run("send-keys -t game -l '" + line + "'"); }
    void resize(int columns, int rows) {
        run("resize-window -t game -x " + std::to_string(columns) + " -y " + std::to_string(rows));
    }

    // Waits until the screen, with spaces taken out, holds text.
    bool waitForText(const std::string& text) {
        for (int i = 0; i < 800; ++i) {
            if (withoutSpaces(screen()).find(withoutSpaces(text)) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Waits until the screen, with spaces taken out, holds later after the last place it holds
    // earlier.
    bool waitForTextAfter(const std::string& earlier, const std::string& later) {
        for (int i = 0; i < 800; ++i) {
            const std::string now = withoutSpaces(screen());
            const std::size_t at = now.rfind(withoutSpaces(earlier));
            if (at != std::string::npos && now.find(withoutSpaces(later), at) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    bool waitForTextGone(const std::string& text) {
        for (int i = 0; i < 200; ++i) {
            if (withoutSpaces(screen()).find(withoutSpaces(text)) == std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    static std::string withoutSpaces(std::string text) {
        std::erase(text, ' ');
        return text;
    }

private:
    std::string run(const std::string& arguments) {
        const std::string command = "tmux -L " + socket_ + " " + arguments + " 2>/dev/null";
        std::string output;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            std::array<char, 4096> buffer{};
            std::size_t n;
            while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
            ::pclose(pipe);
        }
        return output;
    }

    static inline int servers_ = 0;  // each instance its own server: a dying one cannot take a new one along
    std::string socket_;
};

bool tmuxAvailable() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

const char* const MONOLOGUE[] = {
    "今日も つばを飛ばして車を変色させるバイトか…",
    "Tを押すと何故かつばが飛ぶんだよなー",
    "Wで上に行けるしSだと下に行けるしー",
    "Aで左に行けて、Dで右に行けるんだよなー",
    "はぁ…だからなんなんだよ…意味わかんねぇよ…",
    "まず世界観がわからねぇよ……しかし病弱な妹のためだ……",
};

class DisplayE2eTest : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(DisplayE2eTest, TheTitleIsDrawnWithEveryLineOfTheMonologueReadable) {
    if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    const auto [columns, rows] = GetParam();
    Tmux tmux(columns, rows, gameBinary());
    ASSERT_TRUE(tmux.waitForText("なにかキーを押してね")) << tmux.screen();
    tmux.press("x");
    for (const char* line : MONOLOGUE) EXPECT_TRUE(tmux.waitForText(line)) << line << "\n" << tmux.screen();
    const std::string screen = tmux.screen();
    EXPECT_NE(screen.find("\xe2\x96\x80"), std::string::npos) << "the picture is drawn in half blocks";
    tmux.press("y");
    EXPECT_TRUE(tmux.waitForTextGone(MONOLOGUE[0])) << "the shift paints over the title\n" << tmux.screen();
}

TEST(DisplayE2eTest, AResizeRedrawsThePictureAtTheNewSize) {
    if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    Tmux tmux(160, 50, gameBinary());
    ASSERT_TRUE(tmux.waitForText("なにかキーを押してね"));
    tmux.press("x");
    ASSERT_TRUE(tmux.waitForText(MONOLOGUE[5]));
    tmux.resize(80, 24);
    for (const char* line : MONOLOGUE) EXPECT_TRUE(tmux.waitForText(line)) << line << "\n" << tmux.screen();
}

TEST(DisplayE2eTest, KeysQueuedThroughACollapseLeaveTheManagersLinesAndTheTableOnTheScreen) {
    if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    const std::string directory = makeScratchDirectory();
    Tmux tmux(100, 40, "cd " + directory + " && " + gameBinary() + "; echo GAME-OVER");
    ASSERT_TRUE(tmux.waitForText("なにかキーを押してね"));
    tmux.press("x");
    ASSERT_TRUE(tmux.waitForText(MONOLOGUE[0]));
    // Walk to x 680 and spit on: the spits left over answer the ending's waits at once.
    tmux.type("y" + std::string(96, 'd') + std::string(40, 't'));
    ASSERT_TRUE(tmux.waitForText("GAME-OVER")) << tmux.screen();
    const std::string screen = tmux.screen();
    EXPECT_NE(Tmux::withoutSpaces(screen).find(Tmux::withoutSpaces("[工場長]ﾟ３ﾟ)立派な つば吐師の兄さんだったな…")),
              std::string::npos)
        << screen;
    EXPECT_NE(screen.find("=============================="), std::string::npos) << screen;
    EXPECT_EQ(screen.find("\xe2\x96\x80", screen.find("==============================")), std::string::npos)
        << "no picture drawn again below the table\n"
        << screen;
    std::filesystem::remove_all(directory);
}

TEST(DisplayE2eTest, CtrlZSuspendsWithTheTerminalRestoredAndFgGoesOn) {
    if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    const std::string directory = makeScratchDirectory();
    Tmux tmux(100, 40, "bash --norc --noprofile -i");
    // A prompt the typed line does not hold, to tell when the shell has its terminal back.
    tmux.type("PS1=\"READY-$((3 * 3))> \"");
    tmux.press("Enter");
    tmux.type("cd " + directory + " && stty -g > before && " + gameBinary());
    tmux.press("Enter");
    ASSERT_TRUE(tmux.waitForText("なにかキーを押してね"));
    tmux.press("x");
    ASSERT_TRUE(tmux.waitForText(MONOLOGUE[0]));
    tmux.press("y");
    ASSERT_TRUE(tmux.waitForTextGone(MONOLOGUE[0])) << "the shift is on";
    tmux.press("C-z");
    ASSERT_TRUE(tmux.waitForText("Stopped")) << tmux.screen();
    tmux.type("stty -g > during; fg");
    tmux.press("Enter");
    ASSERT_TRUE(tmux.waitForText("今日は帰らねぇぞ")) << "the shift went on to its end\n" << tmux.screen();
    tmux.press("k");
    ASSERT_TRUE(tmux.waitForText("==============================")) << tmux.screen();
    tmux.press("k");
    // Keys typed while the game is still ending are its to discard: the shell's line waits for it.
    ASSERT_TRUE(tmux.waitForTextAfter("==============================", "READY-9>")) << tmux.screen();
    tmux.type("stty -g > after; echo FINISHED-$((6 * 7))");
    tmux.press("Enter");
    ASSERT_TRUE(tmux.waitForText("FINISHED-42")) << "only the shell's own output says so\n" << tmux.screen();
    const std::string before = fileBytes(directory + "/before");
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(fileBytes(directory + "/during"), before) << "suspended: the shell has its terminal back";
    EXPECT_EQ(fileBytes(directory + "/after"), before);
    std::filesystem::remove_all(directory);
}

INSTANTIATE_TEST_SUITE_P(TerminalSizes, DisplayE2eTest,
                         ::testing::Values(std::make_pair(80, 24), std::make_pair(160, 50)));

}  // namespace
}  // namespace tsubahaki::e2e
