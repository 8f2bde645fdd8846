/*
 * Prepares what libpq is sent: parameter arrays in its layout, and migration scripts cut into
 * single statements.
 */
#include "server/store/postgres/postgres_parameters.h"

#include <climits>
#include <type_traits>

namespace tsubahaki::server::store {

PostgresParameters::PostgresParameters(std::span<const SqlValue> parameters) {
    // A short string keeps its characters inside the object, so growing the vector would leave
    // values_ dangling.
    texts_.reserve(parameters.size());  // the pointers into them must not move
    for (const SqlValue& parameter : parameters) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::int64_t>)
                    texts_.push_back(std::to_string(v));
                else if constexpr (std::is_same_v<T, bool>)
                    texts_.push_back(v ? "t" : "f");
                else if constexpr (std::is_same_v<T, std::string_view>)
                    texts_.emplace_back(v);
                else
                    texts_.emplace_back(reinterpret_cast<const char*>(v.data()), v.size());
                // libpq takes lengths as int, so the size is checked before the cast below.
                if (texts_.back().size() > INT_MAX) throw StoreError("a value is too long for the database");
                values_.push_back(texts_.back().c_str());
                lengths_.push_back(static_cast<int>(texts_.back().size()));
                // Format 1 marks binary, where the server goes by the length and zero bytes
                // survive; format 0 is text, read up to its terminating zero.
                formats_.push_back(std::is_same_v<T, std::span<const std::uint8_t>> ? 1 : 0);
            },
            parameter);
    }
}

std::vector<std::string> scriptStatements(std::string_view script) {
    std::vector<std::string> statements;
    std::string statement;
    bool hasCode = false;
    while (!script.empty()) {
        const std::size_t end = script.find('\n');
        std::string_view line = script.substr(0, end);
        script.remove_prefix(end == std::string_view::npos ? script.size() : end + 1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.remove_suffix(1);
        // A blank line counts as a comment, and a comment ending in ';' does not close a
        // statement.
        const bool comment = line.find_first_not_of(' ') == std::string_view::npos ||
                             line.substr(line.find_first_not_of(' ')).starts_with("--");
        statement.append(line).push_back('\n');
        hasCode = hasCode || !comment;
        if (!comment && line.ends_with(';')) {
            statements.push_back(std::move(statement));
            statement.clear();
            hasCode = false;
        }
    }
    // Code after the last ';' is kept as a statement, but trailing comments are dropped: sent
    // alone they would be an empty query, which is not a success status.
    if (hasCode) statements.push_back(std::move(statement));
    return statements;
}

}  // namespace tsubahaki::server::store
