// libFuzzer target: the fuzzer's bytes read as a text frame of the server's sockets, by both
// sides' parsers. A message taken must come back the same from its own serialisation, and a
// refusal is one line with a code the socket can close with; a broken promise aborts.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/protocol/messages.h"

namespace {

using namespace tsubahaki::server::protocol;

void fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

void checkRefusal(const MessageError& error, std::string_view text) {
    if (error.code != "bad-message" && error.code != "too-large") fail("a refusal without its code", text);
    if (error.message.empty() || error.message.find('\n') != std::string::npos) fail("a refusal not one line", text);
}

template <typename Message, typename Parse>
void checkSide(std::string_view text, Parse parse) {
    MessageError error;
    const std::optional<Message> message = parse(text, error);
    if (!message) return checkRefusal(error, text);
    const std::string again = serialise(*message);
    const std::optional<Message> reread = parse(again, error);
    if (!reread || !(*reread == *message)) fail("a message that does not come back from its own text", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkSide<ClientMessage>(text, parseClientMessage);
    checkSide<ServerMessage>(text, parseServerMessage);
    return 0;
}
