#pragma once

struct pg_result;

namespace tsubahaki::server::store {

// The one owner of a libpq result, cleared exactly once when it dies.
class PostgresResult {
public:
    explicit PostgresResult(pg_result* result) noexcept : result_(result) {}
    ~PostgresResult();
    PostgresResult(PostgresResult&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
    PostgresResult& operator=(PostgresResult&&) = delete;
    PostgresResult(const PostgresResult&) = delete;
    PostgresResult& operator=(const PostgresResult&) = delete;

    pg_result* get() const noexcept { return result_; }

private:
    pg_result* result_;
};

}  // namespace tsubahaki::server::store
