// libFuzzer target: one whole ranking phase on a ranking file, a result and typed input taken
// from the fuzzer's bytes. A broken promise aborts with its reason.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/ranking_property.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    static const std::string path = "/tmp/tsubahaki-ranking-fuzz-" + std::to_string(::getpid()) + ".dat";
    const std::string failure =
        tsubahaki::testing::checkRankingPhase(std::string_view(reinterpret_cast<const char*>(data), size), path);
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
