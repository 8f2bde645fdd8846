#include "page/key_position.h"

#include <gtest/gtest.h>

#include <optional>

namespace tsubahaki::page {
namespace {

struct Position {
    const char* code;
    char32_t character;
    std::optional<std::uint16_t> virtualKey;
};

TEST(KeyPositionTest, ALetterKeyIsTheLetterItTypesAndEveryOtherKeyItsPosition) {
    const Position cases[] = {
        {"KeyW", U'w', 0x57},
        {"KeyW", U'W', 0x57},
        {"KeyQ", U'a', 0x41},       // AZERTY: the key where US has Q types A
        {"Semicolon", U'm', 0x4D},  // AZERTY M
        {"KeyZ", U'y', 0x59},       // QWERTZ
        {"KeyA", U'ф', 0x41},       // a layout without Latin letters keeps the positions
        {"KeyE", U'€', 0x45},
        {"Digit2", U'é', 0x32},     // AZERTY: the "2" key types é
        {"Digit1", U'&', 0x31},
        {"Digit7", U'7', 0x37},
        {"Digit0", U'à', 0x30},
        {"Numpad0", U'0', 0x60},
        {"Numpad9", U'9', 0x69},
        {"NumpadAdd", U'+', 0x6B},
        {"NumpadDecimal", U',', 0x6E},
        {"Semicolon", U';', 0xBA},
        {"Equal", U'=', 0xBB},
        {"Comma", U',', 0xBC},
        {"Minus", U'-', 0xBD},
        {"Period", U'.', 0xBE},
        {"Slash", U'!', 0xBF},
        {"Backquote", U'`', 0xC0},
        {"BracketLeft", U'ü', 0xDB},
        {"Backslash", U'\\', 0xDC},
        {"BracketRight", U']', 0xDD},
        {"Quote", U'ä', 0xDE},
        {"IntlBackslash", U'<', 0xE2},
        {"Space", U' ', 0x20},
        {"", U'あ', std::nullopt},  // an input method's text comes without a key
        {"", U'w', std::nullopt},
        {"Lang1", U'1', std::nullopt},
        {"KeyAB", U'1', std::nullopt},
        {"Digit10", U'1', std::nullopt},
        {"Digit", U'1', std::nullopt},
        {"Numpad", U'1', std::nullopt},
    };
    for (const Position& c : cases) {
        EXPECT_EQ(virtualKeyOfPosition(c.code, c.character), c.virtualKey)
            << c.code << " " << static_cast<std::uint32_t>(c.character);
    }
}

}  // namespace
}  // namespace tsubahaki::page
