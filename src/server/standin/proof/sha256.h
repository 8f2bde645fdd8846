#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tsubahaki::server::proof {

// Stands in for the proof library's SHA-256 until it is merged: the digest as 64 hex digits.
std::string sha256Hex(std::span<const std::uint8_t> bytes);

}  // namespace tsubahaki::server::proof
