#pragma once

#include <cstdint>
#include <optional>

#include "keys/key_event.h"

namespace tsubahaki::keys {

// The console key event for an ASCII character typed with the given modifiers, exactly as the
// terminal's decoder makes it (the key by the US layout, Shift for the characters it makes, a
// Ctrl+letter's control byte): for keyboards that tell the character and the modifiers apart,
// such as a web page's. Empty for characters beyond ASCII.
std::optional<KeyEvent> characterKey(std::uint32_t codepoint, std::uint32_t controlState);

}  // namespace tsubahaki::keys
