#include "windows/console_keys.h"

#include <vector>

#include "windows/key_record.h"

namespace tsubahaki::windows {

ConsoleKeys::ConsoleKeys()
    : input_(CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr)) {}

ConsoleKeys::~ConsoleKeys() {
    if (isOpen()) CloseHandle(input_);
}

// A copy of every queued event, made for this call, none of them removed.
bool ConsoleKeys::peekEvents(const EventVisitor& visit) {
    DWORD queued = 0;
    if (!isOpen() || !GetNumberOfConsoleInputEvents(input_, &queued)) return false;
    if (queued == 0) return true;
    std::vector<INPUT_RECORD> records(queued);
    DWORD copied = 0;
    if (!PeekConsoleInputA(input_, records.data(), queued, &copied)) return false;
    for (DWORD i = 0; i < copied; ++i) {
        const std::optional<keys::KeyEvent> event = keyEventOf(records[i]);
        if (event && visit(*event)) return true;
    }
    return true;
}

// Events of other kinds are dropped as they come: only key events answer a read.
bool ConsoleKeys::readEvent(keys::KeyEvent& event) {
    for (;;) {
        INPUT_RECORD record{};
        DWORD got = 0;
        if (!isOpen() || !ReadConsoleInputA(input_, &record, 1, &got) || got != 1) return false;
        const std::optional<keys::KeyEvent> key = keyEventOf(record);
        if (!key) continue;
        event = *key;
        return true;
    }
}

bool ConsoleKeys::enterKeyReadMode() { return isOpen() && GetConsoleMode(input_, &savedMode_) && SetConsoleMode(input_, 0); }

bool ConsoleKeys::restoreSavedMode() { return isOpen() && SetConsoleMode(input_, savedMode_); }

void ConsoleKeys::discardQueued() {
    if (isOpen()) FlushConsoleInputBuffer(input_);
}

}  // namespace tsubahaki::windows
