#pragma once

#include <boost/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "server/store/run_store.h"

namespace tsubahaki::server::http {

// The player's messages. Parsed here, with the JSON library's limits, and nowhere else.
struct StartMessage {
    bool daily = false;
    bool listed = true;
    std::string version;
};
struct ResumeMessage {
    std::string id;
    std::string token;
};
struct FinishMessage {};
struct NameMessage {
    std::string name;
};
using ClientMessage = std::variant<StartMessage, ResumeMessage, FinishMessage, NameMessage>;

inline constexpr std::size_t MAX_JSON_BYTES = 4096;

// The message; nothing, with the reason, for anything else (a field it does not know, such as
// a pay, is refused too: a client tells keys, never results).
std::optional<ClientMessage> parseClientMessage(std::string_view text, std::string& error);

// The server's messages, serialized.
std::string errorMessage(const std::string& code, const std::string& message);
boost::json::array boardJson(const std::vector<store::BoardEntry>& entries);
std::string isoTime(std::int64_t unixMs);

}  // namespace tsubahaki::server::http
