#pragma once

#include <span>
#include <string_view>

namespace tsubahaki::terminal::program {

// The whole program: options, the real platform on this process's terminal, one run.
int runProgram(std::span<const std::string_view> arguments);

}  // namespace tsubahaki::terminal::program
