/*
 * Passes events between this instance's handlers and Redis with two threads. publish tells the
 * local handlers at once and leaves the event in outbox_; the publishing thread writes what is
 * owed and marks it written after the replies. The listening thread subscribes, reads back the
 * runs already live, then passes each message to remote_, which says what to deliver and whether
 * the run's keys must be read. On a BusError either thread drops its connections, pauses and
 * starts over. mutex_ guards outbox_ and stopping_; remote_ is used from the listening thread
 * without a lock.
 */
#include "server/live/redis/redis_bus.h"

#include <chrono>
#include <deque>

#include "server/live/redis/redis_connection.h"
#include "server/live/redis/run_keys.h"
#include "server/proof/pace_judge.h"
#include "server/proof/run_ids.h"

namespace tsubahaki::server::live::redis {

namespace {

using namespace std::chrono_literals;

constexpr auto CONNECT_TIMEOUT = 2000ms;
constexpr auto RETRY_PAUSE = 500ms;
// The longest wait for one message, and so about how late an idle listener notices stop_ or a run
// gone silent.
constexpr auto LISTEN_WAKE = 250ms;
// A run of another instance that says nothing for longer than a run may wait for a key has lost
// its instance, which would have ended it otherwise.
constexpr std::int64_t SILENCE_LIMIT_MS = proof::KEY_WAIT_LIMIT_MS + 15000;

// Wall-clock time, because the scores in LIVE_RUNS are compared between instances.
std::int64_t unixMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Silence is measured within this process, so setting the system clock must not make a run seem
// silent.
std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The name goes out as the origin of this instance's messages, and readBack knows its own runs by
// it. A failure throws out of the constructor before any thread has started.
std::string instanceName() {
    std::string error;
    const auto name = proof::newRunId(error);
    if (!name) throw std::runtime_error("no name for the bus: " + error);
    return *name;
}

std::string keysSeconds() { return std::to_string(RUN_KEYS_SECONDS); }

}  // namespace

RedisBus::RedisBus(BusUrl url, std::optional<std::string> password, Log log)
    : url_(std::move(url)),
      password_(std::move(password)),
      log_(std::move(log)),
      self_(instanceName()),
      remote_(self_) {
    // Started in the body, when every member is built, as the threads use them at once.
    publisher_ = std::thread([this] { publishing(); });
    listener_ = std::thread([this] { listening(); });
}

RedisBus::~RedisBus() {
    {
        // stopping_ changes under the mutex, so a thread between testing it and falling asleep
        // cannot miss the notify. stop_ is for the loops, which read it without the lock. Both
        // threads are joined before the members they use go away.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_ = true;
    wake_.notify_all();
    publisher_.join();
    listener_.join();
}

void RedisBus::publish(const BusEvent& event) {
    // Noted before the end is delivered or owed, so a readBack that looks afterwards drops the run
    // even while Redis does not yet hold its end.
    if (event.kind == BusEvent::Kind::Ended) {
        std::lock_guard lock(endedMutex_);
        endedHere_.insert(event.run.id);
    }
    deliver(event);
    {
        std::lock_guard lock(mutex_);
        outbox_.take(event);
    }
    wake_.notify_all();
}

void RedisBus::subscribe(Handler handler) {
    std::lock_guard lock(handlersMutex_);
    handlers_.push_back(std::move(handler));
}

// Called on the publisher's thread and on the listening thread, so handlers must bear two calls at
// once. They run without handlersMutex_ held.
void RedisBus::deliver(const BusEvent& event) {
    std::vector<Handler> handlers;
    {
        std::lock_guard lock(handlersMutex_);
        handlers = handlers_;
    }
    for (const auto& handler : handlers) handler(event);
}

// False means the bus is stopping and the thread should return. publish notifies the same
// condition variable, so the predicate keeps a new event from cutting the pause short.
bool RedisBus::pause() {
    std::unique_lock lock(mutex_);
    return !wake_.wait_for(lock, RETRY_PAUSE, [this] { return stopping_; });
}

// Told once when it happens, not at every try to connect again.
void RedisBus::lost(const char* role, const std::string& why, bool& up) {
    if (!up) return;
    up = false;
    log_(std::string("redis bus lost (") + role + "): " + why +
         "; live runs are watched on this instance only until it is back");
}

void RedisBus::publishing() {
    // True before anything is connected, so a failure at the first try is logged and a success at
    // the first try is not called a return.
    bool up = true;
    while (!stop_) {
        try {
            RedisConnection redis(url_, password_, CONNECT_TIMEOUT);
            {
                std::lock_guard lock(mutex_);
                outbox_.owedAgain();
            }
            if (!up) log_("redis bus back (publishing)");
            up = true;
            writeOwed(redis);
        } catch (const BusError& failure) {
            lost("publishing", failure.what(), up);
            if (!pause()) return;
        }
    }
}

namespace {

// Commands sent together and their replies read after, the texts they name kept until then.
class Pipeline {
public:
    explicit Pipeline(RedisConnection& redis) : redis_(redis) {}
    // A deque leaves its elements in place as it grows, so views given out earlier stay valid; a
    // growing vector would move its strings, and short ones keep their text inside themselves.
    std::string_view keep(std::string text) { return held_.emplace_back(std::move(text)); }
    void queue(const std::vector<std::string_view>& words) {
        redis_.queue(words);
        ++replies_;
    }
    void finish() {
        // Each queued command has one reply, and one left unread would be taken for the answer to
        // a later command.
        for (; replies_ > 0; --replies_) redis_.reply();
    }

private:
    RedisConnection& redis_;
    std::deque<std::string> held_;
    std::size_t replies_ = 0;
};

// One run's debt: its keys first, then its messages, so an instance that reads the keys on a
// message finds there what the message said.
void queueWork(Pipeline& pipe, const std::string& self, const Outbox::Work& work, std::string_view now) {
    const auto id = pipe.keep(work.id);
    const std::string_view seconds = pipe.keep(keysSeconds());
    WireEvent wire{self, {BusEvent::Kind::Started, work.start.value_or(RunInfo{}), {}, {}}, work.offset};
    // Without a start the info is blank, and the messages for answers and end still need the id.
    wire.event.run.id = work.id;
    if (work.start) {
        const auto message = pipe.keep(encodeEvent(wire));
        pipe.queue({"SET", pipe.keep(startKey(work.id)), message, "EX", seconds});
        // The score is the time of the last write, by which catchUp leaves out runs not written
        // for as long as keys last.
        pipe.queue({"ZADD", LIVE_RUNS, now, id});
        pipe.queue({"PUBLISH", pipe.keep(runChannel(work.id)), message});
    }
    if (!work.answers.empty()) {
        wire.event.kind = BusEvent::Kind::Answers;
        wire.event.answers = work.answers;
        // SETRANGE counts in bytes: answers from the 7th offset on go to byte 14.
        const auto at = pipe.keep(std::to_string(std::size_t{work.offset} * ANSWER_WIDTH));
        pipe.queue({"SETRANGE", pipe.keep(answersKey(work.id)), at, pipe.keep(encodeAnswers(work.answers))});
        // SETRANGE gives a new key no expiry, and the start was set once with a fixed one, so each
        // batch renews both for a run that goes on.
        pipe.queue({"EXPIRE", pipe.keep(answersKey(work.id)), seconds});
        pipe.queue({"EXPIRE", pipe.keep(startKey(work.id)), seconds});
        pipe.queue({"ZADD", LIVE_RUNS, now, id});
        pipe.queue({"PUBLISH", pipe.keep(runChannel(work.id)), pipe.keep(encodeEvent(wire))});
    }
    if (work.end) {
        // The event is replaced whole, which clears the answers and the id with it. The offset now
        // counts the entire run: 7 already written and 3 in this work give 10.
        wire.event = {BusEvent::Kind::Ended, {}, {}, *work.end};
        wire.event.run.id = work.id;
        wire.offset = static_cast<std::uint32_t>(work.offset + work.answers.size());
        const auto message = pipe.keep(encodeEvent(wire));
        pipe.queue({"SET", pipe.keep(endKey(work.id)), message, "EX", seconds});
        pipe.queue({"ZREM", LIVE_RUNS, id});
        pipe.queue({"PUBLISH", pipe.keep(runChannel(work.id)), message});
    }
}

}  // namespace

// Whatever is owed when the thread wakes goes in one round trip.
void RedisBus::writeOwed(RedisConnection& redis) {
    for (;;) {
        std::vector<Outbox::Work> owed;
        {
            std::unique_lock lock(mutex_);
            // The lock is held to copy the debt but not for the round trip, so publish never waits
            // on the network here. An event taken meanwhile is still owed, and the next wait
            // returns at once. Stopping comes before any debt.
            wake_.wait(lock, [this] { return stopping_ || outbox_.owing(); });
            if (stopping_) return;
            owed = outbox_.pending();
        }
        Pipeline pipe(redis);
        const auto now = pipe.keep(std::to_string(unixMs()));
        for (const auto& work : owed) queueWork(pipe, self_, work, now);
        // If this throws, nothing is marked written, and the next connection sends it all again.
        pipe.finish();
        std::lock_guard lock(mutex_);
        for (const auto& work : owed) outbox_.written(work);
    }
}

void RedisBus::listening() {
    bool up = true;
    while (!stop_) {
        try {
            // Messages arrive unasked on the subscribed connection, so the reads have one of their
            // own, where replies follow the commands in order.
            RedisConnection pushes(url_, password_, CONNECT_TIMEOUT);
            RedisConnection reader(url_, password_, CONNECT_TIMEOUT);
            pushes.command({"PSUBSCRIBE", RUN_CHANNELS});
            catchUp(reader);
            if (!up) log_("redis bus back (listening)");
            up = true;
            listenOn(pushes, reader);
        } catch (const BusError& failure) {
            lost("listening", failure.what(), up);
            if (!pause()) return;
        }
    }
}

// Subscribed first, then read: a run that starts in between is heard of, twice at worst.
void RedisBus::catchUp(RedisConnection& reader) {
    // In milliseconds, like the scores. Each ZADD goes with a fresh expiry on the run's keys, so a
    // run with an older score should have none left to read.
    const auto oldest = std::to_string(unixMs() - std::int64_t{RUN_KEYS_SECONDS} * 1000);
    const auto listed = reader.command({"ZRANGEBYSCORE", LIVE_RUNS, oldest, "+inf"});
    // Runs known already are read too: one that ended while the connection was down has left
    // LIVE_RUNS, and its end key still tells of it.
    std::vector<std::string> ids = remote_.known();
    for (const auto id : listed.texts())
        if (plausibleRunId(id)) ids.emplace_back(id);
    for (const auto& id : ids) readBack(reader, id);
    remote_.heardAll(steadyMs());
}

void RedisBus::listenOn(RedisConnection& pushes, RedisConnection& reader) {
    while (!stop_) {
        if (const auto message = pushes.pushed(LISTEN_WAKE)) {
            const auto parts = message->texts();
            // A pattern message has four parts: its type, the pattern, the channel and the
            // payload. Anything else, such as the reply that confirms a subscription, is passed
            // over.
            if (parts.size() != 4 || parts[0] != "pmessage") continue;
            const auto wire = decodeEvent(parts[3]);
            if (!wire) continue;
            auto taken = remote_.take(*wire, steadyMs());
            for (const auto& event : taken.deliver) deliver(event);
            if (taken.readKeys) readBack(reader, wire->event.run.id);
        }
        for (const auto& event : remote_.silent(steadyMs(), SILENCE_LIMIT_MS)) deliver(event);
    }
}

// The run as its keys hold it; a run whose keys are gone (a Redis that restarted, before its
// instance wrote it again) is left for that instance's next write.
void RedisBus::readBack(RedisConnection& reader, const std::string& id) {
    reader.queue({"GET", startKey(id)});
    reader.queue({"GET", answersKey(id)});
    reader.queue({"GET", endKey(id)});
    // The three are initialised from left to right, so they match the order of the GETs. All are
    // read before any return, which leaves no reply behind for the next command.
    const auto start = reader.reply(), answers = reader.reply(), end = reader.reply();
    RemoteRuns::Stored stored;
    if (const auto wire = decodeEvent(start.text()); wire && wire->event.kind == BusEvent::Kind::Started) {
        // publish has already delivered this instance's own runs to its handlers.
        if (wire->origin == self_) return;
        stored.info = wire->event.run;
    }
    if (auto decoded = decodeAnswers(answers.text())) stored.answers = std::move(*decoded);
    if (const auto wire = decodeEvent(end.text()); wire && wire->event.kind == BusEvent::Kind::Ended)
        stored.end = wire->event.end;
    {
        // A run ended here may carry another origin, as one abandoned at start-up can, and then
        // the test against self_ lets it through. The look comes after the replies, to catch an
        // end published during the reads.
        std::lock_guard lock(endedMutex_);
        if (endedHere_.contains(id)) return;
    }
    for (const auto& event : remote_.caughtUp(id, stored, steadyMs())) deliver(event);
}

}  // namespace tsubahaki::server::live::redis
