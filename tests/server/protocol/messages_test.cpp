// The socket's JSON messages: each comes back from its text as it was, and text that is too
// large, too deep, of the wrong types or of no known type is refused with its reason.

#include <gtest/gtest.h>

#include "server/protocol/messages.h"

namespace tsubahaki::server::protocol {
namespace {

// The samples take both values of each flag, an empty version, full-width letters, and a name with
// a quote, a backslash, a control byte and a newline, which have to be escaped on the way out and
// restored on the way in.
TEST(MessagesTest, EveryClientMessageRoundTrips) {
    const std::vector<ClientMessage> messages = {
        StartMessage{true, false, "0.1.0"},
        StartMessage{false, true, ""},
        FinishMessage{},
        NameMessage{"ＡＢＣ"},
        NameMessage{"a\"b\\c\x01\n"},
        ResumeMessage{"AAAAAAAAAAAAAAAAAAAAAA", "token-_"},
    };
    for (const ClientMessage& message : messages) {
        MessageError error;
        const std::string text = serialise(message);
        const auto parsed = parseClientMessage(text, error);
        ASSERT_TRUE(parsed) << text << ": " << error.message;
        EXPECT_EQ(*parsed, message) << text;
    }
}

// Optional fields appear both filled and empty, and the seeds are the two ends of the unsigned
// 32-bit range, where a signed or narrower conversion would show.
TEST(MessagesTest, EveryServerMessageRoundTrips) {
    const std::vector<BoardPlace> top = {{1, "ＡＢＣ", 5000}, {2, "", 100}};
    const std::vector<ServerMessage> messages = {
        StartedMessage{"id", "token", 0xFFFFFFFF, top, std::nullopt},
        StartedMessage{"id", "token", 0, {}, "2024-06-07"},
        ResultMessage{4000, true, 2, std::nullopt},
        ResultMessage{0, false, std::nullopt, "slow motion"},
        RankedMessage{3, top},
        ResumedMessage{1234},
        RunMessage{"id", 77, true, false},
        EndMessage{RunEnd::Finished, 3000},
        EndMessage{RunEnd::Abandoned, std::nullopt},
        ErrorMessage{"ahead", "answers for ticks that have not come yet"},
    };
    for (const ServerMessage& message : messages) {
        MessageError error;
        const std::string text = serialise(message);
        const auto parsed = parseServerMessage(text, error);
        ASSERT_TRUE(parsed) << text << ": " << error.message;
        EXPECT_EQ(*parsed, message) << text;
    }
}

TEST(MessagesTest, TheWireFormIsTheDocumentedOne) {
    // Compares whole strings, so field order and the lack of spaces are fixed too. A round trip
    // alone would not notice a field renamed on both sides.
    EXPECT_EQ(serialise(ClientMessage{StartMessage{false, true, "0.1.0"}}),
              R"({"type":"start","daily":false,"listed":true,"version":"0.1.0"})");
    // The two empty optionals are written differently: a missing place becomes null, while a
    // missing reason is left out altogether.
    EXPECT_EQ(serialise(ServerMessage{ResultMessage{4000, true, std::nullopt, std::nullopt}}),
              R"({"type":"result","pay":4000,"live":true,"place":null})");
    EXPECT_EQ(serialise(ClientMessage{NameMessage{"\"\n"}}), R"({"type":"name","name":"\"\n"})");
    MessageError error;
    const auto escaped = parseClientMessage(R"({"type":"name","name":"\uff21\u0042"})", error);
    ASSERT_TRUE(escaped) << error.message;
    EXPECT_EQ(std::get<NameMessage>(*escaped).name, "ＡB");
}

// Builds a valid finish message of exactly `size` bytes. The head takes 24 and the closing quote
// and brace 2, so a size of 100 gets 74 filler letters. A size below 26 would make the unsigned
// subtraction wrap.
std::string padded(std::size_t size) {
    const std::string head = R"({"type":"finish","pad":")";
    return head + std::string(size - head.size() - 2, 'x') + "\"}";
}

// The outer object counts as the first level, so only depth - 1 arrays are added: a depth of 3
// gives {"type":"finish","deep":[[1]]}.
std::string nested(int depth) {
    std::string text = R"({"type":"finish","deep":)";
    for (int i = 1; i < depth; ++i) text += "[";
    text += "1";
    for (int i = 1; i < depth; ++i) text += "]";
    return text + "}";
}

// Each limit is tried at its exact value, which is taken, and one past it, which is refused. The
// unknown fields "pad" and "deep" do not get a message refused.
TEST(MessagesTest, TheLimitsAreTheirOwnSizeAndDepth) {
    MessageError error;
    EXPECT_TRUE(parseClientMessage(padded(MAX_MESSAGE_BYTES), error)) << error.message;
    EXPECT_FALSE(parseClientMessage(padded(MAX_MESSAGE_BYTES + 1), error));
    EXPECT_EQ(error.code, "too-large");
    EXPECT_TRUE(parseClientMessage(nested(MAX_MESSAGE_DEPTH), error)) << error.message;
    EXPECT_FALSE(parseClientMessage(nested(MAX_MESSAGE_DEPTH + 1), error));
    EXPECT_EQ(error.code, "too-large");
    // Size and depth share the code too-large, so only the text shows that the depth check was the
    // one that refused.
    EXPECT_NE(error.message.find("nests"), std::string::npos) << error.message;
}

