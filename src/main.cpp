#include <clocale>
#include <string_view>
#include <vector>

#include "cli/program.h"
#include "cli/standard_descriptors.h"

int main(int argc, char** argv) {
    if (!tsubahaki::cli::ensureStandardDescriptors()) return 2;
    std::setlocale(LC_CTYPE, "");
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return tsubahaki::cli::runProgram(arguments);
}
