/*
 * Checks whether a player is told that there is no picture, and in which words, and separately
 * when a picture counts as wanted at all.
 */
#include "terminal/program/picture_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tsubahaki::terminal::program {
namespace {

const std::string NO_TTY = "cannot open the terminal /dev/tty (No such device or address)";
const std::string NO_PTS = "cannot open the terminal /dev/pts/3 for writing (Permission denied)";
const std::string NOT_A_TERMINAL = "standard output is not a terminal";

struct Case {
    const char* what;
    PictureWay way;
    std::string notice;
};

TEST(PictureNoticeTest, APlayerWhoWantedAPictureIsToldOnceWhyThereIsNone) {
    using enum DisplayChoice;
    // Each row gives the display choice, whether auto has a terminal that can show the picture,
    // the reason there are no keys and the reason there is no picture. With both reasons empty
    // there is nothing to tell. A reason for missing keys changes the message to cover both
    // losses. None stays silent even with both reasons set, and so does Auto when the flag is
    // false, while Kitty and Sixel still report.
    const std::vector<Case> cases = {
        {"the picture is shown", {Auto, true, "", ""}, ""},
        {"no name, no /dev/tty", {Auto, true, "", NO_PTS}, "tsubahaki: no picture: " + NO_PTS},
        {"no terminal for keys", {Auto, true, NO_TTY, ""}, "tsubahaki: no picture and no keys: " + NO_TTY},
        {"asked for cells", {Cells, true, "", NO_PTS}, "tsubahaki: no picture: " + NO_PTS},
        {"asked for kitty, output to a file", {Kitty, false, "", NOT_A_TERMINAL},
         "tsubahaki: no picture: " + NOT_A_TERMINAL},
        {"asked for sixel, no terminal at all", {Sixel, false, NO_TTY, ""},
         "tsubahaki: no picture and no keys: " + NO_TTY},
        {"auto with output to a file", {Auto, false, "", NOT_A_TERMINAL}, ""},
        {"auto with no terminal at all", {Auto, false, NO_TTY, ""}, ""},
        {"none", {None, true, NO_TTY, NO_PTS}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(noPictureNotice(c.way), c.notice) << c.what;
}

TEST(PictureNoticeTest, ThePictureIsWantedWhenAskedForOrWhenAutoFindsATerminalThatShowsIt) {
    using enum DisplayChoice;
    // An explicit choice ignores the flag, so both values must give true; only Auto depends on it.
    for (const DisplayChoice asked : {Kitty, Sixel, Cells}) {
        EXPECT_TRUE(pictureWanted(asked, true));
        EXPECT_TRUE(pictureWanted(asked, false));
    }
    EXPECT_TRUE(pictureWanted(Auto, true));
    EXPECT_FALSE(pictureWanted(Auto, false));
    EXPECT_FALSE(pictureWanted(None, true));
}

}  // namespace
}  // namespace tsubahaki::terminal::program
