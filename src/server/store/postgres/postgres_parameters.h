#pragma once

#include <span>
#include <string>
#include <vector>

#include "server/store/sql_session.h"

namespace tsubahaki::server::store {

// A statement's parameters as PQexecParams takes them: numbers and booleans as text, which the
// server reads by the column they meet; bytes in binary, as they are.
class PostgresParameters {
public:
    explicit PostgresParameters(std::span<const SqlValue> parameters);

    int count() const { return static_cast<int>(values_.size()); }
    const char* const* values() const { return values_.data(); }
    const int* lengths() const { return lengths_.data(); }
    const int* formats() const { return formats_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<const char*> values_;
    std::vector<int> lengths_;
    std::vector<int> formats_;
};

// The statements of a migration's file: each ends with a ';' at the end of a line, the way the
// files are written (a ';' elsewhere on a line stays inside its statement).
std::vector<std::string> scriptStatements(std::string_view script);

}  // namespace tsubahaki::server::store
