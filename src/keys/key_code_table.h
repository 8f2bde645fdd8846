#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "keys/key_event.h"

namespace tsubahaki::keys {

// A code of the key table: 0..255 is delivered as it is; TWO_STEP + n is delivered as 0 now and
// n at the next read (the PC BIOS way of reporting a key without a character); NO_CODE means the
// key yields nothing in that modifier state.
inline constexpr int TWO_STEP = 256;
inline constexpr int NO_CODE = -1;

constexpr int twoStep(int secondCode) { return TWO_STEP + secondCode; }

enum class ModifierColumn { None = 0, Shift = 1, Ctrl = 2, Alt = 3 };

struct KeyCodeRow {
    std::uint16_t virtualKey;
    std::array<int, 4> codes;  // indexed by ModifierColumn
};

// Every key that can yield a code, by the PC BIOS keyboard convention.
std::span<const KeyCodeRow> keyCodeTable();

// The row of a virtual-key code, or nullptr when the key has none (modifier keys, Caps Lock,
// characters without a key of their own).
const KeyCodeRow* findKeyCodeRow(std::uint16_t virtualKey);

// The code of a key-down event: Alt over Ctrl over Shift; a letter without a modifier gives the
// event's own character.
int lookupKeyCode(const KeyEvent& event, const KeyCodeRow& row);

}  // namespace tsubahaki::keys
