#pragma once

#include <boost/json.hpp>
#include <optional>
#include <string>

#include "server/protocol/messages.h"

namespace tsubahaki::server::protocol {

// The object a message's text holds and the type it names; nothing, with the reason, when the
// text is no message at all.
struct TypedObject {
    boost::json::object object;
    std::string type;
};
std::optional<TypedObject> typedObject(std::string_view text, MessageError& error);

MessageError unknownType(const std::string& type);

}  // namespace tsubahaki::server::protocol
