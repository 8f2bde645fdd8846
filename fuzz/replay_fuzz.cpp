// libFuzzer target: the fuzzer's bytes read as a replay file. A broken promise of the reader
// aborts with its reason.

#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "support/replay_property.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string failure = tsubahaki::testing::checkReplayReader(std::span<const std::uint8_t>(data, size));
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
