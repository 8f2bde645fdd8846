#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "ranking/ranking_file.h"

namespace tsubahaki::writer {

// What a game asks of the process that writes its shared table: one request, one reply, each a
// message of one fixed size on a sequenced-packet socket, so a message is never read in pieces
// and one of any other size is refused whole.
enum class RequestKind : unsigned char { Lock = 1, Unlock = 2, Read = 3, Write = 4 };

struct Request {
    RequestKind kind = RequestKind::Read;
    std::uint32_t waitMs = 0;     // Lock: how long to wait for another run to let go
    ranking::TableBytes table{};  // Write: the whole table, as it goes to the file
};

struct Reply {
    bool done = false;            // false: the request failed or was refused
    std::uint8_t length = 0;      // Read: how many of the table's bytes the file has
    ranking::TableBytes table{};  // Read: those bytes, zero after them
};

inline constexpr std::size_t REQUEST_SIZE = 1 + 4 + ranking::RANKING_FILE_SIZE;
inline constexpr std::size_t REPLY_SIZE = 1 + 1 + ranking::RANKING_FILE_SIZE;
using RequestBytes = std::array<unsigned char, REQUEST_SIZE>;
using ReplyBytes = std::array<unsigned char, REPLY_SIZE>;

RequestBytes encodeRequest(const Request& request);
// Nothing for a message of another size or an unknown kind.
std::optional<Request> decodeRequest(std::span<const unsigned char> bytes);

ReplyBytes encodeReply(const Reply& reply);
// Nothing for a message of another size, or one no writer sends.
std::optional<Reply> decodeReply(std::span<const unsigned char> bytes);

}  // namespace tsubahaki::writer
