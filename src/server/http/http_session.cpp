/*
 * Serves one TCP connection: reads requests in a loop, applies the rate limit, and sends each to
 * the API, the site's files or a WebSocket session. An upgrade takes the stream away for good and
 * ends the loop; otherwise the loop goes on while the response keeps the connection alive.
 * Oversized requests surface as exceptions from the read and are answered once, after the loop,
 * before the connection closes.
 */
#include <boost/beast/websocket.hpp>

#include "server/http/messages.h"
#include "server/http/shared.h"

namespace tsubahaki::server::http {
namespace beast_http = beast::http;
namespace {

// The parser gets this limit for each request, since the method is unknown before the read; the
// smaller one is applied afterwards to API requests other than POST. A DELETE with 5000 bytes is
// read and then refused, while a body of 70000 bytes fails in the parser.
constexpr std::size_t MOST_UPLOAD_BYTES = 64 * 1024;
constexpr std::size_t MOST_BODY_BYTES = 4 * 1024;
constexpr std::uint32_t MOST_HEADER_BYTES = 8 * 1024;
constexpr auto IDLE = std::chrono::seconds(30);

// The client's address: the peer's, or the last hop of X-Forwarded-For when the peer is the
// proxy the operator named.
std::string clientAddress(const Server::Shared& shared, const tcp::socket& socket, const Request& request) {
    boost::system::error_code failure;
    // The error code form does not throw when the peer has already gone.
    const auto peer = socket.remote_endpoint(failure).address().to_string();
    if (!shared.options.trustedProxy || peer != *shared.options.trustedProxy) return peer;
    const auto forwarded = request.find("X-Forwarded-For");
    if (forwarded == request.end()) return peer;
    std::string hops(forwarded->value());
    const auto comma = hops.rfind(',');
    // The last hop is the one the named proxy added itself; earlier ones come from the client's
    // side. "a, b" gives "b".
    std::string last = comma == std::string::npos ? hops : hops.substr(comma + 1);
    // A hop of spaces only is emptied here; the next line then finds nothing, npos + 1 wraps to 0,
    // and the erase is harmless. The empty result falls back to the peer.
    last.erase(0, last.find_first_not_of(' '));
    last.erase(last.find_last_not_of(' ') + 1);
    return last.empty() ? peer : last;
}

Response refusal(const Request& request, beast_http::status status, const std::string& code,
                 const std::string& message) {
    Response response{status, request.version()};
    response.set(beast_http::field::content_type, "application/json");
    response.body() = errorMessage(code, message);
    return response;
}

// Call it only for a target that websocketRoute accepts, since whatever is not /api/play is
// treated as a watch path. It takes the stream and request by value because both must live through
// the awaits.
asio::awaitable<void> upgrade(Server::Shared& shared, beast::tcp_stream stream, Request request,
                              std::string address) {
    const std::string target(request.target());
    WebSocket socket(std::move(stream));
    // The HTTP loop left its 30 second deadline on the stream; it must go, or it would cut off the
    // session. The WebSocket layer's own timeouts take over.
    beast::get_lowest_layer(socket).expires_never();
    socket.set_option(beast::websocket::stream_base::timeout::suggested(beast::role_type::server));
    socket.read_message_max(MAX_JSON_BYTES);
    socket.set_option(beast::websocket::stream_base::decorator(
        [](beast::websocket::response_type& r) { r.set(beast_http::field::server, "tsubahaki-server"); }));
    co_await socket.async_accept(request, asio::use_awaitable);
    if (target == "/api/play") co_await playSession(shared, std::move(socket), address);
    else co_await watchSession(shared, std::move(socket), target.substr(std::string("/api/watch/").size()));
}

bool websocketRoute(std::string_view target) {
    // The prefix is 11 characters long, so a watch path needs at least one character of id. A
    // query string on /api/play makes it no match.
    return target == "/api/play" || (target.rfind("/api/watch/", 0) == 0 && target.size() > 11);
}

}  // namespace

asio::awaitable<void> httpSession(Server::Shared& shared, tcp::socket socket) {
    beast::tcp_stream stream(std::move(socket));
    // Shared by all passes of the loop, because a read may take in the start of the next request;
    // a parser, in contrast, serves one message only.
    beast::flat_buffer buffer;
    try {
        for (;;) {
            beast_http::request_parser<beast_http::string_body> parser;
            parser.header_limit(MOST_HEADER_BYTES);
            parser.body_limit(MOST_UPLOAD_BYTES);
            stream.expires_after(IDLE);
            co_await beast_http::async_read(stream, buffer, parser, asio::use_awaitable);
            Request request = parser.release();
            const auto address = clientAddress(shared, stream.socket(), request);
            Response response;
            if (!shared.requests.allow(address, shared.clock.steadyMs())) {
                response = refusal(request, beast_http::status::too_many_requests, "rate-limited", "too many requests");
            } else if (beast::websocket::is_upgrade(request) && websocketRoute(request.target())) {
                // stream and request are moved from here on, so the function must return without
                // touching the loop again.
                co_await upgrade(shared, std::move(stream), std::move(request), address);
                co_return;
            } else if (request.target().starts_with("/api/")) {
                const bool upload = request.method() == beast_http::verb::post;
                if (!upload && request.body().size() > MOST_BODY_BYTES)
                    response = refusal(request, beast_http::status::payload_too_large, "too-large", "the body is too large");
                else response = co_await apiResponse(shared, request);
            } else if (request.method() == beast_http::verb::get || request.method() == beast_http::verb::head) {
                response = serveSite(shared.options.site, request);
                if (request.method() == beast_http::verb::head) {
                    const auto length = response.body().size();
                    response.body().clear();
                    // The length is that of the body a GET would send. prepare_payload is skipped
                    // for HEAD below, as it would reset the length to that of the emptied body.
                    response.content_length(length);
                }
            } else {
                response = refusal(request, beast_http::status::method_not_allowed, "bad-message", "not allowed");
            }
            addPageHeaders(response);
            response.keep_alive(request.keep_alive());
            if (request.method() != beast_http::verb::head) response.prepare_payload();
            co_await beast_http::async_write(stream, response, asio::use_awaitable);
            if (!response.keep_alive()) break;
        }
    } catch (const boost::system::system_error& failure) {
        // Other failures, such as a closed connection or the idle timeout, get no answer.
        if (failure.code() == beast_http::error::body_limit || failure.code() == beast_http::error::header_limit) {
            Request none;
            Response response = refusal(none, beast_http::status::payload_too_large, "too-large", "the request is too large");
            addPageHeaders(response);
            response.keep_alive(false);
            response.prepare_payload();
            boost::system::error_code ignored;
            // The blocking write is used because co_await is not allowed in a handler.
            beast_http::write(stream, response, ignored);
        }
    }
    boost::system::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
}

}  // namespace tsubahaki::server::http
