#include "page/page_key.h"

#include <optional>
#include <string_view>

#include "keys/character_key.h"
#include "keys/key_code_table.h"
#include "page/key_position.h"
#include "text/text_codec.h"
#include "text/utf8.h"

namespace tsubahaki::page {
namespace {

std::uint32_t controlStateOf(const PageKey& key) {
    std::uint32_t state = 0;
    if (key.shift) state |= keys::SHIFT_PRESSED;
    if (key.ctrl) state |= keys::LEFT_CTRL_PRESSED;
    if (key.alt) state |= keys::LEFT_ALT_PRESSED;
    return state;
}

// The keys whose name stands for a control character, as a terminal sends them.
std::optional<std::uint32_t> namedCharacter(std::string_view name) {
    if (name == "Enter") return 0x0D;
    if (name == "Tab") return 0x09;
    if (name == "Escape") return 0x1B;
    if (name == "Backspace") return 0x08;
    return std::nullopt;
}

// The one character a key's name is, when it is one.
std::optional<text::Utf8Sequence> singleCharacter(std::string_view name) {
    if (name.empty()) return std::nullopt;
    const text::Utf8Sequence sequence = text::decodeUtf8(name);
    if (sequence.status != text::Utf8Status::Valid || sequence.length != name.size()) return std::nullopt;
    return sequence;
}

// A keypad digit with Ctrl or Alt is the keypad key itself, without a character, so the key
// table's codes for it apply; without them it is the digit, as a terminal sends it.
bool isKeypadKey(const PageKey& key, char32_t character) {
    return key.numpad && (key.ctrl || key.alt) && character >= U'0' && character <= U'9';
}

// The cursor, editing and function keys, which make no character: Page Up to Delete, Clear, F1 to
// F12. A dead key or an input method's composing (keyCode 229) is none of them.
bool makesNoCharacter(int keyCode) {
    return (keyCode >= keys::vk::PRIOR && keyCode <= keys::vk::DELETE_KEY) || keyCode == keys::vk::CLEAR ||
           (keyCode >= keys::vk::F1 && keyCode <= keys::vk::F12);
}

std::vector<keys::KeyEvent> textEvents(std::string_view utf8) {
    std::vector<keys::KeyEvent> events;
    for (char byte : text::utf8ToCp932(utf8)) {
        events.push_back(keys::KeyEvent{keys::vk::NONE, static_cast<std::uint8_t>(byte), 0, true});
    }
    return events;
}

// The character's events as a key of no known position gives them: by the US layout for ASCII.
std::vector<keys::KeyEvent> unplacedEvents(const PageKey& key, const text::Utf8Sequence& character) {
    if (const std::optional<keys::KeyEvent> event = keys::characterKey(character.codePoint, controlStateOf(key))) {
        return {*event};
    }
    return textEvents(key.key);
}

// The key Windows gives, with the modifiers as they were held: on another layout the character
// is not the US layout's for that key (an AZERTY "2" key types é, its & needs no Shift).
std::vector<keys::KeyEvent> placedEvents(std::vector<keys::KeyEvent> events, std::uint16_t virtualKey,
                                         std::uint32_t state) {
    for (keys::KeyEvent& event : events) {
        event.virtualKey = virtualKey;
        event.controlState = state;
    }
    return events;
}

std::vector<keys::KeyEvent> characterEvents(const PageKey& key, const text::Utf8Sequence& character) {
    const std::uint32_t state = controlStateOf(key);
    if (isKeypadKey(key, character.codePoint)) {
        const auto digit = static_cast<std::uint16_t>(character.codePoint - U'0');
        return {keys::KeyEvent{static_cast<std::uint16_t>(keys::vk::NUMPAD0 + digit), 0, state, true}};
    }
    std::vector<keys::KeyEvent> events = unplacedEvents(key, character);
    const std::optional<std::uint16_t> position = virtualKeyOfPosition(key.code, character.codePoint);
    return position ? placedEvents(std::move(events), *position, state) : events;
}

}  // namespace

std::vector<keys::KeyEvent> keyEventsFor(const PageKey& key) {
    if (const std::optional<std::uint32_t> control = namedCharacter(key.key)) {
        return {*keys::characterKey(*control, controlStateOf(key))};
    }
    if (const std::optional<text::Utf8Sequence> character = singleCharacter(key.key)) {
        return characterEvents(key, *character);
    }
    const auto virtualKey = static_cast<std::uint16_t>(key.keyCode);
    if (!makesNoCharacter(key.keyCode) || !keys::findKeyCodeRow(virtualKey)) return {};
    return {keys::KeyEvent{virtualKey, 0, controlStateOf(key), true}};
}

}  // namespace tsubahaki::page
