#pragma once

#include <string>

#include "terminal/program/options.h"

namespace tsubahaki::terminal::program {

// Whether the run is to show its picture in the terminal: when a display is asked for, and for
// auto when standard output is a terminal that can show pictures (a file or a pipe there, or
// TERM=dumb, is a choice to have none).
bool pictureWanted(DisplayChoice choice, bool terminalCanShowPictures);

// What the run met on its way to the terminal's picture.
struct PictureWay {
    DisplayChoice choice = DisplayChoice::Auto;
    bool terminalCanShowPictures = false;
    std::string terminalError;  // why the terminal of the keys did not open; empty when it did
    std::string outputError;    // why standard output's terminal did not open; empty when it did or was not tried
};

// The one line that tells a player who wanted a picture why there is none, or empty when there is
// nothing to tell. Without it such a run looks like a broken game: texts and keys, nothing drawn.
std::string noPictureNotice(const PictureWay& way);

}  // namespace tsubahaki::terminal::program
