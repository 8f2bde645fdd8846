#pragma once

namespace tsubahaki::keys {

// What readKey returns when the console fails, and what a replay records for it.
inline constexpr int READ_FAILED = -1;

// The two questions the game asks its keyboard. The console keyboard answers them from the
// terminal; a replay answers them from a file, and a recording passes the answers on and keeps them.
class KeySource {
public:
    virtual ~KeySource() = default;

    // 1 when the next readKey would return at once, else 0. Never removes anything.
    virtual int keyPressed() = 0;

    // The code of the next key press; READ_FAILED when the console fails.
    virtual int readKey() = 0;
};

}  // namespace tsubahaki::keys
