#include <windows.h>
#include <bcrypt.h>

#include <cstring>

#include "io/random_seed.h"

namespace tsubahaki::io {

// The system's preferred generator, the one the kernel seeds: a run never falls back to the
// clock, since a seed anyone can guess would let a shift be searched ahead.
std::optional<std::uint32_t> randomSeed(std::string& error) {
    unsigned char bytes[sizeof(std::uint32_t)];
    const NTSTATUS status = BCryptGenRandom(nullptr, bytes, sizeof bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (!BCRYPT_SUCCESS(status)) {
        error = "BCryptGenRandom failed";
        return std::nullopt;
    }
    std::uint32_t seed = 0;
    std::memcpy(&seed, bytes, sizeof seed);
    return seed;
}

}  // namespace tsubahaki::io
