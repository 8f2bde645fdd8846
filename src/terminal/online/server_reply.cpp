/*
 * Turns what the server sends into values the game can use, or into an empty result with a
 * sentence in `error` saying why. WebSocket messages pass through readMessage, HTTP bodies through
 * replyObject, and both kinds of board end as the same WorldEntry list. Nothing here catches what
 * a socket read throws, so callers do that and can word it with failureOf.
 */
#include <boost/system/system_error.hpp>

#include "terminal/online/internal/server_reply.h"

namespace tsubahaki::terminal::online {
namespace json = boost::json;
namespace protocol = server::protocol;

std::string failureOf(const std::exception& failure) {
    if (const auto* system = dynamic_cast<const boost::system::system_error*>(&failure)) return system->code().message();
    return failure.what();
}

std::optional<protocol::ServerMessage> readMessage(server::client::Socket& socket, std::string& error) {
    const server::client::Socket::Message message = socket.read();
    if (message.closed) {
        // StreamedRun::finish compares `error` with this exact text, so the two must change
        // together.
        error = "the server closed the link";
        return std::nullopt;
    }
    // A binary message is treated like text that does not parse: where a reply is awaited, only
    // text counts.
    protocol::MessageError refused;
    std::optional<protocol::ServerMessage> parsed =
        message.text ? protocol::parseServerMessage(message.data, refused) : std::nullopt;
    if (!parsed) {
        error = "the server sent what the game does not understand";
        return std::nullopt;
    }
    // A refusal parses well but is returned as a failure, so a caller that gets a message never
    // gets an ErrorMessage.
    if (const auto* refusal = std::get_if<protocol::ErrorMessage>(&*parsed)) {
        error = "the server refused: " + refusal->message + " (" + refusal->code + ")";
        return std::nullopt;
    }
    return parsed;
}

namespace {

std::string stringAt(const json::object& object, std::string_view key) {
    const json::value* value = object.if_contains(key);
    return value && value->is_string() ? std::string(value->as_string()) : std::string();
}

}  // namespace

std::optional<json::object> replyObject(const server::client::HttpAnswer& answer, std::string& error) {
    // With an error code to fill, malformed JSON does not throw: it leaves `object` null, and the
    // status can still be reported below.
    json::error_code failure;
    json::value parsed = json::parse(answer.body, failure);
    const json::object* object = failure ? nullptr : parsed.if_object();
    // The status comes before the body's shape, so an error page that is not JSON still tells its
    // number. A 404 with the message "no run" gives "the server refused (HTTP 404: no run)",
    // without one "the server refused (HTTP 404)".
    if (answer.status != 200) {
        const std::string said = object ? stringAt(*object, "message") : std::string();
        error = "the server refused (HTTP " + std::to_string(answer.status) + (said.empty() ? "" : ": " + said) + ")";
        return std::nullopt;
    }
    if (!object) {
        error = "the server's answer is not the game's API";
        return std::nullopt;
    }
    return *object;
}

std::vector<program::WorldEntry> worldEntries(const std::vector<protocol::BoardPlace>& places) {
    std::vector<program::WorldEntry> entries;
    for (const protocol::BoardPlace& place : places) entries.push_back({place.place, place.name, place.pay});
    return entries;
}

std::vector<program::WorldEntry> worldEntries(const json::array& runs) {
    std::vector<program::WorldEntry> entries;
    for (const json::value& run : runs) {
        const json::object* fields = run.if_object();
        if (!fields) continue;
        const json::value* place = fields->if_contains("place");
        const json::value* pay = fields->if_contains("pay");
        // An entry without a whole-number place and pay is skipped and the rest kept; a missing
        // name only leaves the name empty.
        if (!place || !pay || !place->is_int64() || !pay->is_int64()) continue;
        entries.push_back({static_cast<int>(place->as_int64()), stringAt(*fields, "name"),
                           static_cast<std::int32_t>(pay->as_int64())});
    }
    return entries;
}

}  // namespace tsubahaki::terminal::online
