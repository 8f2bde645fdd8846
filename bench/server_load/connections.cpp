#include "connections.h"

#include <stdexcept>

namespace tsubahaki::bench::load {

asio::ip::address_v4 sourceAddress(int group, int index) {
    const auto x = static_cast<unsigned>(index / 250);
    const auto y = static_cast<unsigned>(index % 250 + 1);
    return asio::ip::address_v4((127u << 24) | (static_cast<unsigned>(group) << 16) | (x << 8) | y);
}

asio::awaitable<tcp::socket> connectFrom(asio::ip::address_v4 source, std::uint16_t port) {
    tcp::socket socket(co_await asio::this_coro::executor);
    socket.open(tcp::v4());
    socket.bind({source, 0});
    co_await socket.async_connect({asio::ip::address_v4::loopback(), port}, asio::use_awaitable);
    socket.set_option(tcp::no_delay(true));
    co_return socket;
}

asio::awaitable<WebSocket> openWebSocket(asio::ip::address_v4 source, std::uint16_t port, const std::string& target) {
    WebSocket socket(co_await connectFrom(source, port));
    socket.read_message_max(2 * 1024 * 1024);
    co_await socket.async_handshake("127.0.0.1", target, asio::use_awaitable);
    co_return socket;
}

asio::awaitable<void> sendText(WebSocket& socket, const std::string& text) {
    socket.text(true);
    co_await socket.async_write(asio::buffer(text), asio::use_awaitable);
}

asio::awaitable<json::object> readJson(WebSocket& socket) {
    beast::flat_buffer buffer;
    co_await socket.async_read(buffer, asio::use_awaitable);
    if (!socket.got_text()) throw std::runtime_error("a binary message where the protocol has text");
    co_return json::parse(beast::buffers_to_string(buffer.data())).as_object();
}

}  // namespace tsubahaki::bench::load
