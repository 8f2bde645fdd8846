#include "windows/console_text.h"

#include "io/windows_path.h"
#include "text/cp932.h"

namespace tsubahaki::windows {
namespace {

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != FALSE;
}

bool writeBytes(HANDLE handle, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

bool writeWide(HANDLE handle, std::string_view cp932) {
    if (cp932.empty()) return true;
    const int size = static_cast<int>(cp932.size());
    const int length = MultiByteToWideChar(932, 0, cp932.data(), size, nullptr, 0);
    if (length <= 0) return false;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(932, 0, cp932.data(), size, wide.data(), length);
    DWORD written = 0;
    return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != FALSE;
}

}  // namespace

TextRoute routeFor(HANDLE handle, bool console932) {
    if (!isConsole(handle)) return TextRoute::Bytes;
    return console932 ? TextRoute::Cp932Console : TextRoute::WideConsole;
}

std::string withWindowsLineEnds(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) result.push_back('\r');
        result.push_back(text[i]);
    }
    return result;
}

ConsoleTextBuffer::int_type ConsoleTextBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return write(std::string_view(&byte, 1)) ? c : traits_type::eof();
}

std::streamsize ConsoleTextBuffer::xsputn(const char* bytes, std::streamsize count) {
    return write(std::string_view(bytes, static_cast<std::size_t>(count))) ? count : 0;
}

// A double-byte character cut between two insertions is held until it is whole: UTF-16 needs
// both its bytes, and a console shows half a character as a wrong one.
bool ConsoleTextBuffer::write(std::string_view cp932) {
    std::string text = pendingLead_ + std::string(cp932);
    pendingLead_.clear();
    std::size_t whole = 0;
    while (whole < text.size()) {
        const bool lastByte = whole + 1 == text.size();
        if (lastByte && text::isCp932LeadByte(static_cast<unsigned char>(text[whole]))) break;
        whole += text::cp932CharacterAt(text, whole).length;
    }
    pendingLead_ = text.substr(whole);
    text.resize(whole);
    const std::string lines = withWindowsLineEnds(text);
    return route_ == TextRoute::WideConsole ? writeWide(handle_, lines) : writeBytes(handle_, lines);
}

}  // namespace tsubahaki::windows
