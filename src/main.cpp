#include <string_view>
#include <vector>

#include "terminal/program/program.h"
#include "terminal/program/standard_descriptors.h"

// The locale is set inside the program, once a setgid install has given up its group.
int main(int argc, char** argv) {
    if (!tsubahaki::terminal::program::ensureStandardDescriptors()) return 2;
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return tsubahaki::terminal::program::runProgram(arguments);
}
