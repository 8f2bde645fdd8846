#include "server/live/redis/bus_url.h"

#include <charconv>

namespace tsubahaki::server::live::redis {

namespace {

constexpr std::string_view SCHEME = "redis://";

// from_chars stops at the first character that is no digit, so the end must be reached too: "12x"
// is refused, as are "", "-1" and a number above most.
std::optional<int> number(std::string_view digits, int most) {
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (value < 0 || value > most) return std::nullopt;
    return value;
}

std::optional<BusUrl> refuse(std::string& error, const char* why) {
    error = why;
    return std::nullopt;
}

// HOST or [IPV6], then :PORT if any; the rest is left in where.
bool takeHostAndPort(std::string_view& where, BusUrl& url) {
    std::size_t hostEnd = 0;
    // An IPv6 address has colons of its own, so the brackets mark its end: [::1]:6380 gives the
    // host ::1 and leaves :6380.
    if (where.starts_with('[')) {
        hostEnd = where.find(']');
        if (hostEnd == std::string_view::npos) return false;
        url.host = std::string(where.substr(1, hostEnd - 1));
        ++hostEnd;
    } else {
        hostEnd = std::min(where.find(':'), where.size());
        url.host = std::string(where.substr(0, hostEnd));
    }
    where.remove_prefix(hostEnd);
    if (url.host.empty()) return false;
    // Only a port may follow the host: [::1]x is refused, and with nothing left the default port
    // stays.
    if (!where.starts_with(':')) return where.empty();
    const auto port = number(where.substr(1), 65535);
    if (!port || *port == 0) return false;
    url.port = *port;
    return true;
}

}  // namespace

std::optional<BusUrl> parseBusUrl(std::string_view url, std::string& error) {
    if (!url.starts_with(SCHEME)) return refuse(error, "the bus URL is not a redis:// one");
    url.remove_prefix(SCHEME.size());
    BusUrl parsed;
    // Without a slash this is npos, and substr takes all that is left. A slash with nothing after
    // it is refused, as number takes no empty text.
    const auto path = url.find('/');
    std::string_view where = url.substr(0, path);
    if (path != std::string_view::npos) {
        const auto database = number(url.substr(path + 1), 9999);
        if (!database) return refuse(error, "the bus URL's database is not a number");
        parsed.database = *database;
    }
    if (const auto at = where.rfind('@'); at != std::string_view::npos) {
        const std::string_view user = where.substr(0, at);
        if (user.find(':') != std::string_view::npos)
            return refuse(error, "the bus URL carries a password; give it in --bus-password-file or REDISCLI_AUTH");
        parsed.user = std::string(user);
        where.remove_prefix(at + 1);
    }
    if (!takeHostAndPort(where, parsed)) return refuse(error, "the bus URL names no host and port Redis listens on");
    return parsed;
}

}  // namespace tsubahaki::server::live::redis
