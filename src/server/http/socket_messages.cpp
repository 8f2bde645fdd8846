/*
 * Reads one bounded WebSocket message at a time into the caller's buffer, and sends a last text
 * before closing.
 */
#include "server/http/shared.h"

namespace tsubahaki::server::http {

asio::awaitable<ReadMessage> readMessage(WebSocket& socket, beast::flat_buffer& buffer) {
    // Drops the previous message, so the caller must be done with it.
    buffer.clear();
    for (;;) {
        // Never more than one byte past the limit: that byte is enough to know the message is too large.
        const std::size_t room = protocol::MAX_MESSAGE_BYTES + 1 - buffer.size();
        auto [failure, size] = co_await socket.async_read_some(buffer, room, asio::as_tuple(asio::use_awaitable));
        if (failure) co_return ReadMessage{failure, false};
        // Tested before is_message_done, so a message one byte over is refused even when complete;
        // one of exactly the limit passes.
        if (buffer.size() > protocol::MAX_MESSAGE_BYTES) co_return ReadMessage{{}, true};
        if (socket.is_message_done()) co_return ReadMessage{{}, false};
    }
}

std::string wire(const protocol::ServerMessage& message) { return protocol::serialise(message); }

// The write refers to text without copying it, so the caller keeps it alive until this returns. A
// failed write skips the close.
asio::awaitable<void> sayAndClose(WebSocket& socket, const std::string& text, beast::websocket::close_code code) {
    socket.text(true);
    auto [failure, size] = co_await socket.async_write(asio::buffer(text), asio::as_tuple(asio::use_awaitable));
    if (failure) co_return;
    co_await socket.async_close(code, asio::as_tuple(asio::use_awaitable));
}

}  // namespace tsubahaki::server::http
