#include "server/store/postgres/postgres_connection.h"

#include <libpq-fe.h>

#include <array>
#include <memory>

#include "server/store/run_store.h"

namespace tsubahaki::server::store {

namespace {

std::string oneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    for (char& c : text) {
        if (c == '\n') c = ' ';
    }
    return text;
}

// A URL that names a password would have come from the command line; it is refused before
// anything connects. libpq's own parse message is left out, since it may quote the URL.
void refusePasswordInUrl(const std::string& url) {
    char* error = nullptr;
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(PQconninfoParse(url.c_str(), &error),
                                                                         PQconninfoFree);
    PQfreemem(error);
    if (!options) throw StoreError("the database URL is not one libpq reads");
    for (const PQconninfoOption* option = options.get(); option->keyword != nullptr; ++option) {
        if (std::string_view(option->keyword) == "password" && option->val != nullptr) {
            throw StoreError(
                "the database URL carries a password; give it in a password file, PGPASSWORD or PGPASSFILE instead");
        }
    }
}

}  // namespace

PostgresConnection::PostgresConnection(std::string url, std::optional<std::string> password)
    : url_(std::move(url)), password_(std::move(password)) {
    refusePasswordInUrl(url_);
    try {
        connect();
    } catch (...) {
        PQfinish(connection_);  // the destructor of an object never made does not run
        throw;
    }
}

PostgresConnection::~PostgresConnection() { PQfinish(connection_); }

// The URL is expanded by libpq as the dbname keyword; a password given apart follows it and so
// wins over PGPASSWORD and the password file.
void PostgresConnection::connect() {
    PQfinish(connection_);
    std::array<const char*, 4> keywords{"dbname", "client_encoding", nullptr, nullptr};
    std::array<const char*, 4> values{url_.c_str(), "UTF8", nullptr, nullptr};
    if (password_) {
        keywords[2] = "password";
        values[2] = password_->c_str();
    }
    connection_ = PQconnectdbParams(keywords.data(), values.data(), 1);
    if (connection_ == nullptr) throw StoreError("cannot connect to the database: out of memory");
    if (!isOpen()) throw StoreError(failure("cannot connect to the database"));
    // Notices ("already exists, skipping") are the server being chatty, not failures; libpq would
    // print them on stderr, among the server's own log lines.
    PQsetNoticeProcessor(
        connection_, [](void*, const char*) {}, nullptr);
}

bool PostgresConnection::isOpen() const { return PQstatus(connection_) == CONNECTION_OK; }

void PostgresConnection::reconnect() { connect(); }

std::string PostgresConnection::failure(const std::string& doing) const {
    return doing + ": " + oneLine(PQerrorMessage(connection_));
}

}  // namespace tsubahaki::server::store
