#pragma once

#include <string>
#include <vector>

#include "keys/key_event.h"
#include "support/key_events_text.h"

namespace tsubahaki::testing {

// A key press and the bytes a terminal sends for it (or a report or answer that is no key); each
// ends where it ends, so any run of them decodes to exactly their keys, with no stray character
// from inside a sequence. The UTF-8 entries expect a converter that gives "\x82\xa0" for a
// three-byte character and "?" for a two-byte one.
struct Token {
    std::string bytes;
    std::vector<keys::KeyEvent> keys;
};

inline const std::vector<Token>& knownKeyTokens() {
    using namespace keys;
    static const std::vector<Token> all = {
        {"w", {key('W', 'w')}},
        {"Q", {key('Q', 'Q', SHIFT_PRESSED)}},
        {"[", {key(vk::OEM_4, '[')}},
        {"O", {key('O', 'O', SHIFT_PRESSED)}},
        {"5", {key('5', '5')}},
        {";", {key(vk::OEM_1, ';')}},
        {"~", {key(vk::OEM_3, '~', SHIFT_PRESSED)}},
        {std::string(1, '\0'), {key('2', 0, LEFT_CTRL_PRESSED | SHIFT_PRESSED)}},
        {"\x03", {key('C', 0x03, LEFT_CTRL_PRESSED)}},
        {"\x7f", {key(vk::BACK, 0x08)}},
        {"\x0d", {key(vk::RETURN, 0x0d)}},
        {"\x1b[1;5C", {key(vk::RIGHT, 0, LEFT_CTRL_PRESSED)}},
        {"\x1b[A", {key(vk::UP)}},
        {"\x1bOB", {key(vk::DOWN)}},
        {"\x1bO5P", {key(vk::function(1), 0, LEFT_CTRL_PRESSED)}},
        {"\x1b[15;2~", {key(vk::function(5), 0, SHIFT_PRESSED)}},
        {"\x1b[3$", {key(vk::DELETE_KEY, 0, SHIFT_PRESSED)}},
        {"\x1b[[C", {key(vk::function(3))}},
        {"\x1b[97;5u", {key('A', 0x01, LEFT_CTRL_PRESSED)}},
        {"\x1bw", {key('W', 'w', LEFT_ALT_PRESSED)}},
        {"\x1b\x1b[D", {key(vk::LEFT, 0, LEFT_ALT_PRESSED)}},
        {"\x1b[<0;10;20M", {}},
        {"\x1b[M !!", {}},
        {"\x1b[200~", {}},
        {"\x1b[I", {}},
        {"\xe3\x81\x82", {key(vk::NONE, 0x82), key(vk::NONE, 0xa0)}},
        {"\xc3\xa9", {key(vk::NONE, '?')}},
        {"\x1b[" + std::string(40, '1') + "m", {}},
        {"\x1b[" + std::string(40, '1') + "\x03", {key('C', 0x03, LEFT_CTRL_PRESSED)}},
        {"1", {key('1', '1')}},
        {"\x1bOA", {key(vk::UP, 0)}},
        {"\x1b[[C", {key(vk::function(3), 0)}},
        {"\x1b[99;5u", {key('C', 0x03, LEFT_CTRL_PRESSED)}},
        {"\x1b[27;5;97~", {key('A', 0x01, LEFT_CTRL_PRESSED)}},
        {"\x1b[201~", {}},
        {"\x1b[O", {}},
        // what terminals answer to questions, at any moment
        {"\x1b_Gi=31;OK\x1b\\", {}},
        {"\x1b_" + std::string(60, 'A') + "\x1b\\", {}},
        {"\x1b[?62;4c", {}},
        {"\x1b[6;20;10t", {}},
        {"\x1b[24;2R", {}},
        {"\x1b]11;rgb:0000/0000/0000\x07", {}},
        {"\x1bP>|XTerm(390)\x1b\\", {}},
    };
    return all;
}

}  // namespace tsubahaki::testing
