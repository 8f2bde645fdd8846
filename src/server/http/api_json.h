#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "server/protocol/messages.h"
#include "server/store/run_store.h"

namespace tsubahaki::server::http {

// The HTTP API's bodies. The sockets' messages are the protocol library's; only what the HTTP
// answers alone say is written here.

// A board's runs; an unlisted run's entry has its name and pay but no id, so the board leads
// nobody to a run its player kept to those who were given its id.
boost::json::array boardJson(const std::vector<store::BoardEntry>& entries);
// The board as a socket's message tells it: places, names and pays.
std::vector<protocol::BoardPlace> boardPlaces(const std::vector<store::BoardEntry>& entries);
// An error, the same object a socket closes with.
std::string errorBody(const std::string& code, const std::string& message);
std::string isoTime(std::int64_t unixMs);

}  // namespace tsubahaki::server::http
