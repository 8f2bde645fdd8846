#pragma once

#include <string_view>

#include "console/wait_listener.h"

namespace tsubahaki::draw {

// Shows the raster to the player. The game never calls it: the platform presents the picture
// whenever the game is about to wait, so every frame shown is a finished one.
class Display : public console::WaitListener {
public:
    // Shows the picture as it stands now.
    virtual void present() = 0;
    // Console text went out below the picture.
    virtual void consoleTextWritten(std::string_view /*bytes*/) {}
    // The player types a line below the picture, and is done.
    virtual void beginTyping() {}
    virtual void endTyping() {}

    void aboutToWait() override { present(); }
};

// For runs without a terminal, or when asked for none.
class NoDisplay final : public Display {
public:
    void present() override {}
};

}  // namespace tsubahaki::draw
