#include "terminal/console_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "text/text_codec.h"

namespace tsubahaki::terminal {
namespace {

// Both ends of a pipe standing in for the terminal.
class Pipe {
public:
    Pipe() {
        EXPECT_EQ(::pipe(fds_), 0);
        fcntl(fds_[0], F_SETFL, O_NONBLOCK);
    }
    ~Pipe() {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    int writeEnd() const { return fds_[1]; }
    std::string drain() const {
        std::string all;
        char buffer[256];
        ssize_t n;
        while ((n = ::read(fds_[0], buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<std::size_t>(n));
        return all;
    }

private:
    int fds_[2]{};
};

TEST(ConsoleStreamTest, EveryInsertionReachesTheTerminalAtOnceInUtf8) {
    Pipe pipe;
    ConsoleStreamBuffer buffer(pipe.writeEnd(), text::TerminalEncoding::Utf8);
    std::ostream out(&buffer);
    out << std::unitbuf;
    out << text::utf8ToCp932("[工場長]ﾟ３ﾟ)今日は");
    EXPECT_EQ(pipe.drain(), "[工場長]ﾟ３ﾟ)今日は") << "no line end, yet on the screen";
    out << 12 << text::utf8ToCp932("台塗り替えたが、\n");
    EXPECT_EQ(pipe.drain(), "12台塗り替えたが、\n");
}

TEST(ConsoleStreamTest, ACharacterSplitBetweenTwoWritesIsNotCut) {
    Pipe pipe;
    ConsoleStreamBuffer buffer(pipe.writeEnd(), text::TerminalEncoding::Utf8);
    std::ostream out(&buffer);
    const std::string label = text::utf8ToCp932("工場長");
    out << label.substr(0, 3) << std::flush;
    EXPECT_EQ(pipe.drain(), "工");
    out << label.substr(3) << std::flush;
    EXPECT_EQ(pipe.drain(), "場長");
}

TEST(ConsoleStreamTest, TheHooksAroundAWriteSeeTheTerminalBeforeAndAfterIt) {
    Pipe pipe;
    ConsoleStreamBuffer buffer(pipe.writeEnd(), text::TerminalEncoding::Utf8);
    std::vector<std::string> seen;
    buffer.setBeforeWrite([&] { seen.push_back("before, terminal has: " + pipe.drain()); });
    buffer.setWriteObserver([&](std::string_view bytes) { seen.push_back("after: " + std::string(bytes)); });
    std::ostream out(&buffer);
    out << "" << std::flush;
    EXPECT_TRUE(seen.empty()) << "nothing written, nobody told";
    out << text::utf8ToCp932("工場長") << std::flush;
    EXPECT_EQ(seen, (std::vector<std::string>{"before, terminal has: ", "after: 工場長"}));
}

TEST(ConsoleStreamTest, CodePage932TerminalsGetTheBytesAsTheyAre) {
    Pipe pipe;
    ConsoleStreamBuffer buffer(pipe.writeEnd(), text::TerminalEncoding::Cp932);
    std::ostream out(&buffer);
    out << std::unitbuf << text::utf8ToCp932("なにかキーを押してね\n\n");
    EXPECT_EQ(pipe.drain(), text::utf8ToCp932("なにかキーを押してね\n\n"));
}

TEST(ConsoleStreamTest, LongOutputPassesThroughTheSmallBuffer) {
    Pipe pipe;
    ConsoleStreamBuffer buffer(pipe.writeEnd(), text::TerminalEncoding::Utf8);
    std::ostream out(&buffer);
    std::string expected;
    for (int i = 0; i < 300; ++i) {
        out << text::utf8ToCp932("工場長");
        expected += "工場長";
    }
    out << std::flush;
    EXPECT_EQ(pipe.drain(), expected);
}

}  // namespace
}  // namespace tsubahaki::terminal
