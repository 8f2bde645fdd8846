#pragma once

namespace tsubahaki::keys {

// The two questions the game asks its keyboard. The console keyboard answers them from the
// terminal; a replay answers them from a file, and a recording passes the answers on and keeps them.
class KeySource {
public:
    virtual ~KeySource() = default;

    // 1 when the next readKey would return at once, else 0. Never removes anything.
    virtual int keyPressed() = 0;

    // The code of the next key press; -1 when the console fails.
    virtual int readKey() = 0;
};

}  // namespace tsubahaki::keys
