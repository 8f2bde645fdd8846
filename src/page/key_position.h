#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tsubahaki::page {

// The Windows virtual-key code of a key that types a character, as Windows gives it for that
// physical key: a letter key by the letter it types (the AZERTY key that types A is 'A'), every
// other key by its position (the event's code: "Digit2" is '2', "Semicolon" VK_OEM_1, "Numpad0"
// VK_NUMPAD0), whatever the layout puts on it. Empty for a character that comes without a key
// (an input method's text, code "") and for positions Windows gives no code the game knows.
std::optional<std::uint16_t> virtualKeyOfPosition(std::string_view code, char32_t character);

}  // namespace tsubahaki::page
