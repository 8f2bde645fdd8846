#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tsubahaki::server::http {

// n random bytes from the kernel (getrandom), as base64url without padding.
std::string randomText(std::size_t bytes);
std::uint32_t randomSeed();
// Hex SHA-256 of a token: what the store keeps in its place.
std::string tokenHash(std::string_view token);
// Whether two secrets are equal, in a time that does not depend on where they differ.
bool sameSecret(std::string_view a, std::string_view b);

}  // namespace tsubahaki::server::http
