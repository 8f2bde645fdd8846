#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace tsubahaki::display {

// What the terminal said about images when asked at start-up.
struct GraphicsAnswers {
    bool kitty = false;      // it answered the kitty graphics query with OK
    bool sixel = false;      // its primary device attributes list 4
    bool fenced = false;     // the device attributes came: every earlier answer is in
    int cellWidth = 0;       // pixels of one cell, when it told them (0 otherwise)
    int cellHeight = 0;
    std::string keys;        // bytes that were no answer: keys the player typed meanwhile
};

// The queries, in the order they are answered: the kitty graphics query (a 1x1 image that is
// only checked, never kept), the cell size in pixels, then the primary device attributes, which
// every terminal answers and so fence the others.
std::string graphicsQueries();

// Sorts the bytes the terminal sends after the queries into answers and typed keys.
class GraphicsAnswerParser {
public:
    void feed(std::string_view bytes);
    // Time is up: a sequence cut short was typed, not answered.
    void finish();
    bool fenced() const { return answers_.fenced; }
    const GraphicsAnswers& answers() const { return answers_; }

private:
    // Takes one answer at the front of pending_; the bytes it used, 0 when pending_ holds only
    // the start of one, npos when the front is no answer.
    std::size_t takeAnswer();
    bool takeKittyAnswer(std::string_view body);
    bool takeCsiAnswer(std::string_view body);

    std::string pending_;
    GraphicsAnswers answers_;
};

// Asks the terminal on descriptor fd (opened for reading and writing, in a mode without echo
// or line input) and waits for the fence, at most `limit`.
GraphicsAnswers probeGraphics(int fd, std::chrono::milliseconds limit);

}  // namespace tsubahaki::display
