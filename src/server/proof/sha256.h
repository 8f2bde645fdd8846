#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tsubahaki::server::proof {

// SHA-256 (FIPS 180-4), small and our own: the server keeps only the hash of a run's token, so
// no secret lies at rest, and hashes a run's seed and answers to know a submission seen before.
class Sha256 {
public:
    Sha256();
    void add(std::span<const std::uint8_t> bytes);
    void add(std::string_view text);
    // The digest of everything added; the hash is spent after it.
    std::array<std::uint8_t, 32> finish();

private:
    void compressBlock();

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> block_{};
    std::size_t blockUsed_ = 0;
    std::uint64_t bitCount_ = 0;
};

// The digest in lower-case hex (64 characters).
std::string sha256Hex(std::span<const std::uint8_t> bytes);
std::string sha256Hex(std::string_view text);
std::string hex(std::span<const std::uint8_t> bytes);

}  // namespace tsubahaki::server::proof
