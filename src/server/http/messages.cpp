/*
 * Turns the player's JSON text into a typed ClientMessage and builds JSON for the replies.
 * parseClientMessage goes through parseObject for size and syntax, reads "type", and lets byType
 * check the fields of that type. Each step that fails leaves its reason in error and yields
 * nothing, so no half-read message gets out.
 */
#include "server/http/messages.h"

#include <array>
#include <ctime>
#include <set>

namespace tsubahaki::server::http {
namespace json = boost::json;
namespace {

std::optional<json::object> parseObject(std::string_view text, std::string& error) {
    if (text.size() > MAX_JSON_BYTES) {
        error = "the message is too large";
        return std::nullopt;
    }
    // Parsing allocates from this stack buffer first. buffer and memory are declared before value
    // because value's storage lies in them and must be destroyed first.
    std::array<unsigned char, 16384> buffer;
    json::monotonic_resource memory(buffer.data(), buffer.size());
    json::parse_options options;
    options.max_depth = 8;
    boost::system::error_code failure;
    const auto value = json::parse(text, failure, &memory, options);
    if (failure || !value.is_object()) {
        error = "the message is not a JSON object";
        return std::nullopt;
    }
    return json::object(value.as_object());  // copied out of the fixed buffer
}

// Makes a message such as {"type":"finish","pay":900} fail as a whole, naming "pay", instead of
// dropping the extra field.
bool onlyFields(const json::object& o, const std::set<std::string_view>& known, std::string& error) {
    for (const auto& field : o) {
        if (!known.count(field.key())) {
            error = "the message has a field it may not have: " + std::string(field.key());
            return false;
        }
    }
    return true;
}

// T is bool or std::string. A missing optional field returns true and leaves into at its default;
// a field of the wrong type fails even when it is optional. Strings may have up to 256 bytes.
template <class T>
bool field(const json::object& o, const char* key, T& into, bool required, std::string& error) {
    const auto* value = o.if_contains(key);
    if (!value) {
        if (required) error = std::string("the message lacks ") + key;
        return !required;
    }
    if constexpr (std::is_same_v<T, bool>) {
        if (value->is_bool()) into = value->as_bool();
        else error = std::string(key) + " must be true or false";
        return value->is_bool();
    } else {
        if (value->is_string() && value->as_string().size() <= 256) into = std::string(value->as_string());
        else error = std::string(key) + " must be a short string";
        return value->is_string() && value->as_string().size() <= 256;
    }
}

// The checks are chained with &&, so error holds the reason of the first one that failed, and
// unknown fields are reported before missing ones.
std::optional<ClientMessage> byType(const json::object& o, std::string_view type, std::string& error) {
    if (type == "start") {
        StartMessage m;
        if (onlyFields(o, {"type", "daily", "listed", "version"}, error) && field(o, "daily", m.daily, false, error) &&
            field(o, "listed", m.listed, false, error) && field(o, "version", m.version, false, error))
            return m;
    } else if (type == "resume") {
        ResumeMessage m;
        if (onlyFields(o, {"type", "id", "token"}, error) && field(o, "id", m.id, true, error) &&
            field(o, "token", m.token, true, error))
            return m;
    } else if (type == "finish") {
        if (onlyFields(o, {"type"}, error)) return FinishMessage{};
    } else if (type == "name") {
        NameMessage m;
        if (onlyFields(o, {"type", "name"}, error) && field(o, "name", m.name, true, error)) return m;
    } else {
        error = "unknown message type";
    }
    return std::nullopt;
}

}  // namespace

std::optional<ClientMessage> parseClientMessage(std::string_view text, std::string& error) {
    const auto o = parseObject(text, error);
    if (!o) return std::nullopt;
    std::string type;
    if (!field(*o, "type", type, true, error)) return std::nullopt;
    return byType(*o, type, error);
}

std::string errorMessage(const std::string& code, const std::string& message) {
    return json::serialize(json::object{{"type", "error"}, {"code", code}, {"message", message}});
}

json::array boardJson(const std::vector<store::BoardEntry>& entries) {
    json::array runs;
    for (const auto& e : entries)
        runs.push_back(json::object{
            {"place", e.place}, {"id", e.id}, {"name", e.name}, {"pay", e.pay}, {"at", isoTime(e.finishedAtMs)}});
    return runs;
}

std::string isoTime(std::int64_t unixMs) {
    // Milliseconds are cut off: 1500 gives 1970-01-01T00:00:01Z.
    const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
    std::tm utc{};
    // gmtime_r fills the local utc, where gmtime would use a static buffer shared between threads.
    gmtime_r(&seconds, &utc);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text.data();
}

}  // namespace tsubahaki::server::http
