/*
 * Runs SQL over a libpq connection and turns failures into exceptions. Every statement but
 * ROLLBACK passes through run(), which binds parameters, sends the text and checks the outcome;
 * query() wraps the result as rows and execute() reads its count of changed rows. The
 * inTransaction_ flag decides whether run() may replace a lost connection.
 */
#include "server/store/postgres/postgres_session.h"

#include <libpq-fe.h>

#include <array>
#include <charconv>
#include <cstring>

#include "server/store/postgres/postgres_parameters.h"

namespace tsubahaki::server::store {

namespace {

// Every instance of the server takes this one lock to migrate, so two starting at once apply
// each migration once; the number is the program's own, "tsubahak" in ASCII.
constexpr std::int64_t MIGRATION_LOCK = 0x7473756261686b;

constexpr std::string_view UNIQUE_VIOLATION = "23505";

// Owns a result already held whole in memory; row_ starts before the first row, so next() must
// return true before a column is read.
class PostgresRows : public SqlRows {
public:
    explicit PostgresRows(PostgresResult result) : result_(std::move(result)) {}

    bool next() override { return ++row_ < PQntuples(result_.get()); }
    bool isNull(int column) override { return PQgetisnull(result_.get(), row_, column) != 0; }
    std::int64_t integer(int column) override;
    bool boolean(int column) override { return value(column) == "t"; }
    std::string text(int column) override { return std::string(value(column)); }
    std::vector<std::uint8_t> bytes(int column) override;

private:
    // The view points into the result and lasts only as long as this object.
    std::string_view value(int column) {
        return {PQgetvalue(result_.get(), row_, column),
                static_cast<std::size_t>(PQgetlength(result_.get(), row_, column))};
    }

    PostgresResult result_;
    int row_ = -1;
};

std::int64_t PostgresRows::integer(int column) {
    const std::string_view digits = value(column);
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole text must be a number. A null arrives as empty text and fails here too, so a
    // nullable column needs isNull() first.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        throw StoreError("the database answered a number that is not one");
    }
    return number;
}

// Results come as text, where a bytea is its hex form; libpq turns that back into the bytes.
std::vector<std::uint8_t> PostgresRows::bytes(int column) {
    std::size_t size = 0;
    unsigned char* raw =
        PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(result_.get(), row_, column)), &size);
    if (raw == nullptr) throw StoreError("out of memory reading the database's bytes");
    std::vector<std::uint8_t> bytes(raw, raw + size);
    PQfreemem(raw);
    return bytes;
}

// A statement without rows and one with a row set, even an empty one, report different statuses; a
// null result reads as a fatal error.
bool succeeded(const PostgresResult& result) {
    const ExecStatusType status = PQresultStatus(result.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

std::string_view sqlState(const PostgresResult& result) {
    const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
    return state == nullptr ? std::string_view() : std::string_view(state);
}

}  // namespace

PostgresResult PostgresSession::run(std::string_view sql, std::span<const SqlValue> parameters) {
    // Inside a transaction a new connection would lack the earlier statements, so the call is left
    // to fail instead.
    if (!inTransaction_ && !connection_.isOpen()) connection_.reconnect();
    const PostgresParameters values(parameters);
    // libpq needs a terminating zero, which a string_view does not promise.
    const std::string text(sql);
    // The null type list lets the server infer parameter types; the final 0 asks for text results,
    // the form PostgresRows parses.
    PostgresResult result(PQexecParams(connection_.handle(), text.c_str(), values.count(), nullptr, values.values(),
                                       values.lengths(), values.formats(), 0));
    if (succeeded(result)) return result;
    if (!connection_.isOpen()) throw StoreError(connection_.failure("the connection to the database was lost"));
    const std::string reason = connection_.failure("the database refused a statement");
    if (sqlState(result) == UNIQUE_VIOLATION) throw UniqueViolation(reason);
    throw StoreError(reason);
}

// Reads see one snapshot for the whole call (a board and a place counted on the same rows).
void PostgresSession::begin(bool writes) {
    run(writes ? "BEGIN" : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", {});
    // Set only once BEGIN has succeeded, so until then run() may still reconnect.
    inTransaction_ = true;
}

void PostgresSession::commit() {
    inTransaction_ = false;
    run("COMMIT", {});
}

// Calls PQexec directly because run() can throw, and does nothing when no transaction is open.
void PostgresSession::rollback() noexcept {
    if (!inTransaction_) return;
    inTransaction_ = false;
    if (connection_.isOpen()) PQclear(PQexec(connection_.handle(), "ROLLBACK"));
}

std::unique_ptr<SqlRows> PostgresSession::query(std::string_view sql, std::span<const SqlValue> parameters) {
    return std::make_unique<PostgresRows>(run(sql, parameters));
}

std::int64_t PostgresSession::execute(std::string_view sql, std::span<const SqlValue> parameters) {
    const PostgresResult result = run(sql, parameters);
    const char* changed = PQcmdTuples(result.get());
    // The count comes as text, "3" for three updated rows, and is empty for commands that have
    // none.
    return std::strlen(changed) == 0 ? 0 : std::stoll(changed);
}

void PostgresSession::executeScript(std::string_view script) {
    // PQexecParams accepts one command per call, hence the split.
    for (const std::string& statement : scriptStatements(script)) run(statement, {});
}

void PostgresSession::lockForMigration() {
    const std::array<SqlValue, 1> key{MIGRATION_LOCK};
    // The server frees this lock when the transaction ends, so it must be taken inside one.
    run("SELECT pg_advisory_xact_lock($1)", key);
}

}  // namespace tsubahaki::server::store
