#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tsubahaki::server::client {

// A plain answer of the server's HTTP API.
struct HttpAnswer {
    int status = 0;
    std::string body;
    std::map<std::string, std::string> headers;  // names in lower case
};

// One request to the server at host:port, on a connection of its own.
HttpAnswer request(const std::string& host, std::uint16_t port, const std::string& method, const std::string& target,
                   const std::string& body = "", const std::map<std::string, std::string>& headers = {});

// A WebSocket to the server: the play or the watch protocol.
class Socket {
public:
    Socket(const std::string& host, std::uint16_t port, const std::string& target);
    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    void sendText(const std::string& text);
    void sendBinary(const std::vector<std::uint8_t>& bytes);
    struct Message {
        bool text = true;
        std::string data;
        bool closed = false;   // the server closed the socket
        int closeCode = 0;
    };
    Message read();
    void close();

private:
    struct Parts;
    Parts* parts_;
};

}  // namespace tsubahaki::server::client
