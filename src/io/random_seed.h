#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tsubahaki::io {

// A seed drawn from the kernel's random source, which nobody can predict from the clock or
// search ahead; nothing, with the reason in error, when the source cannot give one.
std::optional<std::uint32_t> randomSeed(std::string& error);

// Fills bytes from the same source (at most 256 bytes, which the kernel gives whole); false, with
// the reason in error, when it cannot.
bool randomBytes(std::span<std::uint8_t> bytes, std::string& error);

}  // namespace tsubahaki::io
