/*
 * Turns a client's JSON text into a typed message and back. Parsing takes the object and its type,
 * turns away types a client does not send, then reads the fields through one FieldReader, whose
 * error is looked at once at the end. Serialising picks an overload by the variant's type and
 * writes the same keys that parsing reads.
 */
#include <boost/json.hpp>

#include "server/protocol/internal/json_fields.h"
#include "server/protocol/internal/message_type.h"
#include "server/protocol/messages.h"

namespace tsubahaki::server::protocol {
namespace {

ClientMessage readClient(const std::string& type, FieldReader& fields) {
    if (type == "start") {
        StartMessage start;
        start.daily = fields.flag("daily", false);
        start.listed = fields.flag("listed", true);
        start.version = fields.text("version");
        return start;
    }
    if (type == "finish") return FinishMessage{};
    if (type == "name") return NameMessage{fields.text("name")};
    // Whatever is left is taken as "resume", so isClientType must have passed the type first; a
    // type added there needs its own branch above.
    ResumeMessage resume;
    resume.id = fields.text("id");
    resume.token = fields.text("token");
    return resume;
}

bool isClientType(const std::string& type) {
    return type == "start" || type == "finish" || type == "name" || type == "resume";
}

struct ClientObject {
    boost::json::object operator()(const StartMessage& m) const {
        return {{"type", "start"}, {"daily", m.daily}, {"listed", m.listed}, {"version", m.version}};
    }
    boost::json::object operator()(const FinishMessage&) const { return {{"type", "finish"}}; }
    boost::json::object operator()(const NameMessage& m) const { return {{"type", "name"}, {"name", m.name}}; }
    boost::json::object operator()(const ResumeMessage& m) const {
        return {{"type", "resume"}, {"id", m.id}, {"token", m.token}};
    }
};

}  // namespace

std::optional<ClientMessage> parseClientMessage(std::string_view text, MessageError& error) {
    std::optional<TypedObject> typed = typedObject(text, error);
    if (!typed) return std::nullopt;
    if (!isClientType(typed->type)) {
        error = unknownType(typed->type);
        return std::nullopt;
    }
    // The reader holds a reference to the object, so typed has to stay alive and unmoved until the
    // fields are read.
    FieldReader fields(typed->object);
    ClientMessage message = readClient(typed->type, fields);
    if (fields.failed()) {
        error = fields.error(typed->type);
        return std::nullopt;
    }
    return message;
}

std::string serialise(const ClientMessage& message) {
    return boost::json::serialize(std::visit(ClientObject{}, message));
}

}  // namespace tsubahaki::server::protocol
