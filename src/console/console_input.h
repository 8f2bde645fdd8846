#pragma once

#include <vector>

#include "console/key_event.h"

namespace tsubahaki::console {

// The console's input device: a queue of key events and an input mode.
class ConsoleInput {
public:
    virtual ~ConsoleInput() = default;

    // Copies every queued event, oldest first, without removing any. False when the device
    // cannot be queried.
    virtual bool peekEvents(std::vector<KeyEvent>& events) = 0;

    // Removes and returns the oldest event, waiting for one when the queue is empty. False when
    // reading fails.
    virtual bool readEvent(KeyEvent& event) = 0;

    // Saves the input mode and switches to the raw mode of a key read: no echo, no line input,
    // Ctrl+C delivered as a key. False when the mode cannot be read or set.
    virtual bool enterKeyReadMode() = 0;

    // Puts back the mode that enterKeyReadMode saved. False when that fails.
    virtual bool restoreSavedMode() = 0;
};

}  // namespace tsubahaki::console
