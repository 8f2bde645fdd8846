#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "server/store/run_store.h"

namespace tsubahaki::server::store {

// Stands in for the SQLite store until it is merged: every run in memory and, when a journal
// path is given, each change appended to that file and flushed to the disk before the call
// returns, read again at the next start. Without a journal it is a test double.
class MemoryRunStore final : public RunStore {
public:
    explicit MemoryRunStore(std::string journalPath = "");
    ~MemoryRunStore() override;
    MemoryRunStore(const MemoryRunStore&) = delete;
    MemoryRunStore& operator=(const MemoryRunStore&) = delete;

    void addRun(const NewRun& run) override;
    bool finishRun(const FinishedRun& result) override;
    bool nameRun(const std::string& id, const std::string& nameUtf8) override;
    void abandonRun(const std::string& id, std::int64_t atMs) override;
    std::vector<std::string> openRuns() override;
    std::optional<RunRecord> run(const std::string& id) override;
    std::optional<std::string> tokenHash(const std::string& id) override;
    std::vector<BoardEntry> board(Board board, const std::string& day, int limit) override;
    std::vector<BoardEntry> around(Board board, const std::string& id, int radius) override;
    std::uint32_t dailySeed(const std::string& day, std::uint32_t drawn) override;
    bool removeRun(const std::string& id) override;
    int removeName(const std::string& nameUtf8) override;

private:
    struct Kept {
        RunRecord record;
        std::string answersHash;
    };
    void apply(const std::string& line);
    void journal(const std::string& line);
    bool onBoard(const Kept& kept, Board board, const std::string& day) const;

    std::map<std::string, Kept> runs_;
    std::map<std::string, std::uint32_t> dailySeeds_;
    std::FILE* journal_ = nullptr;
};

}  // namespace tsubahaki::server::store
