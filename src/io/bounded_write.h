#pragma once

#include <string_view>

#include "timing/monotonic_instant.h"

namespace tsubahaki::io {

// Writes to a terminal that may take nothing at all (a stalled link, a paused emulator) without
// ever blocking: the descriptor is non-blocking for the call, whatever it was, and the write waits
// for room a few milliseconds at a time until the deadline; what the terminal has not taken by
// then is dropped. False when not all of it went out. Async-signal-safe: the emergency restore
// writes with it.
bool writeBefore(int fd, std::string_view bytes, timing::MonotonicInstant deadline) noexcept;

}  // namespace tsubahaki::io
