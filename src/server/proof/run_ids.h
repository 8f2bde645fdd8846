#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tsubahaki::server::proof {

inline constexpr std::size_t RUN_ID_BYTES = 16;     // 22 characters
inline constexpr std::size_t RUN_TOKEN_BYTES = 32;  // 43 characters

// Base64url (RFC 4648, section 5) without padding: safe in a path and a query as it is.
std::string base64Url(std::span<const std::uint8_t> bytes);

// A run's id and its token, drawn from the kernel's random source so that nobody guesses one;
// nothing, with the reason in error, when the source fails (never a weaker one instead).
std::optional<std::string> newRunId(std::string& error);
std::optional<std::string> newRunToken(std::string& error);

}  // namespace tsubahaki::server::proof
