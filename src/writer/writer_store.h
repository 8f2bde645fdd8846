#pragma once

#include <chrono>
#include <optional>

#include "ranking/ranking_store.h"
#include "writer/table_request.h"
#include "writer/writer_process.h"

namespace tsubahaki::writer {

// How long the game waits for the writer's reply beyond any wait for the lock: room for a slow
// disk's sync, and a bound on a writer that is stopped or stuck, after which the result is said
// not kept instead of the game hanging.
inline constexpr std::chrono::milliseconds ANSWER_WAIT{10'000};

// The table kept by the writer process (see startTableWriter), asked over its socket one request
// at a time, every wait bounded. A writer that refuses, dies or does not answer in time fails the
// store: the game lets it go (the writer ends once the socket closes) and asks nothing more, and
// the phase says the table could not be kept. The file itself can only ever hold a whole table.
class WriterRankingStore final : public ranking::RankingStore {
public:
    explicit WriterRankingStore(TableWriter writer, std::chrono::milliseconds answerWait = ANSWER_WAIT)
        : writer_(std::move(writer)), answerWait_(answerWait) {}
    ~WriterRankingStore() override { close(); }
    WriterRankingStore(const WriterRankingStore&) = delete;
    WriterRankingStore& operator=(const WriterRankingStore&) = delete;

    void lock(std::chrono::milliseconds wait) override;
    void unlock() override;
    ranking::RankingTable load() override;
    bool holds(const ranking::RankingTable& table) override;
    void save(const ranking::RankingTable& table) override;
    bool failed() const override { return failed_; }
    // Lets the writer go and waits a little for it to end, so it is not left a zombie while the
    // game goes on.
    void close() override;

private:
    std::optional<Reply> ask(const Request& request, std::chrono::milliseconds wait);
    std::optional<Reply> fail();

    TableWriter writer_;
    std::chrono::milliseconds answerWait_;
    bool failed_ = false;
};

}  // namespace tsubahaki::writer
