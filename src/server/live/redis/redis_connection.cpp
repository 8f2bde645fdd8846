/*
 * Wraps hiredis's blocking calls so that callers hold the connection and its replies as C++
 * objects and meet failures as BusError. Making a connection connects, sets the timeout,
 * authenticates and picks the database, in that order, over the same queue-then-read path that
 * later commands take. Replies come in the order the commands were queued, so each queued command
 * needs a read of its own. A subscribed connection reads through pushed instead, where silence is
 * not a failure.
 */
#include "server/live/redis/redis_connection.h"

#include <hiredis/hiredis.h>
#include <poll.h>

#include <cerrno>

namespace tsubahaki::server::live::redis {

namespace {

timeval asTimeval(std::chrono::milliseconds wait) {
    // Whole seconds, then the rest in microseconds: 1500 ms becomes 1 s and 500000 us.
    return {static_cast<time_t>(wait.count() / 1000), static_cast<suseconds_t>((wait.count() % 1000) * 1000)};
}

// hiredis takes the words with their lengths, so a payload's bytes go as they are, never as text.
struct Words {
    // Holds pointers into the caller's bytes, not copies, so those must outlive the hiredis call
    // that reads them.
    explicit Words(const std::vector<std::string_view>& words) {
        for (const auto word : words) {
            pointers.push_back(word.data());
            sizes.push_back(word.size());
        }
    }
    int count() const { return static_cast<int>(pointers.size()); }
    std::vector<const char*> pointers;
    std::vector<std::size_t> sizes;
};

}  // namespace

Reply::~Reply() {
    if (reply_ != nullptr) freeReplyObject(reply_);
}

bool Reply::isNil() const { return reply_ == nullptr || reply_->type == REDIS_REPLY_NIL; }

std::string_view Reply::text() const {
    if (reply_ == nullptr || (reply_->type != REDIS_REPLY_STRING && reply_->type != REDIS_REPLY_STATUS)) return {};
    // A view into the reply's own memory: it dies with this Reply.
    return {reply_->str, reply_->len};
}

std::vector<std::string_view> Reply::texts() const {
    std::vector<std::string_view> texts;
    if (reply_ == nullptr || reply_->type != REDIS_REPLY_ARRAY) return texts;
    for (std::size_t i = 0; i < reply_->elements; ++i) {
        const redisReply* element = reply_->element[i];
        const bool isText = element->type == REDIS_REPLY_STRING || element->type == REDIS_REPLY_STATUS;
        // An element that is no string still takes its place as an empty text, so positions here
        // match those in the array.
        texts.push_back(isText ? std::string_view(element->str, element->len) : std::string_view());
    }
    return texts;
}

// The password goes in AUTH alone; a refusal is told in Redis's words, which never repeat it.
RedisConnection::RedisConnection(const BusUrl& url, const std::optional<std::string>& password,
                                 std::chrono::milliseconds timeout) {
    context_ = redisConnectWithTimeout(url.host.c_str(), url.port, asTimeval(timeout));
    if (context_ == nullptr) throw BusError("cannot connect to Redis: out of memory");
    try {
        setUp(url, password, timeout);
    } catch (...) {
        redisFree(context_);  // the destructor of an object never made does not run
        throw;
    }
}

void RedisConnection::setUp(const BusUrl& url, const std::optional<std::string>& password,
                            std::chrono::milliseconds timeout) {
    // hiredis reports a failed connect in the err of a context that is not null, so this is looked
    // at before anything is sent.
    if (context_->err != 0) fail("cannot connect to Redis at " + url.host + ":" + std::to_string(url.port));
    if (redisSetTimeout(context_, asTimeval(timeout)) != REDIS_OK || redisEnableKeepAlive(context_) != REDIS_OK)
        fail("cannot set up the Redis connection");
    if (password) {
        try {
            if (url.user.empty())
                command({"AUTH", *password});
            else
                command({"AUTH", url.user, *password});
        } catch (const BusError&) {
            throw BusError("Redis refused the bus's password");
        }
    }
    if (url.database != 0) command({"SELECT", std::to_string(url.database)});
}

RedisConnection::~RedisConnection() {
    if (context_ != nullptr) redisFree(context_);
}

void RedisConnection::fail(const std::string& doing) const {
    throw BusError(doing + ": " + (context_->err != 0 ? context_->errstr : "the connection failed"));
}

Reply RedisConnection::command(const std::vector<std::string_view>& words) {
    // With replies to earlier queued commands still unread, the one returned here would be the
    // first of those.
    queue(words);
    return reply();
}

void RedisConnection::queue(const std::vector<std::string_view>& words) {
    Words argv(words);
    // This fills hiredis's output buffer; the bytes go out when a reply is next asked for.
    if (redisAppendCommandArgv(context_, argv.count(), argv.pointers.data(), argv.sizes.data()) != REDIS_OK)
        fail("cannot send to Redis");
}

Reply RedisConnection::reply() {
    void* raw = nullptr;
    if (redisGetReply(context_, &raw) != REDIS_OK || raw == nullptr) fail("lost the Redis connection");
    // Owned before its type is looked at, so the throw below frees it too.
    Reply answer(static_cast<redisReply*>(raw));
    const auto* reply = static_cast<const redisReply*>(raw);
    if (reply->type == REDIS_REPLY_ERROR)
        throw BusError("Redis refused a command: " + std::string(reply->str, reply->len));
    return answer;
}

// What is buffered comes first; otherwise the socket is waited on, so the caller wakes at least
// every wait to look at its clock and whether it should stop.
std::optional<Reply> RedisConnection::pushed(std::chrono::milliseconds wait) {
    // One read may bring three messages, and a call returns one of them; polling before looking at
    // the buffer would leave the other two waiting for new traffic.
    void* raw = nullptr;
    if (redisGetReplyFromReader(context_, &raw) != REDIS_OK) fail("Redis sent what is not a reply");
    if (raw != nullptr) return Reply(static_cast<redisReply*>(raw));
    pollfd socket{context_->fd, POLLIN, 0};
    const int ready = ::poll(&socket, 1, static_cast<int>(wait.count()));
    if (ready < 0 && errno == EINTR) return std::nullopt;
    if (ready < 0) throw BusError("cannot wait for Redis: poll failed");
    if (ready == 0) return std::nullopt;
    if (redisBufferRead(context_) != REDIS_OK) fail("lost the Redis connection");
    if (redisGetReplyFromReader(context_, &raw) != REDIS_OK) fail("Redis sent what is not a reply");
    // Part of a message has come; hiredis keeps it, and a later call completes it.
    if (raw == nullptr) return std::nullopt;
    return Reply(static_cast<redisReply*>(raw));
}

}  // namespace tsubahaki::server::live::redis
