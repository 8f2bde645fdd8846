/*
 * Packs requests and replies into byte arrays of fixed size and unpacks them with checks on size
 * and range. All fields travel in every message, whatever the kind, so the offsets never change.
 */
#include "writer/table_request.h"

#include <algorithm>

namespace tsubahaki::writer {
namespace {

constexpr std::size_t WAIT_OFFSET = 1;
// One kind byte and four wait bytes come first: 1 + 4 = 5, matching the sum in REQUEST_SIZE.
constexpr std::size_t REQUEST_TABLE_OFFSET = 5;
constexpr std::size_t REPLY_TABLE_OFFSET = 2;

// A range test is enough only while the kinds are numbered without gaps.
bool knownKind(unsigned char kind) {
    return kind >= static_cast<unsigned char>(RequestKind::Lock) && kind <= static_cast<unsigned char>(RequestKind::Write);
}

}  // namespace

RequestBytes encodeRequest(const Request& request) {
    RequestBytes bytes{};
    bytes[0] = static_cast<unsigned char>(request.kind);
    // Lowest byte first, whatever the machine's own order: 300 goes out as 44, 1, 0, 0.
    for (std::size_t i = 0; i < 4; ++i) bytes[WAIT_OFFSET + i] = static_cast<unsigned char>(request.waitMs >> (8 * i));
    std::copy(request.table.begin(), request.table.end(), bytes.begin() + REQUEST_TABLE_OFFSET);
    return bytes;
}

std::optional<Request> decodeRequest(std::span<const unsigned char> bytes) {
    // The size is tested first, so bytes[0] is not read from an empty message.
    if (bytes.size() != REQUEST_SIZE || !knownKind(bytes[0])) return std::nullopt;
    Request request;
    request.kind = static_cast<RequestKind>(bytes[0]);
    // Widened before the shift: a byte of 128 or more moved up by 24 would not fit a signed int.
    for (std::size_t i = 0; i < 4; ++i) request.waitMs |= static_cast<std::uint32_t>(bytes[WAIT_OFFSET + i]) << (8 * i);
    std::copy_n(bytes.begin() + REQUEST_TABLE_OFFSET, request.table.size(), request.table.begin());
    return request;
}

ReplyBytes encodeReply(const Reply& reply) {
    ReplyBytes bytes{};
    bytes[0] = reply.done ? 1 : 0;
    bytes[1] = reply.length;
    std::copy(reply.table.begin(), reply.table.end(), bytes.begin() + REPLY_TABLE_OFFSET);
    return bytes;
}

std::optional<Reply> decodeReply(std::span<const unsigned char> bytes) {
    if (bytes.size() != REPLY_SIZE || bytes[0] > 1 || bytes[1] > ranking::RANKING_FILE_SIZE) return std::nullopt;
    Reply reply;
    reply.done = bytes[0] == 1;
    reply.length = bytes[1];
    std::copy_n(bytes.begin() + REPLY_TABLE_OFFSET, reply.table.size(), reply.table.begin());
    return reply;
}

}  // namespace tsubahaki::writer
