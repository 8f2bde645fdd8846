#pragma once

#include <windows.h>

#include <streambuf>
#include <string>

namespace tsubahaki::windows {

// How the game's code-page-932 text reaches a standard handle. A console that takes code page
// 932 (SetConsoleOutputCP) gets the bytes; one that does not gets UTF-16 through WriteConsoleW;
// a pipe or a file gets the bytes as they are. A line end goes out as CR LF, Windows' own.
enum class TextRoute { Cp932Console, WideConsole, Bytes };

TextRoute routeFor(HANDLE handle, bool console932);

// Code-page-932 text with every LF made CR LF (a CR LF already there is left as it is).
std::string withWindowsLineEnds(std::string_view text);

// A stream buffer that writes each insertion out at once (with std::unitbuf on its stream).
class ConsoleTextBuffer final : public std::streambuf {
public:
    ConsoleTextBuffer(HANDLE handle, TextRoute route) : handle_(handle), route_(route) {}

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;

private:
    bool write(std::string_view cp932);

    HANDLE handle_;
    TextRoute route_;
    std::string pendingLead_;  // a double-byte character's first byte, until its second comes
};

}  // namespace tsubahaki::windows
