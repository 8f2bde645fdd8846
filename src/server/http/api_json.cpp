/*
 * Turns stored board entries, errors and times into what the server's HTTP answers and socket
 * messages carry, keeping the entries in the order given.
 */
#include "server/http/api_json.h"

#include <array>
#include <ctime>

namespace tsubahaki::server::http {
namespace json = boost::json;

json::array boardJson(const std::vector<store::BoardEntry>& entries) {
    json::array runs;
    for (const auto& e : entries) {
        json::object entry{{"place", e.place}, {"name", e.name}, {"pay", e.pay}, {"at", isoTime(e.finishedAtMs)}};
        if (e.listed) entry["id"] = e.id;
        runs.push_back(std::move(entry));
    }
    return runs;
}

std::vector<protocol::BoardPlace> boardPlaces(const std::vector<store::BoardEntry>& entries) {
    std::vector<protocol::BoardPlace> places;
    for (const auto& e : entries) places.push_back({e.place, e.name, e.pay});
    return places;
}

std::string errorBody(const std::string& code, const std::string& message) {
    return protocol::serialise(protocol::ServerMessage{protocol::ErrorMessage{code, message}});
}

std::string isoTime(std::int64_t unixMs) {
    // The division drops the milliseconds: 1500 becomes 1 and is written as
    // "1970-01-01T00:00:01Z".
    const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
    std::tm utc{};
    // gmtime_r fills the caller's own struct, so threads formatting at once do not share a buffer.
    gmtime_r(&seconds, &utc);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text.data();
}

}  // namespace tsubahaki::server::http
