#include <string>
#include <vector>

#include "io/windows_path.h"
#include "windows/windows_program.h"

// The arguments come in UTF-16, so a path in any script reaches the program whole; it keeps them
// in UTF-8.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(tsubahaki::io::utf8Path(argv[i]));
    return tsubahaki::windows::runWindowsProgram(arguments);
}
