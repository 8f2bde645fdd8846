#pragma once

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <boost/json.hpp>
#include <cstdint>
#include <string>

namespace tsubahaki::bench::load {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace json = boost::json;
using tcp = asio::ip::tcp;
using WebSocket = beast::websocket::stream<tcp::socket>;

// The loopback source address of client index of a group: 127.G.x.y. The server counts its
// rate limits per address, so many players spread over many addresses stay within them, as
// many players on many machines would.
asio::ip::address_v4 sourceAddress(int group, int index);

// A socket from source to the server on loopback.
asio::awaitable<tcp::socket> connectFrom(asio::ip::address_v4 source, std::uint16_t port);
// A WebSocket to target (/api/play, /api/watch/ID) from source.
asio::awaitable<WebSocket> openWebSocket(asio::ip::address_v4 source, std::uint16_t port, const std::string& target);

asio::awaitable<void> sendText(WebSocket& socket, const std::string& text);
// The next message, which must be text; a binary one is an error of the protocol.
asio::awaitable<json::object> readJson(WebSocket& socket);

}  // namespace tsubahaki::bench::load
