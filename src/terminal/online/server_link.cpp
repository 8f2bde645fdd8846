/*
 * Carries out the player's online requests against a server given by its address: starting a run,
 * watching one, listing the live ones and handing in a replay. Each request parses the address
 * afresh and opens its own connection, so no state passes from one to the next. Playing and
 * watching open a socket, exchange the first messages here, then hand the socket to an object that
 * owns it from then on; listing and submitting are single HTTP requests. Exceptions from the
 * network calls are caught here and come back as an empty result with the reason in error.
 */
#include "terminal/online/server_link.h"

#include "server/client/server_client.h"
#include "server/protocol/messages.h"
#include "terminal/online/internal/server_reply.h"
#include "terminal/online/internal/socket_feed.h"
#include "terminal/online/internal/streamed_run.h"

namespace tsubahaki::terminal::online {
namespace {

namespace json = boost::json;
namespace protocol = server::protocol;
using server::client::Endpoint;
using server::client::ServerUrl;
using server::client::Socket;

// A run's id as the server makes them (URL-safe base64): anything else is no run of its own.
bool runId(std::string_view text) {
    // An id that passes is appended to a request path as it stands, so a slash, a question mark or
    // a percent sign must not get through.
    if (text.empty() || text.size() > 64) return false;
    for (const char c : text) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '-' || c == '_';
        if (!allowed) return false;
    }
    return true;
}

// The last segment of the address's path: URL/ID, or the page's own link URL/r/ID.
std::string lastSegment(const std::string& path) {
    // For "/r/abc/" the trailing slash goes first, leaving "/r/abc", and the text after its last
    // slash is "abc". A path of slashes alone, or an empty one, gives an empty string, which
    // callers take as no run named.
    std::string_view rest = path;
    while (rest.ends_with('/')) rest.remove_suffix(1);
    const std::size_t slash = rest.rfind('/');
    return std::string(slash == std::string_view::npos ? rest : rest.substr(slash + 1));
}

std::optional<ServerUrl> serverAt(const std::string& url, std::string& error) {
    std::string why;
    std::optional<ServerUrl> parsed = server::client::parseServerUrl(url, why);
    // error is written only on failure, so a successful parse leaves the caller's text alone.
    if (!parsed) error = why;
    return parsed;
}

std::string cannotReach(const Endpoint& server, const std::string& why) {
    return "cannot reach the server at " + server.host + " port " + std::to_string(server.port) + ": " + why;
}

std::optional<json::object> getObject(const Endpoint& server, const std::string& target, std::string& error) {
    try {
        // A refusal by the server gets its reason from replyObject; only a thrown failure is
        // worded as not reaching the server.
        return replyObject(server::client::request(server, "GET", target), error);
    } catch (const std::exception& failure) {
        error = cannotReach(server, failureOf(failure));
        return std::nullopt;
    }
}

std::int64_t integerAt(const json::object& object, std::string_view key) {
    const json::value* value = object.if_contains(key);
    // A missing key, a string or a fraction all read as 0. So does 5.0, since Boost.JSON holds it
    // as a double, and a number too large for a signed 64-bit integer.
    return value && value->is_int64() ? value->as_int64() : 0;
}

class ServerLink final : public program::OnlineLink {
public:
    std::unique_ptr<program::OnlineRun> play(const std::string& url, bool daily, bool listed,
                                             std::string& error) override {
        const std::optional<ServerUrl> server = serverAt(url, error);
        if (!server) return nullptr;
        try {
            auto socket = std::make_unique<Socket>(server->endpoint, "/api/play");
            // The start message has to go out before the read below, which waits for the server's
            // answer to it.
            socket->sendText(protocol::serialise(protocol::ClientMessage{protocol::StartMessage{daily, listed, TSUBAHAKI_VERSION}}));
            std::optional<protocol::ServerMessage> reply = readMessage(*socket, error);
            if (!reply) return nullptr;
            // started points into reply, so reply must outlive it; its content is moved into the
            // run at the end.
            auto* started = std::get_if<protocol::StartedMessage>(&*reply);
            if (!started) {
                error = "the server answered the start out of turn";
                return nullptr;
            }
            const std::string where = server->endpoint.host + " port " + std::to_string(server->endpoint.port);
            // The run takes over the socket. On the earlier returns it is still owned here and is
            // destroyed with the function's locals.
            return std::make_unique<StreamedRun>(std::move(socket), server->endpoint, where, std::move(*started), daily);
        } catch (const std::exception& failure) {
            error = cannotReach(server->endpoint, failureOf(failure));
            return nullptr;
        }
    }

