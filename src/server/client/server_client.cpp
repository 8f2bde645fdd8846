/*
 * Talks to the server with blocking calls, over HTTP and over a WebSocket. request() opens a
 * connection, sends, reads the whole answer and shuts down again, while a Socket stays connected
 * from its constructor until it is closed or destroyed. Connection and send failures are thrown; a
 * failed Socket read is returned as a closed message.
 */
#include "server/client/server_client.h"

#include <boost/asio.hpp>
#include <boost/beast.hpp>

namespace tsubahaki::server::client {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

HttpAnswer request(const std::string& host, std::uint16_t port, const std::string& method, const std::string& target,
                   const std::string& body, const std::map<std::string, std::string>& headers) {
    asio::io_context io;
    beast::tcp_stream stream(io);
    stream.connect(tcp::resolver(io).resolve(host, std::to_string(port)));
    http::request<http::string_body> req{http::string_to_verb(method), target, 11};
    req.set(http::field::host, host);
    for (const auto& [name, value] : headers) req.set(name, value);
    req.body() = body;
    // Sets Content-Length from the body, so it must come after the body is in place.
    req.prepare_payload();
    http::write(stream, req);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(16 * 1024 * 1024);
    // A HEAD answer may give the length of a body that is never sent; without the skip the read
    // would wait for it.
    if (method == "HEAD") parser.skip(true);
    http::read(stream, buffer, parser);
    auto res = parser.release();
    HttpAnswer answer{static_cast<int>(res.result_int()), res.body(), {}};
    for (const auto& field : res) {
        std::string name(field.name_string());
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        answer.headers[name] = std::string(field.value());
    }
    beast::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    return answer;
}

struct Socket::Parts {
    // Declared before ws, which is built on it and must be destroyed first.
    asio::io_context io;
    beast::websocket::stream<tcp::socket> ws{io};
};

Socket::Socket(const std::string& host, std::uint16_t port, const std::string& target) : parts_(new Parts) {
    try {
        asio::connect(parts_->ws.next_layer(), tcp::resolver(parts_->io).resolve(host, std::to_string(port)));
        parts_->ws.read_message_max(2 * 1024 * 1024);
        parts_->ws.handshake(host, target);
    } catch (...) {
        // A destructor does not run for an object whose constructor threw, so parts_ has to be
        // freed here.
        delete parts_;
        throw;
    }
}

Socket::~Socket() { delete parts_; }

void Socket::sendText(const std::string& text) {
    parts_->ws.text(true);
    parts_->ws.write(asio::buffer(text));
}

void Socket::sendBinary(const std::vector<std::uint8_t>& bytes) {
    parts_->ws.binary(true);
    parts_->ws.write(asio::buffer(bytes));
}

Socket::Message Socket::read() {
    beast::flat_buffer buffer;
    beast::error_code failure;
    parts_->ws.read(buffer, failure);
    // Without a close frame, as after a dropped connection, the code is 0.
    if (failure) return {true, "", true, static_cast<int>(parts_->ws.reason().code)};
    return {parts_->ws.got_text(), beast::buffers_to_string(buffer.data()), false, 0};
}

void Socket::close() {
    beast::error_code ignored;
    parts_->ws.close(beast::websocket::close_code::normal, ignored);
}

}  // namespace tsubahaki::server::client
