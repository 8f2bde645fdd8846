/*
 * Sets the window size on the master side of a pseudo-terminal and checks the grid and cell size
 * that terminalGeometryOf gives for that descriptor. The call returns a source, and invoking the
 * source yields the geometry, so a test sets the size first and then invokes it. The cell passed
 * in stands wherever the window's pixel count is absent or gives cells too small or too large.
 */
#include "terminal/terminal_geometry.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

namespace tsubahaki::terminal {
namespace {

// Its grid is 0 by 0 and appears in no expected result; its 9 by 18 cell is the fallback.
constexpr CellGeometry KNOWN_CELL{0, 0, 9, 18};

// A pseudo-terminal whose window size the test sets, as a terminal emulator does.
class Window {
public:
    Window() : master_(posix_openpt(O_RDWR | O_NOCTTY)) {
        EXPECT_GE(master_, 0);
        EXPECT_EQ(grantpt(master_), 0);
        EXPECT_EQ(unlockpt(master_), 0);
    }
    ~Window() { ::close(master_); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void resize(unsigned short columns, unsigned short rows, unsigned short width, unsigned short height) {
        // winsize takes rows before columns, the reverse of this method's parameters.
        const winsize size{rows, columns, width, height};
        EXPECT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0);
    }
    int fd() const { return master_; }

private:
    int master_;
};

TEST(TerminalGeometryTest, TheWindowsCellsAndItsOwnPixelCountWhereBelievable) {
    Window window;
    struct Case {
        unsigned short columns, rows, width, height;
        CellGeometry want;
    };
    // Cell size is pixels divided by cells: 1000 / 100 = 10 wide and 800 / 40 = 20 high. In the
    // row with 10250 the width comes to 1025, one past the largest believed, and the good height
    // of 1024 is dropped with it.
    for (const Case& c : {Case{100, 40, 1000, 800, {100, 40, 10, 20}},
                          Case{100, 40, 0, 0, {100, 40, 9, 18}},  // no pixel count: the cell as answered
                          Case{2, 1, 65535, 65535, {2, 1, 9, 18}},  // cells of no terminal's size
                          Case{100, 40, 100, 40, {100, 40, 9, 18}},  // a pixel a cell: too small too
                          Case{100, 40, 300, 800, {100, 40, 9, 18}},  // 3 pixels wide
                          Case{100, 40, 400, 160, {100, 40, 4, 4}},   // the smallest believed
                          Case{10, 10, 10240, 10240, {10, 10, 1024, 1024}},  // the largest believed
                          Case{10, 10, 10250, 10240, {10, 10, 9, 18}},
                          Case{0, 0, 0, 0, {80, 24, 9, 18}}}) {      // no size at all
        window.resize(c.columns, c.rows, c.width, c.height);
        EXPECT_EQ(terminalGeometryOf(window.fd(), KNOWN_CELL)(), c.want) << c.columns << "x" << c.rows;
    }
}

TEST(TerminalGeometryTest, AskedAgainEachTimeSoAResizeIsSeen) {
    Window window;
    window.resize(80, 24, 0, 0);
    const GeometrySource source = terminalGeometryOf(window.fd());
    EXPECT_EQ(source(), (CellGeometry{80, 24, 0, 0}));
    window.resize(120, 30, 0, 0);
    EXPECT_EQ(source(), (CellGeometry{120, 30, 0, 0}));
}

TEST(TerminalGeometryTest, NotATerminalIsTakenForEightyByTwentyFour) {
    // /dev/null opens normally but has no window size to give, so the grid falls back while the
    // known cell is kept.
    const int fd = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(terminalGeometryOf(fd, KNOWN_CELL)(), (CellGeometry{80, 24, 9, 18}));
    ::close(fd);
}

}  // namespace
}  // namespace tsubahaki::terminal
