#include "keys/keyboard.h"

#include "keys/key_code_table.h"

namespace tsubahaki::keys {
namespace {

// The code an event yields in the key test, or NO_CODE when it does not count. Shift, Ctrl and
// Alt on their own have no row, so they never count.
int codeForKeyTest(const KeyEvent& event) {
    if (!event.keyDown) return NO_CODE;
    const KeyCodeRow* row = findKeyCodeRow(event.virtualKey);
    return row ? lookupKeyCode(event, *row) : NO_CODE;
}

}  // namespace

int Keyboard::keyPressed() {
    if (pendingKeyCode_ != -1) return 1;
    bool counts = false;
    const bool peeked =
        input_.peekEvents([&counts](const KeyEvent& event) { return counts = codeForKeyTest(event) != NO_CODE; });
    return peeked && counts ? 1 : 0;
}

int Keyboard::readKey() {
    if (pendingKeyCode_ != -1) {
        const int code = pendingKeyCode_;
        pendingKeyCode_ = -1;
        return code;
    }
    if (!input_.enterKeyReadMode()) return READ_FAILED;
    const int code = readCodeInKeyMode();
    return input_.restoreSavedMode() ? code : READ_FAILED;
}

int Keyboard::readCodeInKeyMode() {
    KeyEvent event;
    while (input_.readEvent(event)) {
        if (!event.keyDown) continue;
        // Characters beyond ASCII come back as the signed byte, as a C char holds them.
        if (event.character != 0) return static_cast<signed char>(event.character);
        const KeyCodeRow* row = findKeyCodeRow(event.virtualKey);
        if (!row) continue;
        const int code = lookupKeyCode(event, *row);
        if (code == NO_CODE) continue;
        if (code >= TWO_STEP) {
            pendingKeyCode_ = code - TWO_STEP;
            return 0;
        }
        return code;
    }
    return READ_FAILED;
}

}  // namespace tsubahaki::keys
