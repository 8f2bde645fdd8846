#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace tsubahaki::io {

// A Win32 file handle as the game's descriptor number. 64-bit Windows gives handles only 32
// significant bits, so that they cross to 32-bit processes: a handle truncated to int and sign
// extended back is the same handle, and INVALID_HANDLE_VALUE becomes -1, the descriptor for none.
inline int descriptorOf(HANDLE handle) {
    return static_cast<int>(static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(handle)));
}
inline HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd)); }

// The program keeps paths in UTF-8, as the command line gave them in UTF-16; every Win32 call
// that takes one takes it in UTF-16 again, so no name is lost to the ANSI code page.
std::wstring widePath(std::string_view utf8);
std::string utf8Path(std::wstring_view wide);

// FormatMessage's words for a Win32 error, in English, on one line.
std::string systemMessage(DWORD error);

}  // namespace tsubahaki::io
