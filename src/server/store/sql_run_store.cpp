/*
 * Turns store calls into SQL on one SqlSession, which hides the engine. Construction migrates the
 * schema, so later statements find their tables. A run is inserted as open, and its state then
 * changes only through UPDATEs whose WHERE tests the current state; the count of changed rows
 * tells whether anything happened. Board reads share boardCondition and BOARD_ORDER, and around()
 * restates that order as a comparison to count the runs above. around() and dailySeed() need
 * several statements to agree, so each opens a transaction.
 */
#include "server/store/sql_run_store.h"

#include <algorithm>
#include <array>
#include <utility>

#include "server/store/apply_migrations.h"
#include "server/store/board_sql.h"
#include "server/store/run_state_text.h"

namespace tsubahaki::server::store {

namespace {

constexpr std::string_view INSERT_RUN =
    "INSERT INTO runs (id, token_hash, seed, daily, day, listed, uploaded, game_version, started_at, state) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, 'open')";
constexpr std::string_view FINISH_RUN =
    "UPDATE runs SET state = 'finished', pay = $2, live = $3, pace_note = $4, answers = $5, answers_hash = $6, "
    "finished_at = $7 WHERE id = $1 AND state = 'open'";
// newRun() and runRecord() read these columns by position: 0 to 8 fill NewRun in the order of its
// fields, 9 to 15 the rest of RunRecord. A column added or moved here must be moved there too.
constexpr std::string_view SELECT_RUN =
    "SELECT id, token_hash, seed, daily, day, listed, uploaded, game_version, started_at, state, pay, live, name, "
    "answers, finished_at, pace_note FROM runs WHERE id = $1";

// Borrows the string, which must outlive the statement the value is bound to.
std::string_view view(const std::string& text) { return text; }

BoardEntry boardEntry(SqlRows& rows, int place) {
    return BoardEntry{place, rows.text(0), rows.text(1), static_cast<std::int32_t>(rows.integer(2)), rows.integer(3)};
}

NewRun newRun(SqlRows& rows) {
    // The seed is stored as a 64-bit integer, so one above 2147483647 stays positive and this cast
    // restores it exactly.
    return NewRun{rows.text(0),    rows.text(1), static_cast<std::uint32_t>(rows.integer(2)),
                  rows.boolean(3), rows.text(4), rows.boolean(5),
                  rows.boolean(6), rows.text(7), rows.integer(8)};
}

RunRecord runRecord(SqlRows& rows) {
    RunRecord record;
    record.run = newRun(rows);
    record.state = runStateFromText(rows.text(9));
    record.pay = static_cast<std::int32_t>(rows.integer(10));
    record.live = rows.boolean(11);
    record.name = rows.text(12);
    // Answers and finish time may be null, as for a run still open, and then keep the record's
    // defaults.
    if (!rows.isNull(13)) record.answers = rows.bytes(13);
    if (!rows.isNull(14)) record.finishedAtMs = rows.integer(14);
    record.paceNote = rows.text(15);
    return record;
}

}  // namespace

// Where a run stands on a board: what the runs above it are compared with.
struct SqlRunStore::Standing {
    std::string day;
    std::int64_t pay = 0;
    std::int64_t finishedAtMs = 0;
};

// Members are initialised in the order the class declares them, so session_ must be declared
// before migrationsApplied_, which uses it. A failed migration throws out of the constructor and
// no store exists.
SqlRunStore::SqlRunStore(std::unique_ptr<SqlSession> session, std::span<const Migration> migrations)
    : session_(std::move(session)), migrationsApplied_(applyMigrations(*session_, migrations)) {}

void SqlRunStore::addRun(const NewRun& run) {
    const std::array<SqlValue, 9> values{view(run.id), view(run.tokenHash),   std::int64_t{run.seed},
                                         run.daily,    view(run.day),         run.listed,
                                         run.uploaded, view(run.gameVersion), run.startedAtMs};
    session_->execute(INSERT_RUN, values);
}

bool SqlRunStore::finishRun(const FinishedRun& result) {
    const std::array<SqlValue, 7> values{view(result.id),
                                         std::int64_t{result.pay},
                                         result.live,
                                         view(result.paceNote),
                                         std::span<const std::uint8_t>(result.answers),
                                         view(result.answersHash),
                                         result.finishedAtMs};
    try {
        // No row changes when the id is unknown or the run is no longer open, and the answer is
        // then false.
        return session_->execute(FINISH_RUN, values) == 1;
    } catch (const UniqueViolation&) {
        return false;  // the same seed and answers are stored already
    }
}

// A run is named once: a name stands as the player typed it, not as a later message says.
bool SqlRunStore::nameRun(const std::string& id, const std::string& nameUtf8) {
    const std::array<SqlValue, 2> values{view(id), view(nameUtf8)};
    // The named flag, not the text, records that naming happened, so even an empty name uses up
    // the one chance.
    return session_->execute(
               "UPDATE runs SET name = $2, named = TRUE WHERE id = $1 AND state = 'finished' AND named = FALSE",
               values) == 1;
}

// Does nothing to a run that is not open; otherwise finished_at takes the time of abandoning.
void SqlRunStore::abandonRun(const std::string& id, std::int64_t atMs) {
    const std::array<SqlValue, 2> values{view(id), atMs};
    session_->execute("UPDATE runs SET state = 'abandoned', finished_at = $2 WHERE id = $1 AND state = 'open'", values);
}

std::vector<std::string> SqlRunStore::openRuns() {
    auto rows = session_->query("SELECT id FROM runs WHERE state = 'open' ORDER BY started_at, id", {});
    std::vector<std::string> ids;
    while (rows->next()) ids.push_back(rows->text(0));
    return ids;
}

// A removed run is still returned, with its state saying so; nothing is returned only for an
// unknown id.
std::optional<RunRecord> SqlRunStore::run(const std::string& id) {
    const std::array<SqlValue, 1> values{view(id)};
    auto rows = session_->query(SELECT_RUN, values);
    if (!rows->next()) return std::nullopt;
    return runRecord(*rows);
}

std::optional<std::string> SqlRunStore::tokenHash(const std::string& id) {
    const std::array<SqlValue, 1> values{view(id)};
    auto rows = session_->query("SELECT token_hash FROM runs WHERE id = $1", values);
    if (!rows->next()) return std::nullopt;
    return rows->text(0);
}

// Reads one window of a board, with places counted from the whole board's top: at offset 5 the
// first row gets place 6 and the second 7.
std::vector<BoardEntry> SqlRunStore::entries(Board board, const std::string& day, std::int64_t offset,
                                             std::int64_t limit) {
    // Limit and offset are $1 and $2, so the day, bound only for a daily board, is $3.
    const std::string sql = "SELECT id, name, pay, finished_at FROM runs WHERE " + boardCondition(board, 3) +
                            BOARD_ORDER + " LIMIT $1 OFFSET $2";
    std::vector<SqlValue> values{limit, offset};
    if (board == Board::Daily) values.emplace_back(view(day));
    auto rows = session_->query(sql, values);
    std::vector<BoardEntry> found;
    while (rows->next())
        found.push_back(boardEntry(*rows, static_cast<int>(offset) + 1 + static_cast<int>(found.size())));
    return found;
}

std::vector<BoardEntry> SqlRunStore::board(Board board, const std::string& day, int limit) {
    // A negative LIMIT is an error in PostgreSQL and means no limit in SQLite, so neither engine
    // gets to see one.
    if (limit <= 0) return {};
    return entries(board, day, 0, limit);
}

// Looks up the run's own day first, since a daily board is chosen by day and the caller knows only
// the id. The second query then gives no row when the run is not on that board. Both run inside
// the transaction around() opened.
std::optional<SqlRunStore::Standing> SqlRunStore::standing(Board board, const std::string& id) {
    const std::array<SqlValue, 1> key{view(id)};
    auto dayRows = session_->query("SELECT day FROM runs WHERE id = $1", key);
    if (!dayRows->next()) return std::nullopt;
    Standing found{dayRows->text(0)};
    std::vector<SqlValue> values{view(id)};
    if (board == Board::Daily) values.emplace_back(view(found.day));
    auto rows =
        session_->query("SELECT pay, finished_at FROM runs WHERE id = $1 AND " + boardCondition(board, 2), values);
    if (!rows->next()) return std::nullopt;
    found.pay = rows->integer(0);
    found.finishedAtMs = rows->integer(1);
    return found;
}

// Counts the runs above this one, then reads the window around it in the same read transaction, so
// the count and the rows match.
std::vector<BoardEntry> SqlRunStore::around(Board board, const std::string& id, int radius) {
    SqlTransaction transaction(*session_, false);
    const std::optional<Standing> standing = this->standing(board, id);
    if (!standing) return {};
    // Mirrors BOARD_ORDER term by term: higher pay, then later finish, then smaller id. Changing
    // one without the other would shift the window and leave the run off centre.
    const std::string sql = "SELECT COUNT(*) FROM runs WHERE " + boardCondition(board, 4) +
                            " AND (pay > $1 OR (pay = $1 AND (finished_at > $2 OR (finished_at = $2 AND id < $3))))";
    std::vector<SqlValue> values{standing->pay, standing->finishedAtMs, view(id)};
    if (board == Board::Daily) values.emplace_back(view(standing->day));
    auto rows = session_->query(sql, values);
    const std::int64_t above = rows->next() ? rows->integer(0) : 0;
    const std::int64_t reach = std::max(radius, 0);
    const std::int64_t offset = std::max<std::int64_t>(above - reach, 0);
    // With 7 runs above and radius 2, offset is 5 and the limit 7 - 5 + 2 + 1 = 5: places 6 to 10,
    // the run at 8. With 1 above and radius 3, offset stops at 0 and the limit is 5: places 1 to
    // 5.
    std::vector<BoardEntry> found = entries(board, standing->day, offset, above - offset + reach + 1);
    transaction.commit();
    return found;
}

std::uint32_t SqlRunStore::dailySeed(const std::string& day, std::uint32_t drawn) {
    SqlTransaction transaction(*session_, true);
    const std::array<SqlValue, 2> values{view(day), std::int64_t{drawn}};
    // The first insert for a day wins and later ones change nothing, so the seed must be read
    // back: if 11 is kept and a second call draws 42, both return 11.
    session_->execute("INSERT INTO daily_seeds (day, seed) VALUES ($1, $2) ON CONFLICT (day) DO NOTHING", values);
    // Only the day is passed, since this statement has one parameter and PostgreSQL refuses a
    // surplus value.
    auto rows = session_->query("SELECT seed FROM daily_seeds WHERE day = $1", std::span(values).first(1));
    if (!rows->next()) throw StoreError("the day's seed was not kept");
    const auto seed = static_cast<std::uint32_t>(rows->integer(0));
    // The seed is copied out already, so the rows can be released before the transaction ends.
    rows.reset();
    transaction.commit();
    return seed;
}

// The row stays and only its state changes, which takes it off the boards. A second call finds it
// removed and returns false; an open run removed this way can no longer be finished.
bool SqlRunStore::removeRun(const std::string& id) {
    const std::array<SqlValue, 1> values{view(id)};
    return session_->execute("UPDATE runs SET state = 'removed' WHERE id = $1 AND state <> 'removed'", values) == 1;
}

// An empty name is every run nobody named, never a name an operator means.
int SqlRunStore::removeName(const std::string& nameUtf8) {
    if (nameUtf8.empty()) return 0;
    const std::array<SqlValue, 1> values{view(nameUtf8)};
    // Removes every finished run bearing exactly this name and returns how many there were.
    return static_cast<int>(
        session_->execute("UPDATE runs SET state = 'removed' WHERE name = $1 AND state = 'finished'", values));
}

}  // namespace tsubahaki::server::store
