#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsubahaki::server::client {

// Where a server answers: its host and port, and whether the link is TLS (https://, wss://).
struct Endpoint {
    std::string host;
    std::uint16_t port = 0;
    bool tls = false;
};

// A server's address as a player writes it: http://, https://, ws:// or wss://, a host (a name,
// an IPv4 address or a bracketed IPv6 one), an optional port and an optional path, which is kept
// ("" or "/..."), without its query. Nothing, with one line in error, for anything else.
struct ServerUrl {
    Endpoint endpoint;
    std::string path;
};
std::optional<ServerUrl> parseServerUrl(std::string_view text, std::string& error);

// A plain answer of the server's HTTP API.
struct HttpAnswer {
    int status = 0;
    std::string body;
    std::map<std::string, std::string> headers;  // names in lower case
};

// One request to the server, on a connection of its own. Throws boost::system::system_error when
// the server cannot be reached, or, over TLS, when its certificate is not one the system's store
// (or SSL_CERT_FILE, SSL_CERT_DIR) vouches for, for that host name.
HttpAnswer request(const Endpoint& server, const std::string& method, const std::string& target,
                   const std::string& body = "", const std::map<std::string, std::string>& headers = {});
HttpAnswer request(const std::string& host, std::uint16_t port, const std::string& method, const std::string& target,
                   const std::string& body = "", const std::map<std::string, std::string>& headers = {});

// A WebSocket to the server: the play or the watch protocol. Opening it throws as request does.
class Socket {
public:
    // headers are added to the opening request (a proxy's X-Forwarded-For, say).
    Socket(const Endpoint& server, const std::string& target, const std::map<std::string, std::string>& headers = {});
    Socket(const std::string& host, std::uint16_t port, const std::string& target,
           const std::map<std::string, std::string>& headers = {});
    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Throws boost::system::system_error when the socket is closed or broken.
    void sendText(const std::string& text);
    void sendBinary(const std::vector<std::uint8_t>& bytes);
    struct Message {
        bool text = true;
        std::string data;
        bool closed = false;   // the server closed the socket, or the link broke
        int closeCode = 0;
    };
    Message read();
    void close();
    // Ends the link under a read another thread is blocked in, which then returns closed. The one
    // call that may come from another thread.
    void interrupt();

private:
    struct Parts;
    Parts* parts_;
};

}  // namespace tsubahaki::server::client
