#include "keys/character_key.h"

#include "keys/internal/ascii_keys.h"

namespace tsubahaki::keys {

std::optional<KeyEvent> characterKey(std::uint32_t codepoint, std::uint32_t controlState) {
    return codepointKey(codepoint, controlState);
}

}  // namespace tsubahaki::keys
