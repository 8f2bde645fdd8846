#pragma once

#include <string>
#include <string_view>

struct sqlite3;

namespace tsubahaki::server::store {

// The one owner of an open SQLite database handle: it closes it exactly once, when it dies.
// Opening sets what every connection of the server needs: the write-ahead log (readers never
// wait for a writer), synchronous=FULL (a commit is on the disk before it returns, so a result
// acknowledged survives a kill -9 and a power loss), a busy timeout (another instance's write
// is waited for, not failed) and foreign keys.
class SqliteConnection {
public:
    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* handle() const noexcept { return db_; }
    // What SQLite said of the last failure, on one line, after what was being done.
    std::string failure(std::string_view doing) const;
    void executeScript(std::string_view script);

private:
    void setPragma(std::string_view pragma, std::string_view expected);

    sqlite3* db_ = nullptr;
};

}  // namespace tsubahaki::server::store
