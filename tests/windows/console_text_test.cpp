#include "windows/console_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "text/text_codec.h"

namespace tsubahaki::windows {
namespace {

TEST(ConsoleTextTest, EveryLineEndGoesOutAsCarriageReturnAndLineFeed) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"a\nb\n", "a\r\nb\r\n"}, {"\n\n", "\r\n\r\n"}, {"a\r\nb", "a\r\nb"}, {"\r\n\n", "\r\n\r\n"}, {"abc", "abc"},
    };
    for (const auto& c : cases) EXPECT_EQ(withWindowsLineEnds(c.text), c.shown) << c.text;
}

// Both ends of an anonymous pipe, closed after the test.
struct Pipe {
    Pipe() { EXPECT_TRUE(CreatePipe(&read, &write, nullptr, 1 << 16)); }
    ~Pipe() {
        CloseHandle(read);
        CloseHandle(write);
    }
    std::string drain() {
        char bytes[4096];
        DWORD got = 0;
        EXPECT_TRUE(ReadFile(read, bytes, sizeof bytes, &got, nullptr));
        return std::string(bytes, got);
    }
    HANDLE read = nullptr;
    HANDLE write = nullptr;
};

TEST(ConsoleTextTest, APipeGetsTheCodePage932BytesThemselves) {
    Pipe pipe;
    EXPECT_EQ(routeFor(pipe.write, true), TextRoute::Bytes);
    EXPECT_EQ(routeFor(pipe.write, false), TextRoute::Bytes);
    ConsoleTextBuffer buffer(pipe.write, TextRoute::Bytes);
    std::ostream out(&buffer);
    const std::string text = text::utf8ToCp932("給料は100円だ\n");
    for (const char byte : text) out << byte;  // every double-byte character cut in two
    EXPECT_EQ(pipe.drain(), text::utf8ToCp932("給料は100円だ\r\n"));
}

// What the console shows on the line where the text began, read back from its screen buffer.
std::wstring shownFrom(HANDLE screen, COORD start, DWORD length) {
    std::wstring shown(length, L'\0');
    DWORD got = 0;
    EXPECT_TRUE(ReadConsoleOutputCharacterW(screen, shown.data(), length, start, &got));
    shown.resize(got);
    return shown;
}

TEST(ConsoleTextTest, AConsoleOfAnotherCodePageShowsTheCharactersThroughUtf16EvenWhenCutBetweenWrites) {
    const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(screen, INVALID_HANDLE_VALUE) << "no console";
    EXPECT_EQ(routeFor(screen, false), TextRoute::WideConsole);
    EXPECT_EQ(routeFor(screen, true), TextRoute::Cp932Console);
    ConsoleTextBuffer buffer(screen, TextRoute::WideConsole);
    std::ostream out(&buffer);
    out << "\n";
    CONSOLE_SCREEN_BUFFER_INFO after{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(screen, &after));
    EXPECT_EQ(after.dwCursorPosition.X, 0) << "the line end went to the line's start";
    const std::string text = text::utf8ToCp932("工場長ｱ");
    out << text.substr(0, 3);
    out << text.substr(3);
    EXPECT_EQ(shownFrom(screen, after.dwCursorPosition, 4), std::wstring(L"\u5de5\u5834\u9577\uff71"));
    out << "\n";
    CloseHandle(screen);
}

}  // namespace
}  // namespace tsubahaki::windows
