/*
 * Makes random texts and seeds from the kernel's generator, and hashes and compares secrets; a
 * failing generator throws, so no weaker value is ever returned.
 */
#include "server/http/secrets.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

#include "server/proof/sha256.h"

namespace tsubahaki::server::http {
namespace {

void fillRandom(std::uint8_t* into, std::size_t size) {
    for (std::size_t got = 0; got < size;) {
        const ssize_t n = ::getrandom(into + got, size - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::runtime_error("getrandom failed");
        // getrandom may give fewer bytes than asked, so the loop goes on from where it stopped.
        got += static_cast<std::size_t>(n);
    }
}

// Takes 6 bits at a time from the top of those held, then pads the last 2 or 4 with zero bits: the
// single byte 0xFF gives 63 and 48, "_w".
std::string base64url(const std::vector<std::uint8_t>& bytes) {
    static constexpr char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    std::uint32_t bits = 0;
    int held = 0;
    for (const auto byte : bytes) {
        bits = bits << 8 | byte;
        held += 8;
        while (held >= 6) text.push_back(DIGITS[(bits >> (held -= 6)) & 63]);
    }
    if (held > 0) text.push_back(DIGITS[(bits << (6 - held)) & 63]);
    return text;
}

}  // namespace

std::string randomText(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    fillRandom(bytes.data(), size);
    return base64url(bytes);
}

std::uint32_t randomSeed() {
    std::uint32_t seed = 0;
    fillRandom(reinterpret_cast<std::uint8_t*>(&seed), sizeof seed);
    return seed;
}

std::string tokenHash(std::string_view token) {
    return proof::sha256Hex({reinterpret_cast<const std::uint8_t*>(token.data()), token.size()});
}

bool sameSecret(std::string_view a, std::string_view b) {
    // Without the length check "a" and "a" plus a zero byte would match, since the loop reads 0
    // past the shorter end.
    unsigned char differ = a.size() == b.size() ? 0 : 1;
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = i < a.size() ? a[i] : 0;
        const auto y = i < b.size() ? b[i] : 0;
        differ |= static_cast<unsigned char>(x ^ y);
    }
    return differ == 0;
}

}  // namespace tsubahaki::server::http
