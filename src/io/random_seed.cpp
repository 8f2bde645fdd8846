#include "io/random_seed.h"

#include <sys/random.h>

#include <cstring>

#include "io/interrupted.h"

namespace tsubahaki::io {

// Four bytes come whole once the kernel's pool is ready; a wait for it that a signal interrupts
// is made again. A run never falls back to the clock: a seed anyone can guess would let a shift
// be searched ahead and played into the table to the yen.
std::optional<std::uint32_t> randomSeed(std::string& error) {
    std::uint8_t bytes[sizeof(std::uint32_t)];
    if (!randomBytes(bytes, error)) return std::nullopt;
    std::uint32_t seed = 0;
    std::memcpy(&seed, bytes, sizeof seed);
    return seed;
}

bool randomBytes(std::span<std::uint8_t> bytes, std::string& error) {
    const ssize_t got = retryOnInterrupt([&] { return ::getrandom(bytes.data(), bytes.size(), 0); });
    if (got < 0) {
        error = std::strerror(errno);
        return false;
    }
    if (static_cast<std::size_t>(got) != bytes.size()) {
        error = "it gave too few bytes";
        return false;
    }
    return true;
}

}  // namespace tsubahaki::io
