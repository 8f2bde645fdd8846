#include "server/protocol/internal/message_type.h"

#include "server/protocol/internal/json_fields.h"

namespace tsubahaki::server::protocol {

std::optional<TypedObject> typedObject(std::string_view text, MessageError& error) {
    std::optional<boost::json::object> object = parseLimited(text, error);
    if (!object) return std::nullopt;
    const boost::json::value* type = object->if_contains("type");
    if (!type || !type->is_string()) {
        error = badMessage("a message names its type in a string \"type\"");
        return std::nullopt;
    }
    std::string name(type->get_string());
    return TypedObject{std::move(*object), std::move(name)};
}

MessageError unknownType(const std::string& type) {
    // The type is the sender's text: quoted through JSON, so a line of the log stays one line.
    return badMessage("no message has the type " + boost::json::serialize(boost::json::string(type)));
}

}  // namespace tsubahaki::server::protocol
