/*
 * Parses message text within fixed limits and reads typed fields from the resulting object.
 * parseLimited bounds the size first, then the depth and the memory, and hands back an object that
 * owns its storage. FieldReader's getters do not stop at a bad field: they note it and return a
 * harmless default, so a caller reads all it wants and then asks failed(). The first fault noted
 * is the one error() reports.
 */
#include "server/protocol/internal/json_fields.h"

#include <array>
#include <limits>
#include <new>

namespace tsubahaki::server::protocol {
namespace {

// What any message of MAX_MESSAGE_BYTES can take parsed: each JSON value is a few dozen bytes
// at most, so sixteen times the text's size holds the worst of them with room.
constexpr std::size_t PARSE_ARENA_BYTES = 16 * MAX_MESSAGE_BYTES;

boost::json::parse_options messageOptions() {
    boost::json::parse_options options;
    options.max_depth = MAX_MESSAGE_DEPTH;
    return options;
}

}  // namespace

MessageError badMessage(std::string message) { return {"bad-message", std::move(message)}; }

std::optional<boost::json::object> parseLimited(std::string_view text, MessageError& error) {
    if (text.size() > MAX_MESSAGE_BYTES) {
        error = {"too-large", "a message is at most " + std::to_string(MAX_MESSAGE_BYTES) + " bytes"};
        return std::nullopt;
    }
    // Declared before the resource and the parsed value, so it is destroyed after both of them,
    // which point into it.
    std::vector<unsigned char> arena(PARSE_ARENA_BYTES);
    // This resource never falls back to the heap: when the arena is full it throws bad_alloc,
    // which the catch below turns into "too-large".
    boost::json::static_resource resource(arena.data(), arena.size());
    boost::json::error_code code;
    try {
        boost::json::value value = boost::json::parse(text, code, &resource, messageOptions());
        // Tested before the general case, which would otherwise report a breached depth limit as
        // text that is not JSON.
        if (code == boost::json::error::too_deep) {
            error = {"too-large", "a message nests at most " + std::to_string(MAX_MESSAGE_DEPTH) + " levels"};
            return std::nullopt;
        }
        if (code) {
            error = badMessage("the message is not JSON: " + code.message());
            return std::nullopt;
        }
        if (!value.is_object()) {
            error = badMessage("a message is a JSON object");
            return std::nullopt;
        }
        // Copied out of the arena, which goes with this call.
        return boost::json::object(value.as_object(), boost::json::storage_ptr());
    } catch (const std::bad_alloc&) {
        error = {"too-large", "the message holds too many values"};
        return std::nullopt;
    }
}

const boost::json::value* FieldReader::field(std::string_view key, bool required) {
    const boost::json::value* value = object_.if_contains(key);
    // A missing optional field is no fault, so only the caller's default tells that it was absent.
    if (!value && required && error_.empty()) error_ = "has no \"" + std::string(key) + "\"";
    return value;
}

void FieldReader::wrong(std::string_view key, std::string_view wanted) {
    if (error_.empty()) error_ = "has \"" + std::string(key) + "\" that is not " + std::string(wanted);
}

std::string FieldReader::text(std::string_view key) {
    const boost::json::value* value = field(key, true);
    if (value && !value->is_string()) wrong(key, "a string");
    return value && value->is_string() ? std::string(value->get_string()) : std::string();
}

bool FieldReader::flag(std::string_view key, bool absent) {
    const boost::json::value* value = field(key, false);
    if (!value) return absent;
    // Only a missing flag takes the default quietly; null is a fault here, unlike in the optional
    // readers.
    if (!value->is_bool()) wrong(key, "true or false");
    return value->is_bool() ? value->get_bool() : absent;
}

std::optional<std::int64_t> FieldReader::optionalInteger(std::string_view key, std::int64_t low, std::int64_t high) {
    const boost::json::value* value = field(key, false);
    if (!value || value->is_null()) return std::nullopt;
    std::optional<std::int64_t> number;
    if (value->is_int64()) number = value->get_int64();
    // Compared while still unsigned: a value beyond the signed range would turn negative in the
    // cast and could pass for a small number.
    if (value->is_uint64() && value->get_uint64() <= static_cast<std::uint64_t>(high)) {
        number = static_cast<std::int64_t>(value->get_uint64());
    }
    // A fraction or a string leaves number empty and is refused like a value out of range; so is
    // 5.0, which parses as a double.
    if (!number || *number < low || *number > high) {
        wrong(key, "a whole number from " + std::to_string(low) + " to " + std::to_string(high));
        return std::nullopt;
    }
    return number;
}

std::int64_t FieldReader::integer(std::string_view key, std::int64_t low, std::int64_t high) {
    const boost::json::value* value = field(key, true);
    if (!value) return 0;
    // optionalInteger takes null for an absent field and notes nothing, so a required field has to
    // refuse it here. The 0 returned on a fault may lie outside low to high.
    if (value->is_null()) wrong(key, "a whole number");
    return optionalInteger(key, low, high).value_or(0);
}

std::optional<std::string> FieldReader::optionalText(std::string_view key) {
    const boost::json::value* value = field(key, false);
    if (!value || value->is_null()) return std::nullopt;
    if (!value->is_string()) {
        wrong(key, "a string");
        return std::nullopt;
    }
    return std::string(value->get_string());
}

const boost::json::array* FieldReader::array(std::string_view key) {
    const boost::json::value* value = field(key, true);
    if (value && !value->is_array()) wrong(key, "an array");
    // The pointer leads into the message's own object and is good only while that lives; it is
    // null when the field is missing or no array.
    return value ? value->if_array() : nullptr;
}

MessageError FieldReader::error(std::string_view type) const {
    // error_ is the end of a sentence, giving for example: the "start" message has no "version".
    return badMessage("the \"" + std::string(type) + "\" message " + error_);
}

}  // namespace tsubahaki::server::protocol
