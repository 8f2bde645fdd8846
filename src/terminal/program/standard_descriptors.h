#pragma once

namespace tsubahaki::terminal::program {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, lowest first, so that no
// file the game opens later takes the place of a standard stream: with standard output closed,
// a replay being recorded would otherwise get descriptor 1 and the game's text with it. False
// when one of them cannot be opened.
bool ensureStandardDescriptors() noexcept;

}  // namespace tsubahaki::terminal::program
