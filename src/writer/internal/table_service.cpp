/*
 * Answers table requests from one socket strictly in turn: receive, act on the file, reply. Locks
 * and writes go through the store, reads straight to the file. A request that fails or is refused
 * gets a reply with done false and the loop goes on; only a failed receive or send ends it.
 */
#include "writer/internal/table_service.h"

#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "io/interrupted.h"

namespace tsubahaki::writer {

bool fileSizeLimitFits(rlim_t hardLimit) {
    return hardLimit == RLIM_INFINITY || hardLimit >= static_cast<rlim_t>(ranking::RANKING_FILE_SIZE);
}

Reply TableService::answer(const Request& request) {
    switch (request.kind) {
        case RequestKind::Lock:
            // waitMs is unsigned, so only its upper end needs a bound.
            store_.lock(std::min(std::chrono::milliseconds(request.waitMs), LONGEST_LOCK_WAIT));
            return {true, 0, {}};
        case RequestKind::Unlock: store_.unlock(); return {true, 0, {}};
        case RequestKind::Read: return read();
        case RequestKind::Write: return write(request.table);
    }
    return {};
}

Reply TableService::read() {
    Reply reply;
    reply.length = static_cast<std::uint8_t>(file_.readAt(0, reply.table));
    reply.done = !file_.failed();
    return reply;
}

Reply TableService::write(const ranking::TableBytes& table) {
    // A file that has already failed is not written again. The state is read once more after save,
    // so a failure during the write reaches the reply.
    if (!mayWrite_ || file_.failed()) return {};
    store_.save(ranking::decodeTable(table));
    return {!file_.failed(), 0, {}};
}

namespace {

// One request's message; nothing once the game has closed its end, or for anything else. A
// message longer than a request is cut by the socket and told by its real length.
std::optional<Request> receiveRequest(int socket) {
    std::array<unsigned char, REQUEST_SIZE> bytes{};
    const ssize_t got = io::retryOnInterrupt([&] { return ::recv(socket, bytes.data(), bytes.size(), MSG_TRUNC); });
    if (got != static_cast<ssize_t>(REQUEST_SIZE)) return std::nullopt;
    return decodeRequest(bytes);
}

bool sendReply(int socket, const Reply& reply) {
    const ReplyBytes bytes = encodeReply(reply);
    const ssize_t sent = io::retryOnInterrupt([&] { return ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL); });
    return sent == static_cast<ssize_t>(bytes.size());
}

}  // namespace

void serveTableRequests(int socket, TableService& service) {
    for (;;) {
        const std::optional<Request> request = receiveRequest(socket);
        if (!request || !sendReply(socket, service.answer(*request))) break;
    }
    // The game can go away between its Lock and its Unlock, so this runs on every way out of the
    // loop.
    service.answer({RequestKind::Unlock, 0, {}});
}

}  // namespace tsubahaki::writer
