#include "windows/console_names.h"

#include <windows.h>

#include <string>

namespace tsubahaki::windows {
namespace {

constexpr UINT CP932 = 932;

bool inputIsConsole() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != FALSE;
}

// A word in the console's input code page, through UTF-16, as code page 932; what has no form
// there becomes "?", which the name's check then sees as one byte.
std::string toCp932(std::string_view typed) {
    const UINT from = GetConsoleCP();
    if (from == CP932 || typed.empty()) return std::string(typed);
    const int size = static_cast<int>(typed.size());
    const int length = MultiByteToWideChar(from, 0, typed.data(), size, nullptr, 0);
    if (length <= 0) return std::string(typed);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(from, 0, typed.data(), size, wide.data(), length);
    const int bytes = WideCharToMultiByte(CP932, 0, wide.data(), length, nullptr, 0, "?", nullptr);
    std::string result(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
    WideCharToMultiByte(CP932, 0, wide.data(), length, result.data(), bytes, "?", nullptr);
    return result;
}

ranking::StreamNameInput::Converter converterFor(bool console) {
    if (!console) return {};  // a pipe or a file carries code page 932 as the game writes it
    return [](std::string_view typed) { return toCp932(typed); };
}

}  // namespace

ConsoleNames::ConsoleNames(std::istream& in, ConsoleKeys& keys)
    : keys_(keys), words_(in, converterFor(inputIsConsole())) {}

void ConsoleNames::beginTyping() {
    if (inputIsConsole()) keys_.discardQueued();
}

}  // namespace tsubahaki::windows
