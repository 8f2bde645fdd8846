#include "server/client/server_client.h"

#include <openssl/ssl.h>
#include <sys/socket.h>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast.hpp>
#include <boost/beast/ssl.hpp>

namespace tsubahaki::server::client {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

namespace {

// The peer is verified against the system's certificate store (or SSL_CERT_FILE and SSL_CERT_DIR,
// which OpenSSL's default paths honour) and must be the host asked for: a link to anyone else is
// refused before a byte of the game is sent.
ssl::context verifyingContext() {
    ssl::context context(ssl::context::tls_client);
    context.set_default_verify_paths();
    context.set_verify_mode(ssl::verify_peer);
    return context;
}

// The host's name in the hello (SNI), as a server behind a shared address needs, and the check
// of the certificate against it.
template <typename TlsStream>
void nameTheHost(TlsStream& stream, const std::string& host) {
    if (!SSL_set_tlsext_host_name(stream.native_handle(), host.c_str())) {
        throw boost::system::system_error(
            beast::error_code(static_cast<int>(::ERR_get_error()), asio::error::get_ssl_category()));
    }
    stream.set_verify_callback(ssl::host_name_verification(host));
}

template <typename Stream>
HttpAnswer exchange(Stream& stream, const Endpoint& server, const std::string& method, const std::string& target,
                    const std::string& body, const std::map<std::string, std::string>& headers) {
    http::request<http::string_body> req{http::string_to_verb(method), target, 11};
    req.set(http::field::host, server.host);
    for (const auto& [name, value] : headers) req.set(name, value);
    req.body() = body;
    req.prepare_payload();
    http::write(stream, req);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(16 * 1024 * 1024);
    if (method == "HEAD") parser.skip(true);
    http::read(stream, buffer, parser);
    auto res = parser.release();
    HttpAnswer answer{static_cast<int>(res.result_int()), res.body(), {}};
    for (const auto& field : res) {
        std::string name(field.name_string());
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        answer.headers[name] = std::string(field.value());
    }
    return answer;
}

tcp::resolver::results_type resolve(asio::io_context& io, const Endpoint& server) {
    return tcp::resolver(io).resolve(server.host, std::to_string(server.port));
}

}  // namespace

HttpAnswer request(const Endpoint& server, const std::string& method, const std::string& target,
                   const std::string& body, const std::map<std::string, std::string>& headers) {
    asio::io_context io;
    beast::error_code ignored;
    if (!server.tls) {
        beast::tcp_stream stream(io);
        stream.connect(resolve(io, server));
        HttpAnswer answer = exchange(stream, server, method, target, body, headers);
        stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        return answer;
    }
    ssl::context context = verifyingContext();
    beast::ssl_stream<beast::tcp_stream> stream(io, context);
    nameTheHost(stream, server.host);
    beast::get_lowest_layer(stream).connect(resolve(io, server));
    stream.handshake(ssl::stream_base::client);
    HttpAnswer answer = exchange(stream, server, method, target, body, headers);
    stream.shutdown(ignored);
    return answer;
}

HttpAnswer request(const std::string& host, std::uint16_t port, const std::string& method, const std::string& target,
                   const std::string& body, const std::map<std::string, std::string>& headers) {
    return request(Endpoint{host, port, false}, method, target, body, headers);
}

struct Socket::Parts {
    asio::io_context io;
    ssl::context context = verifyingContext();
    std::optional<beast::websocket::stream<tcp::socket>> plain;
    std::optional<beast::websocket::stream<beast::ssl_stream<tcp::socket>>> secure;

    template <typename Use>
    auto with(Use use) {
        if (secure) return use(*secure);
        return use(*plain);
    }
};

namespace {

template <typename WebSocket>
void openSocket(WebSocket& ws, asio::io_context& io, const Endpoint& server, const std::string& target,
                const std::map<std::string, std::string>& headers) {
    asio::connect(beast::get_lowest_layer(ws), resolve(io, server));
    ws.read_message_max(2 * 1024 * 1024);
    ws.set_option(beast::websocket::stream_base::decorator([headers](beast::websocket::request_type& r) {
        for (const auto& [name, value] : headers) r.set(name, value);
    }));
    if constexpr (!std::is_same_v<WebSocket, beast::websocket::stream<tcp::socket>>) {
        nameTheHost(ws.next_layer(), server.host);
        ws.next_layer().handshake(ssl::stream_base::client);
    }
    // The Host header carries the port when it is not the scheme's own, as a browser sends it.
    ws.handshake(server.host, target);
}

}  // namespace

Socket::Socket(const Endpoint& server, const std::string& target, const std::map<std::string, std::string>& headers)
    : parts_(new Parts) {
    try {
        if (server.tls) parts_->secure.emplace(parts_->io, parts_->context);
        else parts_->plain.emplace(parts_->io);
        parts_->with([&](auto& ws) { openSocket(ws, parts_->io, server, target, headers); });
    } catch (...) {
        delete parts_;
        throw;
    }
}

Socket::Socket(const std::string& host, std::uint16_t port, const std::string& target,
               const std::map<std::string, std::string>& headers)
    : Socket(Endpoint{host, port, false}, target, headers) {}

Socket::~Socket() { delete parts_; }

void Socket::sendText(const std::string& text) {
    parts_->with([&](auto& ws) {
        ws.text(true);
        ws.write(asio::buffer(text));
    });
}

void Socket::sendBinary(const std::vector<std::uint8_t>& bytes) {
    parts_->with([&](auto& ws) {
        ws.binary(true);
        ws.write(asio::buffer(bytes));
    });
}

Socket::Message Socket::read() {
    return parts_->with([](auto& ws) -> Message {
        beast::flat_buffer buffer;
        beast::error_code failure;
        ws.read(buffer, failure);
        if (failure) return {true, "", true, static_cast<int>(ws.reason().code)};
        return {ws.got_text(), beast::buffers_to_string(buffer.data()), false, 0};
    });
}

void Socket::close() {
    parts_->with([](auto& ws) {
        beast::error_code ignored;
        ws.close(beast::websocket::close_code::normal, ignored);
    });
}

// shutdown(2) on the descriptor itself: the one thing about the socket another thread may do
// while a read waits on it, which it wakes with the link's end.
void Socket::interrupt() {
    // A link already down needs no ending: its failure is no news.
    parts_->with([](auto& ws) { static_cast<void>(::shutdown(beast::get_lowest_layer(ws).native_handle(), SHUT_RDWR)); });
}

}  // namespace tsubahaki::server::client
