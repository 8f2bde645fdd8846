#include "windows/key_record.h"

namespace tsubahaki::windows {

std::optional<keys::KeyEvent> keyEventOf(const INPUT_RECORD& record) {
    if (record.EventType != KEY_EVENT) return std::nullopt;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    return keys::KeyEvent{key.wVirtualKeyCode, static_cast<std::uint8_t>(key.uChar.AsciiChar), key.dwControlKeyState,
                          key.bKeyDown != FALSE};
}

}  // namespace tsubahaki::windows
