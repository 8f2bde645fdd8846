#pragma once

#include <functional>

#include "keys/key_event.h"

namespace tsubahaki::keys {

// The console's input device: a queue of key events and an input mode.
class ConsoleInput {
public:
    virtual ~ConsoleInput() = default;

    // Shown each queued event in turn; true to stop there.
    using EventVisitor = std::function<bool(const KeyEvent&)>;

    // Shows the queued events, oldest first, until the visitor stops, without removing or
    // copying any. False when the device cannot be queried.
    virtual bool peekEvents(const EventVisitor& visit) = 0;

    // Removes and returns the oldest event, waiting for one when the queue is empty. False when
    // reading fails.
    virtual bool readEvent(KeyEvent& event) = 0;

    // Saves the input mode and switches to the raw mode of a key read: no echo, no line input,
    // Ctrl+C delivered as a key. False when the mode cannot be read or set.
    virtual bool enterKeyReadMode() = 0;

    // Puts back the mode that enterKeyReadMode saved. False when that fails.
    virtual bool restoreSavedMode() = 0;
};

}  // namespace tsubahaki::keys
