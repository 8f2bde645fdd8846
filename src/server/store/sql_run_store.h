#pragma once

#include <memory>
#include <span>

#include "server/store/migration.h"
#include "server/store/run_store.h"
#include "server/store/sql_session.h"

namespace tsubahaki::server::store {

// The runs and the boards in SQL that SQLite and PostgreSQL both read, over either engine's
// session: the two engines keep the same rows and answer every call the same way. Opening it
// brings the schema up to date first.
class SqlRunStore : public RunStore {
public:
    SqlRunStore(std::unique_ptr<SqlSession> session, std::span<const Migration> migrations);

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

    // How many migrations this opening applied: 0 when the database was up to date.
    int migrationsApplied() const { return migrationsApplied_; }

private:
    struct Standing;
    std::optional<Standing> standing(Board board, const std::string& id);
    std::vector<BoardEntry> entries(Board board, const std::string& day, std::int64_t offset, std::int64_t limit);

    std::unique_ptr<SqlSession> session_;
    int migrationsApplied_ = 0;
};

}  // namespace tsubahaki::server::store
