#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "support/ranking_property.h"
#include "support/scratch_directory.h"

namespace tsubahaki::ranking {
namespace {

// A file system in memory where the system has one: every phase puts its table on the disk, and
// thousands of those on a real disk take the better part of a minute.
std::filesystem::path inMemoryWherePossible() {
    std::error_code error;
    const std::filesystem::path memory = "/dev/shm";
    return std::filesystem::is_directory(memory, error) && ::access(memory.c_str(), W_OK) == 0
               ? memory
               : std::filesystem::temp_directory_path();
}

// Random ranking files, results and typed input, from fixed seeds: the phase never crashes or
// hangs, never touches bytes past the five records, and never prints a control byte.
TEST(RankingRandomTest, AnyFileAnyResultAnyInputKeepsThePhasesPromises) {
    testing::ScratchDirectory directory(inMemoryWherePossible());
    std::mt19937 random(20261214);
    const auto byte = [&] {
        // Names and pays full of the interesting bytes: NUL, ESC, spaces, lead bytes, 0xFF.
        static constexpr unsigned char SPECIAL[] = {0x00, 0x1B, 0x20, 0x0A, 0x09, 0x7F, 0x81, 0x82, 0xFF, 'a'};
        const unsigned pick = random() % 4;
        return static_cast<char>(pick == 0 ? SPECIAL[random() % sizeof SPECIAL] : random() % 256);
    };
    for (int round = 0; round < 3000; ++round) {
        std::string input;
        const std::int32_t rankValue = round % 3 == 0 ? static_cast<std::int32_t>(random()) : static_cast<std::int32_t>(random() % 3000) - 500;
        input.append(reinterpret_cast<const char*>(&rankValue), sizeof rankValue);
        const unsigned length = random() % 260;
        input.push_back(static_cast<char>(length & 0xFF));
        input.push_back(static_cast<char>(length >> 8));
        const unsigned extra = length + random() % 80;
        for (unsigned i = 0; i < extra; ++i) input.push_back(byte());
        const std::string failure = testing::checkRankingPhase(input, "quelp.dat");
        ASSERT_EQ(failure, "") << "round " << round;
    }
}

}  // namespace
}  // namespace tsubahaki::ranking
