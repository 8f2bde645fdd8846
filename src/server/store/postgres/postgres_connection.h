#pragma once

#include <optional>
#include <string>

struct pg_conn;

namespace tsubahaki::server::store {

// The one owner of a libpq connection, closed exactly once when it dies. The URL is libpq's
// own (postgresql://user@host:port/db?...) and must not carry a password, which would stand on
// the command line and in `ps`: the password comes separately (a file the shell read), or libpq
// takes it from PGPASSWORD or PGPASSFILE itself. No error text repeats the URL or the password.
class PostgresConnection {
public:
    PostgresConnection(std::string url, std::optional<std::string> password);
    ~PostgresConnection();
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    pg_conn* handle() const noexcept { return connection_; }
    bool isOpen() const;
    // Opens the connection again after it was lost; StoreError when the server still cannot be
    // reached.
    void reconnect();
    // libpq's last message, on one line, after what was being done.
    std::string failure(const std::string& doing) const;

private:
    void connect();

    std::string url_;
    std::optional<std::string> password_;
    pg_conn* connection_ = nullptr;
};

}  // namespace tsubahaki::server::store
