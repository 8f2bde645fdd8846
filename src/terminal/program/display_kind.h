#pragma once

#include <optional>
#include <string>

#include "terminal/program/options.h"
#include "terminal/terminal_environment.h"
#include "terminal/terminal_questions.h"

namespace tsubahaki::terminal::program {

enum class DisplayKind { None, Cells, Kitty, Sixel };

// What the terminal said it can show, when it was asked.
struct TerminalAbilities {
    bool kitty = false;
    bool sixel = false;
    bool cellSizeKnown = false;  // images need the pixels of a cell to be placed
};

// tmux or GNU screen: they show an unknown string control as the window title (and tmux keeps
// it in its status bar), and tmux 3.3 passes no images on.
bool insideMultiplexer(const TerminalEnvironment& environment);

// Whether a display that shows the raster as images may be the one chosen: when asked for, or
// for auto outside a multiplexer.
bool mayShowPixels(DisplayChoice choice, const TerminalEnvironment& environment);

// What to ask the terminal at start-up: the kitty graphics query only when auto-detecting outside
// a multiplexer, the cell size only where a pixel display may be chosen, the width of an
// ambiguous character where the cells may show the picture, and the terminal's version where
// they may and their pattern is to be picked (Shift_JIS leaves no pick), and whether frames may be
// held whole in a synchronized update wherever a picture may be shown. Nothing for `none`.
terminal::TerminalQuestions questionsFor(const Options& options, const TerminalEnvironment& environment,
                                         text::TerminalEncoding encoding);

// The display of a run: what was asked for, and for auto what the terminal can show, best
// first. `terminalUsable`: a terminal that can show pictures is on standard output.
DisplayKind displayKindFor(DisplayChoice choice, bool terminalUsable, const TerminalAbilities& abilities);

}  // namespace tsubahaki::terminal::program
