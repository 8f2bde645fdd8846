// libFuzzer target: the fuzzer's bytes as a run, a seed and answer records as an upload or the
// frames of a live run bring them. What decodeAnswers takes is played by verifyRun, which must
// end (libFuzzer's timeout catches a loop) with a verdict that keeps its promises.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "server/proof/run_proof.h"

namespace {

using namespace tsubahaki::server::proof;

void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void checkVerdict(const RunVerdict& verdict, std::size_t answerCount) {
    if (verdict.tickOfAnswer.size() != answerCount) fail("a tick for each answer");
    if (verdict.outcome != Outcome::Finished && verdict.pay != 0) fail("a pay for a run not finished");
    if (verdict.outcome != Outcome::Finished && verdict.reason.empty()) fail("no reason for a run not finished");
    if (verdict.shiftTicks < 0 || verdict.shiftTicks > 1500) fail("more ticks than a shift has");
    for (const std::int32_t tick : verdict.tickOfAnswer) {
        if (tick < -1 || tick >= verdict.shiftTicks) fail("an answer at a tick the shift did not play");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (size < sizeof(std::uint32_t)) return 0;
    std::uint32_t seed = 0;
    std::memcpy(&seed, data, sizeof seed);
    std::string error;
    const auto decoded = decodeAnswers(std::span(data + sizeof seed, size - sizeof seed), error);
    if (!decoded) {
        if (error.empty()) fail("a refusal without its reason");
        return 0;
    }
    if (decodeAnswers(answerRecords(decoded->answers), error)->answers != decoded->answers) {
        fail("answers that do not come back from their own records");
    }
    checkVerdict(verifyRun(seed, decoded->answers), decoded->answers.size());
    return 0;
}