    bool namesARun(const std::string& url, std::string& error) override {
        const std::optional<ServerUrl> server = serverAt(url, error);
        // False has two meanings: with a reason in error the address did not parse, and with error
        // untouched it parsed but names no run.
        return server && !lastSegment(server->path).empty();
    }

    std::optional<program::WatchedRun> watch(const std::string& url, std::string& error) override {
        const std::optional<ServerUrl> server = serverAt(url, error);
        if (!server) return std::nullopt;
        const std::string id = lastSegment(server->path);
        if (!runId(id)) {
            error = "no run of the server is named " + id;
            return std::nullopt;
        }
        try {
            auto socket = std::make_unique<Socket>(server->endpoint, "/api/watch/" + id);
            // The run message must be taken before the feed gets the socket, because the feed's
            // own thread does the reading from then on.
            std::optional<protocol::ServerMessage> first = readMessage(*socket, error);
            if (!first) return std::nullopt;
            const auto* run = std::get_if<protocol::RunMessage>(&*first);
            if (!run) {
                error = "the server answered the watch out of turn";
                return std::nullopt;
            }
            return program::WatchedRun{run->seed, std::make_unique<SocketFeed>(std::move(socket))};
        } catch (const std::exception& failure) {
            error = cannotReach(server->endpoint, failureOf(failure));
            return std::nullopt;
        }
    }

    std::optional<std::vector<program::LiveRun>> live(const std::string& url, std::string& error) override {
        const std::optional<ServerUrl> server = serverAt(url, error);
        // Without a parsed address no request is made and reply stays empty, so the reason
        // serverAt gave is the one the player sees.
        const std::optional<json::object> reply = server ? getObject(server->endpoint, "/api/live", error) : std::nullopt;
        const json::value* runs = reply ? reply->if_contains("runs") : nullptr;
        if (!runs || !runs->is_array()) {
            // Only written when an object did arrive; otherwise it would replace the more exact
            // reason already in error.
            if (reply) error = "the server's list of runs is not the game's API";
            return std::nullopt;
        }
        std::vector<program::LiveRun> live;
        for (const json::value& run : runs->as_array()) {
            const json::object* fields = run.if_object();
            const json::value* id = fields ? fields->if_contains("id") : nullptr;
            // An entry that is no object, or whose id watch would turn down, is left out and the
            // rest of the list still counts. If none remain the result is an empty list, not a
            // failure.
            if (!id || !id->is_string() || !runId(id->as_string())) continue;
            const json::value* daily = fields->if_contains("daily");
            // A missing or mistyped daily reads as false and a missing tick as 0, so neither costs
            // the entry its place.
            live.push_back({std::string(id->as_string()), daily && daily->is_bool() && daily->as_bool(),
                            integerAt(*fields, "tick")});
        }
        return live;
    }

    std::optional<program::Submitted> submit(const std::string& url, const std::vector<std::uint8_t>& replay,
                                             std::string& error) override {
        const std::optional<ServerUrl> server = serverAt(url, error);
        if (!server) return std::nullopt;
        std::optional<json::object> reply;
        try {
            // Built from the iterator range, the string keeps its length and any zero bytes in the
            // replay.
            const std::string body(replay.begin(), replay.end());
            reply = replyObject(server::client::request(server->endpoint, "POST", "/api/replays", body,
                                                        {{"Content-Type", "application/octet-stream"}}),
                                error);
        } catch (const std::exception& failure) {
            error = cannotReach(server->endpoint, failureOf(failure));
            return std::nullopt;
        }
        if (!reply) return std::nullopt;
        const json::value* place = reply->if_contains("place");
        std::optional<int> placed;
        // placed stays empty when the server gives no whole-number place, which keeps "no place"
        // apart from any real number.
        if (place && place->is_int64()) placed = static_cast<int>(place->as_int64());
        const json::value* id = reply->if_contains("id");
        // Any object replyObject accepts counts as submitted: a missing id becomes an empty string
        // and a missing pay becomes 0.
        return program::Submitted{id && id->is_string() ? std::string(id->as_string()) : std::string(),
                                  static_cast<std::int32_t>(integerAt(*reply, "pay")), placed};
    }
};

}  // namespace

std::unique_ptr<program::OnlineLink> makeServerLink() { return std::make_unique<ServerLink>(); }

}  // namespace tsubahaki::terminal::online
