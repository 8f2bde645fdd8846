#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/protocol/messages.h"

namespace tsubahaki::server::protocol {

// Parses text into json under the message limits: its size, its depth, and a fixed arena, so
// no message can make the parser take more memory than that. The object, or the reason.
std::optional<boost::json::object> parseLimited(std::string_view text, MessageError& error);

// Reads a message's fields, noting the first one that is missing or of the wrong type.
class FieldReader {
public:
    explicit FieldReader(const boost::json::object& object) : object_(object) {}

    std::string text(std::string_view key);
    bool flag(std::string_view key, bool absent);
    std::int64_t integer(std::string_view key, std::int64_t low, std::int64_t high);
    // Null, or a field left out, reads as nothing.
    std::optional<std::string> optionalText(std::string_view key);
    std::optional<std::int64_t> optionalInteger(std::string_view key, std::int64_t low, std::int64_t high);
    const boost::json::array* array(std::string_view key);

    // Notes a field whose value reads but is not one the message takes.
    void wrong(std::string_view key, std::string_view wanted);
    bool failed() const { return !error_.empty(); }
    // The message's reason, naming the message and its first bad field.
    MessageError error(std::string_view type) const;

private:
    const boost::json::value* field(std::string_view key, bool required);

    const boost::json::object& object_;
    std::string error_;
};

MessageError badMessage(std::string message);

}  // namespace tsubahaki::server::protocol
