#pragma once

#include <cstdint>
#include <optional>

#include "keys/key_event.h"

namespace tsubahaki::keys {

// The key press a terminal means by one 7-bit byte (printable by the US layout, or a control
// byte as Ctrl+key), as the Windows console would report it.
KeyEvent asciiKey(std::uint8_t byte);

// The key press for a Unicode codepoint sent with explicit modifiers (CSI u and xterm's
// modifyOtherKeys form). Empty for codepoints beyond ASCII.
std::optional<KeyEvent> codepointKey(std::uint32_t codepoint, std::uint32_t controlState);

}  // namespace tsubahaki::keys
