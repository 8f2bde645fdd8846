#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tsubahaki::server::protocol {

// What the play and watch sockets say in JSON; a run's answers travel apart, in binary frames
// of the replay's records. Every message is one JSON object whose "type" names it.
inline constexpr std::size_t MAX_MESSAGE_BYTES = 4096;
inline constexpr int MAX_MESSAGE_DEPTH = 8;
inline constexpr std::size_t MAX_ANSWER_BATCH_BYTES = 4096;

// Why a message was refused: the error code the socket closes with, and one English line.
struct MessageError {
    std::string code;  // "bad-message" or "too-large"
    std::string message;
};

// Client to server.
struct StartMessage {
    bool daily = false;
    bool listed = true;
    std::string version;  // the game's version
    friend bool operator==(const StartMessage&, const StartMessage&) = default;
};
struct FinishMessage {
    friend bool operator==(const FinishMessage&, const FinishMessage&) = default;
};
struct NameMessage {
    std::string name;  // UTF-8, as typed
    friend bool operator==(const NameMessage&, const NameMessage&) = default;
};
struct ResumeMessage {
    std::string id;
    std::string token;
    friend bool operator==(const ResumeMessage&, const ResumeMessage&) = default;
};
using ClientMessage = std::variant<StartMessage, FinishMessage, NameMessage, ResumeMessage>;

// One line of a board as the client shows it.
struct BoardPlace {
    int place = 0;
    std::string name;
    std::int32_t pay = 0;
    friend bool operator==(const BoardPlace&, const BoardPlace&) = default;
};

// Server to client.
struct StartedMessage {
    std::string id;
    std::string token;
    std::uint32_t seed = 0;
    std::vector<BoardPlace> top;     // the board the run ranks on, as it stands
    std::optional<std::string> day;  // "YYYY-MM-DD" of a daily run
    friend bool operator==(const StartedMessage&, const StartedMessage&) = default;
};
struct ResultMessage {
    std::int32_t pay = 0;
    bool live = false;
    std::optional<int> place;           // null when it does not rank
    std::optional<std::string> reason;  // why not live
    friend bool operator==(const ResultMessage&, const ResultMessage&) = default;
};
struct RankedMessage {
    int place = 0;
    std::vector<BoardPlace> top;
    friend bool operator==(const RankedMessage&, const RankedMessage&) = default;
};
struct ResumedMessage {
    std::int64_t answers = 0;  // how many of the run's answers the server holds
    friend bool operator==(const ResumedMessage&, const ResumedMessage&) = default;
};
struct RunMessage {
    std::string id;
    std::uint32_t seed = 0;
    bool daily = false;
    bool over = false;
    friend bool operator==(const RunMessage&, const RunMessage&) = default;
};
enum class RunEnd { Finished, Abandoned };
struct EndMessage {
    RunEnd outcome = RunEnd::Finished;
    std::optional<std::int32_t> pay;  // a finished run's
    friend bool operator==(const EndMessage&, const EndMessage&) = default;
};
struct ErrorMessage {
    std::string code;
    std::string message;
    friend bool operator==(const ErrorMessage&, const ErrorMessage&) = default;
};
using ServerMessage =
    std::variant<StartedMessage, ResultMessage, RankedMessage, ResumedMessage, RunMessage, EndMessage, ErrorMessage>;

// The message a text frame holds; nothing, with the reason, when it is larger than
// MAX_MESSAGE_BYTES, nested deeper than MAX_MESSAGE_DEPTH, not JSON, of a type this side does not
// take, or has a field of the wrong type. Fields a message does not know are left alone.
std::optional<ClientMessage> parseClientMessage(std::string_view text, MessageError& error);
std::optional<ServerMessage> parseServerMessage(std::string_view text, MessageError& error);

// The message as one JSON object; strings escaped by the library.
std::string serialise(const ClientMessage& message);
std::string serialise(const ServerMessage& message);

}  // namespace tsubahaki::server::protocol
