#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "server/store/run_store.h"

namespace tsubahaki::server::store {

// A value handed to a statement as a parameter, never spliced into its text. The views must
// outlive the call they are given to.
using SqlValue = std::variant<std::int64_t, bool, std::string_view, std::span<const std::uint8_t>>;

// The rows a query returned, read one at a time; columns are numbered from 0 in the order the
// query names them.
class SqlRows {
public:
    virtual ~SqlRows() = default;
    virtual bool next() = 0;
    virtual bool isNull(int column) = 0;
    virtual std::int64_t integer(int column) = 0;
    virtual bool boolean(int column) = 0;
    virtual std::string text(int column) = 0;
    virtual std::vector<std::uint8_t> bytes(int column) = 0;
};

// A statement broke a unique constraint: the store turns that into a refusal (a duplicate), not
// into a failure.
class UniqueViolation : public StoreError {
    using StoreError::StoreError;
};

// One connection to a database, as both engines offer it: statements with numbered parameters
// ($1, $2, ... numbered in the order they first appear, which SQLite and PostgreSQL both read),
// transactions, and the fixed scripts of the migrations. Every failure is a StoreError.
class SqlSession {
public:
    virtual ~SqlSession() = default;
    // A write transaction takes the database's write lock at once, so two writers never both
    // read and then wait on each other.
    virtual void begin(bool writes) = 0;
    virtual void commit() = 0;
    // Never throws: it runs while an error is already on its way.
    virtual void rollback() noexcept = 0;
    virtual std::unique_ptr<SqlRows> query(std::string_view sql, std::span<const SqlValue> parameters) = 0;
    // The number of rows the statement changed.
    virtual std::int64_t execute(std::string_view sql, std::span<const SqlValue> parameters) = 0;
    // A migration's whole file, statement by statement, inside the transaction already begun.
    virtual void executeScript(std::string_view script) = 0;
    // Held until the transaction ends, so instances starting together migrate one at a time.
    virtual void lockForMigration() = 0;
};

// Begins a transaction and rolls it back unless commit() was reached: a call that throws halfway
// leaves nothing behind.
class SqlTransaction {
public:
    SqlTransaction(SqlSession& session, bool writes) : session_(session) { session_.begin(writes); }
    ~SqlTransaction() {
        if (!committed_) session_.rollback();
    }
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    void commit() {
        session_.commit();
        committed_ = true;
    }

private:
    SqlSession& session_;
    bool committed_ = false;
};

}  // namespace tsubahaki::server::store
