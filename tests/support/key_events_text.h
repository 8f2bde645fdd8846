#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "keys/key_event.h"

namespace tsubahaki::testing {

// A key-down event as the decoder makes it.
inline keys::KeyEvent key(std::uint16_t virtualKey, std::uint8_t character = 0, std::uint32_t state = 0) {
    return keys::KeyEvent{virtualKey, character, state, true};
}

// Key events written out, so that a failed comparison shows what came out.
inline std::string describe(const std::vector<keys::KeyEvent>& events) {
    std::string shown;
    for (const keys::KeyEvent& e : events) {
        char line[80];
        std::snprintf(line, sizeof line, "{vk 0x%02x char 0x%02x state 0x%02x%s} ", e.virtualKey, e.character,
                      static_cast<unsigned>(e.controlState), e.keyDown ? "" : " UP");
        shown += line;
    }
    return shown.empty() ? "(none)" : shown;
}

}  // namespace tsubahaki::testing
