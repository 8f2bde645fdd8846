/*
 * Checks how a server's address is split into host, port, TLS flag and path, and which of two
 * messages a bad one gets.
 */
#include <gtest/gtest.h>

#include "server/client/server_client.h"

namespace tsubahaki::server::client {
namespace {

// A link without a port gets 80 or, with TLS, 443. The path is kept as written, so a missing one
// stays empty and a lone slash stays a slash, while query and fragment are cut off: /abc?x=1#y
// gives /abc. The square brackets around an IPv6 host are taken away.
TEST(ServerUrlTest, TheFourSchemesGiveTheirPortsAndTheirLinks) {
    struct Case {
        std::string_view text;
        std::string host;
        std::uint16_t port;
        bool tls;
        std::string path;
    };
    const std::vector<Case> cases{
        {"http://example.org", "example.org", 80, false, ""},
        {"https://example.org/", "example.org", 443, true, "/"},
        {"ws://127.0.0.1:8080/r/abc", "127.0.0.1", 8080, false, "/r/abc"},
        {"wss://tsubahaki.example.org:8443/abc?x=1#y", "tsubahaki.example.org", 8443, true, "/abc"},
        {"http://[::1]:9000", "::1", 9000, false, ""},
        {"https://[::1]/r/x", "::1", 443, true, "/r/x"},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<ServerUrl> url = parseServerUrl(c.text, error);
        ASSERT_TRUE(url) << c.text << ": " << error;
        EXPECT_EQ(url->endpoint.host, c.host) << c.text;
        EXPECT_EQ(url->endpoint.port, c.port) << c.text;
        EXPECT_EQ(url->endpoint.tls, c.tls) << c.text;
        EXPECT_EQ(url->path, c.path) << c.text;
    }
}

TEST(ServerUrlTest, AnythingElseIsRefusedWithItsReason) {
    for (const std::string_view text : {"ftp://h", "example.org", "HTTP//h", ""}) {
        std::string error;
        EXPECT_FALSE(parseServerUrl(text, error)) << text;
        EXPECT_NE(error.find("a server is named by an http://"), std::string::npos) << text;
    }
    // The scheme is accepted here and the refusal is for what follows it. Ports run from 1 to
    // 65535, so 0 and 65536 fail, and a colon with nothing after it is not read as the default
    // port.
    for (const std::string_view text : {"http://", "http://user@h", "http://h:0", "http://h:65536", "http://h:",
                                        "http://h:8x", "http://[::1", "http://[::1]x", "http://[zz]:1", "http://h h"}) {
        std::string error;
        EXPECT_FALSE(parseServerUrl(text, error)) << text;
        EXPECT_NE(error.find("no host and port the game can reach"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace tsubahaki::server::client