TEST(MessagesTest, AMessageOfManyValuesStaysInItsArena) {
    // Packs in as many tiny values as the size allows. The loop adds 3 bytes at a time and ends at
    // most 8 below the limit, and the closing 4 still fit, so a too-large answer here cannot come
    // from the byte count.
    std::string text = R"({"type":"finish","many":[)";
    while (text.size() < MAX_MESSAGE_BYTES - 10) text += "{},";
    text += "{}]}";
    MessageError error;
    const auto parsed = parseClientMessage(text, error);
    // Either outcome will do, a parsed message or a clean too-large. What is ruled out is
    // bad-message, which would blame valid JSON.
    EXPECT_TRUE(parsed || error.code == "too-large") << error.message;
}

// A text to be refused and a fragment its error message must contain, so the rest of the wording
// may change freely.
struct Refusal {
    const char* text;
    const char* messageHolds;
};

TEST(MessagesTest, MessagesThatAreWrongAreRefusedWithOneLine) {
    // In order: text that is not JSON or has something after it, JSON that is not an object, a
    // missing, mistyped or unknown type, and then fields of the wrong type or absent. "started" is
    // a real type, but only the server sends it. The last text holds a lone 0xFF byte, which is
    // not valid UTF-8.
    const std::vector<Refusal> refusals = {
        {"", "not JSON"},
        {"{", "not JSON"},
        {R"({"type":"finish"} x)", "not JSON"},
        {"[1]", "a JSON object"},
        {R"({"daily":true})", "type"},
        {R"({"type":7})", "type"},
        {R"({"type":"launch"})", "\"launch\""},
        {R"({"type":"started","id":"a","token":"b","seed":1,"top":[]})", "\"started\""},
        {R"({"type":"start","daily":"yes","version":"1"})", "\"daily\""},
        {R"({"type":"start","daily":false,"listed":1,"version":"1"})", "\"listed\""},
        {R"({"type":"start","version":1})", "\"version\""},
        {R"({"type":"start"})", "no \"version\""},
        {R"({"type":"name","name":5})", "\"name\""},
        {R"({"type":"name","name":null})", "\"name\""},
        {R"({"type":"resume","id":"a"})", "no \"token\""},
        {"{\"type\":\"name\",\"name\":\"\xff\"}", "not JSON"},
    };
    for (const Refusal& r : refusals) {
        // A fresh error for each text, so a code left by the previous refusal cannot pass for this
        // one's.
        MessageError error;
        EXPECT_FALSE(parseClientMessage(r.text, error)) << r.text;
        EXPECT_EQ(error.code, "bad-message") << r.text;
        EXPECT_NE(error.message.find(r.messageHolds), std::string::npos) << r.text << ": " << error.message;
        EXPECT_EQ(error.message.find('\n'), std::string::npos) << r.text;
    }
}

TEST(MessagesTest, ServerMessagesOfTheWrongTypesAreRefused) {
    // The numbers sit just outside their ranges: 4294967296 is one past the largest unsigned
    // 32-bit seed and 2147483648 one past the largest signed 32-bit pay. The last entry mirrors
    // the client test, a client's type sent the wrong way.
    const std::vector<Refusal> refusals = {
        {R"({"type":"started","id":"a","token":"b","seed":-1,"top":[]})", "\"seed\""},
        {R"({"type":"started","id":"a","token":"b","seed":4294967296,"top":[]})", "\"seed\""},
        {R"({"type":"started","id":"a","token":"b","seed":1.5,"top":[]})", "\"seed\""},
        {R"({"type":"started","id":"a","token":"b","seed":1,"top":[{"place":1,"name":2,"pay":3}]})", "\"top\""},
        {R"({"type":"started","id":"a","token":"b","seed":1,"top":{}})", "\"top\""},
        {R"({"type":"result","pay":1,"live":true,"place":"2"})", "\"place\""},
        {R"({"type":"result","pay":2147483648,"live":true,"place":null})", "\"pay\""},
        {R"({"type":"end","outcome":"won"})", "\"outcome\""},
        {R"({"type":"resumed","answers":-3})", "\"answers\""},
        {R"({"type":"start","version":"1"})", "\"start\""},
    };
    for (const Refusal& r : refusals) {
        MessageError error;
        EXPECT_FALSE(parseServerMessage(r.text, error)) << r.text;
        EXPECT_EQ(error.code, "bad-message") << r.text;
        EXPECT_NE(error.message.find(r.messageHolds), std::string::npos) << r.text << ": " << error.message;
    }
}

}  // namespace
}  // namespace tsubahaki::server::protocol
