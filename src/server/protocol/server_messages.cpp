/*
 * Turns server messages into JSON text and JSON text back into server messages. Writing visits the
 * message variant, and the overload for its type builds an object whose "type" field names the
 * message. Reading parses the text into a typed object, picks a reader by that type and lets it
 * take its fields through one shared FieldReader. The readers don't stop at a bad field: the
 * FieldReader remembers it, and parseServerMessage asks once at the end, so a half-good message is
 * built but not returned.
 */
#include <boost/json.hpp>
#include <limits>

#include "server/protocol/internal/json_fields.h"
#include "server/protocol/internal/message_type.h"
#include "server/protocol/messages.h"

namespace tsubahaki::server::protocol {
namespace {

namespace json = boost::json;

// The bounds are 64-bit so that a field can be checked at full width before it is cast down.
// SEED_HIGH is 4294967295, which an int32 could not hold.
constexpr std::int64_t INT32_LOW = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t INT32_HIGH = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t SEED_HIGH = std::numeric_limits<std::uint32_t>::max();
constexpr std::int64_t INT64_HIGH = std::numeric_limits<std::int64_t>::max();

// Writes an empty optional as an explicit null, unlike day, reason and an end's pay, whose keys
// are left out when empty.
template <typename T>
json::value orNull(const std::optional<T>& value) {
    return value ? json::value_from(*value) : json::value(nullptr);
}

// Keeps the order of top; an empty board becomes an empty array, not null.
json::array boardJson(const std::vector<BoardPlace>& top) {
    json::array places;
    for (const BoardPlace& entry : top) {
        places.push_back(json::object{{"place", entry.place}, {"name", entry.name}, {"pay", entry.pay}});
    }
    return places;
}

// Visitor for serialise. std::visit needs an overload for each alternative, so a new message type
// won't compile until it has one here.
struct ServerObject {
    json::object operator()(const StartedMessage& m) const {
        json::object object{
            {"type", "started"}, {"id", m.id}, {"token", m.token}, {"seed", m.seed}, {"top", boardJson(m.top)}};
        if (m.day) object["day"] = *m.day;
        return object;
    }
    json::object operator()(const ResultMessage& m) const {
        json::object object{{"type", "result"}, {"pay", m.pay}, {"live", m.live}, {"place", orNull(m.place)}};
        if (m.reason) object["reason"] = *m.reason;
        return object;
    }
    json::object operator()(const RankedMessage& m) const {
        return {{"type", "ranked"}, {"place", m.place}, {"top", boardJson(m.top)}};
    }
    json::object operator()(const ResumedMessage& m) const { return {{"type", "resumed"}, {"answers", m.answers}}; }
    json::object operator()(const RunMessage& m) const {
        return {{"type", "run"}, {"id", m.id}, {"seed", m.seed}, {"daily", m.daily}, {"over", m.over}};
    }
    json::object operator()(const EndMessage& m) const {
        // Any value but Finished goes out as "abandoned", so a new RunEnd value needs a word here
        // and in runEnd.
        json::object object{{"type", "end"}, {"outcome", m.outcome == RunEnd::Finished ? "finished" : "abandoned"}};
        if (m.pay) object["pay"] = *m.pay;
        return object;
    }
    json::object operator()(const ErrorMessage& m) const {
        return {{"type", "error"}, {"code", m.code}, {"message", m.message}};
    }
};

std::vector<BoardPlace> readBoard(FieldReader& fields) {
    std::vector<BoardPlace> top;
    const json::array* places = fields.array("top");
    if (!places) return top;
    for (const json::value& place : *places) {
        // An element that is no object, say 7, is read as an empty object and so meets the same
        // checks as one lacking its fields. Both arms of the choice are const lvalues that outlive
        // entry, so nothing is copied and no temporary is left behind.
        static const json::object NOT_AN_OBJECT;
        FieldReader entry(place.is_object() ? place.get_object() : NOT_AN_OBJECT);
        BoardPlace read;
        read.place = static_cast<int>(entry.integer("place", 1, INT32_HIGH));
        read.name = entry.text("name");
        read.pay = static_cast<std::int32_t>(entry.integer("pay", INT32_LOW, INT32_HIGH));
        // Each entry has its own failure state, so it must be passed on to fields, or the message
        // would be accepted with a shortened board.
        if (entry.failed()) {
            fields.wrong("top", "a list of places, names and pays");
            break;
        }
        top.push_back(std::move(read));
    }
    return top;
}

// The match is exact: "Finished" with a capital gives nullopt.
std::optional<RunEnd> runEnd(const std::string& outcome) {
    if (outcome == "finished") return RunEnd::Finished;
    if (outcome == "abandoned") return RunEnd::Abandoned;
    return std::nullopt;
}

ServerMessage readStarted(FieldReader& fields) {
    StartedMessage m;
    m.id = fields.text("id");
    m.token = fields.text("token");
    m.seed = static_cast<std::uint32_t>(fields.integer("seed", 0, SEED_HIGH));
    m.top = readBoard(fields);
    m.day = fields.optionalText("day");
    return m;
}

ServerMessage readResult(FieldReader& fields) {
    ResultMessage m;
    m.pay = static_cast<std::int32_t>(fields.integer("pay", INT32_LOW, INT32_HIGH));
    m.live = fields.flag("live", false);
    // A result without a place carries null here when serialise wrote it.
    if (const auto place = fields.optionalInteger("place", 1, INT32_HIGH)) m.place = static_cast<int>(*place);
    m.reason = fields.optionalText("reason");
    return m;
}

ServerMessage readEnd(FieldReader& fields) {
    EndMessage m;
    const std::optional<RunEnd> outcome = runEnd(fields.text("outcome"));
    if (!outcome) fields.wrong("outcome", "\"finished\" or \"abandoned\"");
    // The fallback only fills the field; wrong has already marked the message as failed.
    m.outcome = outcome.value_or(RunEnd::Finished);
    if (const auto pay = fields.optionalInteger("pay", INT32_LOW, INT32_HIGH)) {
        m.pay = static_cast<std::int32_t>(*pay);
    }
    return m;
}

// Returns nullopt only for an unknown type. Bad fields still give a message, so the caller must
// check fields.failed() too.
std::optional<ServerMessage> readServer(const std::string& type, FieldReader& fields) {
    if (type == "started") return readStarted(fields);
    if (type == "result") return readResult(fields);
    if (type == "ranked") {
        const int place = static_cast<int>(fields.integer("place", 1, INT32_HIGH));
        return RankedMessage{place, readBoard(fields)};
    }
    if (type == "resumed") return ResumedMessage{fields.integer("answers", 0, INT64_HIGH)};
    if (type == "run") {
        // Braces evaluate left to right, so id is read before seed.
        RunMessage m{fields.text("id"), static_cast<std::uint32_t>(fields.integer("seed", 0, SEED_HIGH))};
        m.daily = fields.flag("daily", false);
        m.over = fields.flag("over", false);
        return m;
    }
    if (type == "end") return readEnd(fields);
    if (type == "error") return ErrorMessage{fields.text("code"), fields.text("message")};
    return std::nullopt;
}

}  // namespace

std::optional<ServerMessage> parseServerMessage(std::string_view text, MessageError& error) {
    std::optional<TypedObject> typed = typedObject(text, error);
    if (!typed) return std::nullopt;
    FieldReader fields(typed->object);
    std::optional<ServerMessage> message = readServer(typed->type, fields);
    // An unknown type reads no fields, so this error isn't replaced by the field error below.
    if (!message) error = unknownType(typed->type);
    if (fields.failed()) error = fields.error(typed->type);
    if (!message || fields.failed()) return std::nullopt;
    return message;
}

std::string serialise(const ServerMessage& message) { return json::serialize(std::visit(ServerObject{}, message)); }

}  // namespace tsubahaki::server::protocol
