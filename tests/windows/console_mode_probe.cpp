// Runs a program in this very console and says what the console's input mode was before it and
// after it, and how the program ended:
//   console_mode_probe.exe PROGRAM [ARGUMENT...]
// prints "input mode a7 a7 exit 0" (hexadecimal modes) after the program's own output. The
// console is set to a mode of its own first (line input, echo, Ctrl+C processing, insert mode,
// no mouse or window events), unlike the console's default and unlike a key read's 0, so a
// program that set some fixed mode back instead of the one it found would show.
// It also says "a key read waits" each time it sees the mode become a key read's 0 (it looks
// every millisecond, so a read that ends at once may pass unseen; one that waits for a key does
// not): a test can type Ctrl+C for that read, knowing it reaches the program as a key and not as
// the signal it is in every other mode.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

namespace {

constexpr DWORD PROBE_MODE =
    ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_INSERT_MODE | ENABLE_EXTENDED_FLAGS;

// Ctrl+C typed for the program must not end the probe before it can read the mode back.
BOOL WINAPI keepRunning(DWORD) { return TRUE; }

// Looks at the console's mode until the program has ended.
void tellKeyReads(HANDLE input, const std::atomic<bool>& ended) {
    DWORD before = 1;
    DWORD mode = 1;
    while (!ended && GetConsoleMode(input, &mode)) {
        if (mode == 0 && before != 0) std::printf("a key read waits\n"), std::fflush(stdout);
        before = mode;
        Sleep(1);
    }
}

std::wstring quoted(const wchar_t* argument) { return L"\"" + std::wstring(argument) + L"\""; }

std::wstring commandLine(int argc, wchar_t** argv) {
    std::wstring line = quoted(argv[1]);
    for (int i = 2; i < argc; ++i) line += L" " + quoted(argv[i]);
    return line;
}

// The program's exit code, or -1 when it could not be started.
long runInThisConsole(std::wstring line) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        return -1;
    }
    DWORD code = 0;
    const bool ended = WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                       GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ended ? static_cast<long>(code) : -1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return std::fputs("usage: console_mode_probe PROGRAM [ARGUMENT...]\n", stderr), 2;
    const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD before = 0;
    if (input == INVALID_HANDLE_VALUE || !SetConsoleMode(input, PROBE_MODE) || !GetConsoleMode(input, &before)) {
        return std::fputs("console_mode_probe: no console input to probe\n", stderr), 2;
    }
    if (!SetConsoleCtrlHandler(keepRunning, TRUE)) return std::fputs("console_mode_probe: no Ctrl+C handler\n", stderr), 2;
    std::atomic<bool> ended = false;
    std::thread watcher(tellKeyReads, input, std::cref(ended));
    const long status = runInThisConsole(commandLine(argc, argv));
    ended = true;
    watcher.join();
    DWORD after = 0;
    if (!GetConsoleMode(input, &after)) return std::fputs("console_mode_probe: the mode cannot be read back\n", stderr), 2;
    std::printf("input mode %lx %lx exit %ld\n", static_cast<unsigned long>(before), static_cast<unsigned long>(after),
                status);
    std::fflush(stdout);
    CloseHandle(input);
    return 0;
}
