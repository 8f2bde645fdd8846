#pragma once

#include <boost/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "server/client/server_client.h"
#include "server/protocol/messages.h"
#include "terminal/program/online_link.h"

namespace tsubahaki::terminal::online {

// Why a call to the server failed, in the words the player reads: the system's, TLS's or the
// server's own.
std::string failureOf(const std::exception& failure);

// The next message of the socket; nothing, with the reason in error, when the link ended, the
// message is not one of the protocol's or it is the server's refusal.
std::optional<server::protocol::ServerMessage> readMessage(server::client::Socket& socket, std::string& error);

// The JSON object an HTTP answer of the API holds; nothing, with the reason, for a refusal or
// anything that is not an object.
std::optional<boost::json::object> replyObject(const server::client::HttpAnswer& answer, std::string& error);

std::vector<program::WorldEntry> worldEntries(const std::vector<server::protocol::BoardPlace>& places);
std::vector<program::WorldEntry> worldEntries(const boost::json::array& runs);

}  // namespace tsubahaki::terminal::online
