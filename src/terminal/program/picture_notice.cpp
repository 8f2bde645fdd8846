#include "terminal/program/picture_notice.h"

namespace tsubahaki::terminal::program {

bool pictureWanted(DisplayChoice choice, bool terminalCanShowPictures) {
    return choice != DisplayChoice::None && (choice != DisplayChoice::Auto || terminalCanShowPictures);
}

// The keys' terminal is the first thing a picture needs: without it the picture's output is never
// tried, and the keys are lost too.
std::string noPictureNotice(const PictureWay& way) {
    if (!pictureWanted(way.choice, way.terminalCanShowPictures)) return "";
    if (!way.terminalError.empty()) return "tsubahaki: no picture and no keys: " + way.terminalError;
    if (!way.outputError.empty()) return "tsubahaki: no picture: " + way.outputError;
    return "";
}

}  // namespace tsubahaki::terminal::program
