/*
 * Splits a server address into an endpoint and a path, refusing what it cannot read with a reason
 * in error. parseServerUrl() picks the scheme, which supplies the default port and the TLS choice,
 * drops any query or fragment, and hands the part before the first slash to readAuthority(), which
 * may replace the port.
 */
#include <array>
#include <charconv>

#include "server/client/server_client.h"

namespace tsubahaki::server::client {
namespace {

struct Scheme {
    std::string_view prefix;
    bool tls;
    std::uint16_t port;
};
constexpr std::array<Scheme, 4> SCHEMES{{{"http://", false, 80}, {"https://", true, 443},
                                          {"ws://", false, 80}, {"wss://", true, 443}}};

// Letters, digits, '-' and '.': a host name or an IPv4 address; anything else (a user's
// "name@", a space, a control byte) is no host the client goes to.
bool plainHost(std::string_view host) {
    if (host.empty()) return false;
    for (const char c : host) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '-' || c == '.';
        if (!allowed) return false;
    }
    return true;
}

bool ipv6Host(std::string_view host) {
    if (host.empty()) return false;
    for (const char c : host) {
        const bool allowed = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') || c == ':' ||
                             c == '.';
        if (!allowed) return false;
    }
    return true;
}

// The whole text must be a number from 1 to 65535: "80x" stops from_chars early, and "0", "70000"
// and "-1" are refused too.
std::optional<std::uint16_t> portOf(std::string_view text) {
    unsigned value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || failure != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

// host[:port] or [v6]:port into the endpoint; false when it is neither.
bool readAuthority(std::string_view authority, Endpoint& endpoint) {
    std::string_view host = authority;
    std::string_view port;
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return false;
        // For "[::1]:8080" close is 4, so host is "::1" and rest is ":8080".
        host = authority.substr(1, close - 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':')) return false;
        if (!rest.empty()) port = rest.substr(1);
        if (!ipv6Host(host) || (!rest.empty() && port.empty())) return false;
    } else {
        // An IPv6 address without brackets is refused: in "::1" the first colon leaves an empty
        // host.
        const std::size_t colon = authority.find(':');
        if (colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
            if (port.empty()) return false;
        }
        if (!plainHost(host)) return false;
    }
    if (!port.empty()) {
        const auto number = portOf(port);
        if (!number) return false;
        endpoint.port = *number;
    }
    endpoint.host = std::string(host);
    return true;
}

}  // namespace

std::optional<ServerUrl> parseServerUrl(std::string_view text, std::string& error) {
    const Scheme* scheme = nullptr;
    for (const Scheme& known : SCHEMES) {
        if (text.starts_with(known.prefix)) scheme = &known;
    }
    if (!scheme) {
        error = "a server is named by an http://, https://, ws:// or wss:// address: " + std::string(text);
        return std::nullopt;
    }
    std::string_view rest = text.substr(scheme->prefix.size());
    rest = rest.substr(0, rest.find_first_of("?#"));
    const std::size_t slash = rest.find('/');
    ServerUrl url{{"", scheme->port, scheme->tls}, std::string(slash == std::string_view::npos ? "" : rest.substr(slash))};
    if (!readAuthority(rest.substr(0, slash), url.endpoint)) {
        error = "no host and port the game can reach in " + std::string(text);
        return std::nullopt;
    }
    return url;
}

}  // namespace tsubahaki::server::client
