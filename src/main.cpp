#include <memory>
#include <string_view>
#include <vector>

#include "terminal/program/program.h"
#include "terminal/program/standard_descriptors.h"
#if TSUBAHAKI_ONLINE
#include "terminal/online/server_link.h"
#endif

namespace {

// The way to a server, when the game is built with one.
std::unique_ptr<tsubahaki::terminal::program::OnlineLink> onlineLink() {
#if TSUBAHAKI_ONLINE
    return tsubahaki::terminal::online::makeServerLink();
#else
    return nullptr;
#endif
}

}  // namespace

// The locale is set inside the program, once a setgid install has given up its group.
int main(int argc, char** argv) {
    if (!tsubahaki::terminal::program::ensureStandardDescriptors()) return 2;
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const auto online = onlineLink();
    return tsubahaki::terminal::program::runProgram(arguments, online.get());
}
