/*
 * Keeps the ranking table by asking a writer process: each operation sends one request and waits
 * for one reply until a deadline. The first failure sets failed_ and drops the socket, and later
 * requests fail without being sent. So a reply that comes too late can never be taken for the
 * answer to the next request.
 */
#include "writer/writer_store.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>

#include "io/interrupted.h"
#include "timing/monotonic_instant.h"
#include "writer/internal/table_service.h"

namespace tsubahaki::writer {
namespace {

// How long closing waits for the writer to end, and how often it looks.
constexpr int REAP_WAIT_MS = 1000;
constexpr std::int64_t REAP_PAUSE_NS = 5'000'000;

// With MSG_NOSIGNAL a writer that has gone is a failed send, not a SIGPIPE that would end the
// game.
bool sendRequest(int socket, const Request& request) {
    const RequestBytes bytes = encodeRequest(request);
    const ssize_t sent = io::retryOnInterrupt([&] { return ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL); });
    return sent == static_cast<ssize_t>(bytes.size());
}

// Whether a reply is there to read before the deadline; a signal only shortens one poll.
bool replyArrives(int socket, timing::MonotonicInstant deadline) {
    for (;;) {
        pollfd watched{socket, POLLIN, 0};
        // Worked out anew each round, so repeated signals cannot stretch the wait past the
        // deadline.
        const timespec left = deadline.left();
        const int ready = ::ppoll(&watched, 1, &left, nullptr);
        if (ready > 0) return (watched.revents & POLLIN) != 0;
        if (ready == 0 || !io::interrupted(ready)) return false;
    }
}

std::optional<Reply> receiveReply(int socket) {
    std::array<unsigned char, REPLY_SIZE> bytes{};
    // MSG_DONTWAIT keeps this from blocking beyond the deadline already spent in the poll;
    // MSG_TRUNC gives the real length, so an overlong message fails the size test.
    const ssize_t got =
        io::retryOnInterrupt([&] { return ::recv(socket, bytes.data(), bytes.size(), MSG_TRUNC | MSG_DONTWAIT); });
    if (got != static_cast<ssize_t>(REPLY_SIZE)) return std::nullopt;
    return decodeReply(bytes);
}

// waitpid gives 0 while the process still runs. An error counts as ended too, since there is then
// nothing to wait for.
bool ended(pid_t pid) {
    int status = 0;
    const pid_t reaped = io::retryOnInterrupt([&] { return ::waitpid(pid, &status, WNOHANG); });
    return reaped == pid || reaped < 0;
}

void reap(pid_t pid) {
    const timing::MonotonicInstant deadline = timing::MonotonicInstant::in(REAP_WAIT_MS);
    while (!ended(pid)) {
        const timing::MonotonicInstant now = timing::MonotonicInstant::now();
        if (now.ns >= deadline.ns) return;  // the kernel ends it with the game
        // The pause is cut at the deadline: with 3 ms left it sleeps 3, not 5.
        timing::MonotonicInstant{std::min(now.ns + REAP_PAUSE_NS, deadline.ns)}.sleepUntil();
    }
}

}  // namespace

std::optional<Reply> WriterRankingStore::fail() {
    failed_ = true;
    writer_.socket.reset();
    return std::nullopt;
}

// The deadline adds the time the writer may itself spend waiting for a lock to answerWait_;
// without it a long but proper lock wait would count as a failure. A reply with done false also
// ends the store's use of the writer.
std::optional<Reply> WriterRankingStore::ask(const Request& request, std::chrono::milliseconds wait) {
    if (failed_ || !writer_.socket) return fail();
    const int socket = writer_.socket.get();
    const timing::MonotonicInstant deadline = timing::MonotonicInstant::in(static_cast<int>((wait + answerWait_).count()));
    if (!sendRequest(socket, request) || !replyArrives(socket, deadline)) return fail();
    const std::optional<Reply> reply = receiveReply(socket);
    if (!reply || !reply->done) return fail();
    return reply;
}

void WriterRankingStore::lock(std::chrono::milliseconds wait) {
    // A negative wait would turn into a huge number in the unsigned field. The upper bound is the
    // one the writer applies, so both sides count on the same wait.
    const std::chrono::milliseconds bounded = std::clamp(wait, std::chrono::milliseconds(0), LONGEST_LOCK_WAIT);
    ask({RequestKind::Lock, static_cast<std::uint32_t>(bounded.count()), {}}, bounded);
}

void WriterRankingStore::unlock() {
    if (!failed_) ask({RequestKind::Unlock, 0, {}}, std::chrono::milliseconds(0));
}

// A failed read gives a default table; only failed_ tells it from one that was read.
ranking::RankingTable WriterRankingStore::load() {
    const std::optional<Reply> reply = ask({RequestKind::Read, 0, {}}, std::chrono::milliseconds(0));
    return reply ? ranking::decodeTable(reply->table) : ranking::RankingTable{};
}

bool WriterRankingStore::holds(const ranking::RankingTable& table) {
    const std::optional<Reply> reply = ask({RequestKind::Read, 0, {}}, std::chrono::milliseconds(0));
    // The length is compared as well, because a short file's reply is filled with zeros and could
    // otherwise equal a table that ends in zeros.
    return reply && reply->length == ranking::RANKING_FILE_SIZE && reply->table == ranking::encodeTable(table);
}

void WriterRankingStore::save(const ranking::RankingTable& table) {
    ask({RequestKind::Write, 0, ranking::encodeTable(table)}, std::chrono::milliseconds(0));
}

void WriterRankingStore::close() {
    // The socket goes first: its closing is what tells the writer to end, and reaping before it
    // would wait the whole REAP_WAIT_MS. Setting pid to -1 afterwards keeps a second call from
    // waiting for a process already reaped.
    writer_.socket.reset();
    if (writer_.pid > 0) reap(writer_.pid);
    writer_.pid = -1;
}

}  // namespace tsubahaki::writer
