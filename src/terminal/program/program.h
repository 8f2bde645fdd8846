#pragma once

#include <span>
#include <string_view>

#include "terminal/program/online_link.h"

namespace tsubahaki::terminal::program {

// The whole program: options, the real platform on this process's terminal, one run. online: the
// way to a server, none in a game built without one.
int runProgram(std::span<const std::string_view> arguments, OnlineLink* online = nullptr);

}  // namespace tsubahaki::terminal::program
