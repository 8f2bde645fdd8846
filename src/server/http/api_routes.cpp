/*
 * Answers the HTTP requests under /api/: boards, single runs, live runs, replay uploads and the
 * operator's removals. apiResponse builds one Api object per request, whose answer() picks a
 * handler by method and path segments. The handler reads the query, goes to the store through
 * onStore where it needs to, and builds a JSON response or, for a replay, a file to download. A
 * StoreError thrown on the way ends in apiResponse as a 503, so the handlers do not catch it
 * themselves.
 */
#include <charconv>

#include "server/http/messages.h"
#include "server/http/secrets.h"
#include "server/http/shared.h"
#include "server/proof/run_proof.h"
#include "server/proof/sha256.h"

namespace tsubahaki::server::http {
namespace json = boost::json;
namespace beast_http = beast::http;
namespace {

constexpr int MOST_BOARD_RUNS = 100;
constexpr int AROUND_RADIUS = 5;

Response jsonResponse(const Request& request, beast_http::status status, const json::value& body) {
    Response response{status, request.version()};
    response.set(beast_http::field::content_type, "application/json");
    response.set(beast_http::field::cache_control, "no-store");
    response.body() = json::serialize(body);
    return response;
}

// errorMessage gives serialized text, so it is parsed back to pass through jsonResponse and get
// the same headers as other answers, no-store among them.
Response refusal(const Request& request, beast_http::status status, const std::string& code, const std::string& message) {
    return jsonResponse(request, status, json::parse(errorMessage(code, message)));
}

// Turns "a%20b+c" into "a b c". An escape that is cut short, such as a final "%4", or is not hex,
// such as "%zz", makes the whole result nothing.
std::optional<std::string> percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') out.push_back(' ');
        else if (text[i] != '%') out.push_back(text[i]);
        else {
            int value = 0;
            // The size test comes first so that both characters exist before they are read.
            // from_chars must stop right after the second one: for "%4g" it stops at the g, and
            // the text is refused.
            if (i + 2 >= text.size() || std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ptr != text.data() + i + 3)
                return std::nullopt;
            out.push_back(static_cast<char>(value));
            i += 2;
        }
    }
    return out;
}

// The query's parameter, decoded; "" when absent.
std::string parameter(std::string_view target, std::string_view key) {
    const auto question = target.find('?');
    if (question == std::string_view::npos) return "";
    std::string_view query = target.substr(question + 1);
    while (!query.empty()) {
        const auto amp = query.find('&');
        const auto item = query.substr(0, amp);
        // A key without "=" is passed over, so "?limit&day=x" has no limit. When a key is
        // repeated, the first one with a value is used.
        if (item.substr(0, item.find('=')) == key && item.find('=') != std::string_view::npos)
            return percentDecoded(item.substr(item.find('=') + 1)).value_or("\x01");
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return "";
}

// Gives "api", "runs", "abc", "replay" for "/api/runs/abc/replay?x=1". A trailing slash adds an
// empty last segment, so "/api/live/" has three and misses the two-segment live route. The views
// point into target's text, which must outlive them.
std::vector<std::string_view> segments(std::string_view target) {
    std::vector<std::string_view> parts;
    std::string_view path = target.substr(0, target.find('?'));
    while (!path.empty()) {
        // Each pass begins at a slash and drops it here; the end of the loop leaves the next slash
        // in place for the following pass.
        path.remove_prefix(1);
        const auto slash = path.find('/');
        parts.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash);
    }
    return parts;
}

std::optional<store::Board> boardNamed(std::string_view name) {
    if (name == "alltime") return store::Board::AllTime;
    if (name == "daily") return store::Board::Daily;
    if (name == "replays") return store::Board::Replays;
    return std::nullopt;
}

const char* stateName(store::RunState state) {
    switch (state) {
        case store::RunState::Open: return "open";
        case store::RunState::Finished: return "finished";
        case store::RunState::Abandoned: return "abandoned";
        case store::RunState::Removed: return "removed";
    }
    return "open";
}

class Api {
public:
    // path_ holds views into target_, so target_ must be declared, and thus initialized, before
    // it. A copied or moved Api could be left with views into the other object's string.
    Api(Server::Shared& shared, const Request& request)
        : shared_(shared), request_(request), target_(request.target()), path_(segments(target_)) {}

    // Each test checks the number of segments before it reads path_[1], so a short path falls
    // through to the 404. Runs take three or more segments because runOf sorts out what follows
    // the id.
    asio::awaitable<Response> answer() {
        const auto verb = request_.method();
        if (verb == beast_http::verb::get && path_.size() == 3 && path_[1] == "boards") co_return co_await boardOf(path_[2]);
        if (verb == beast_http::verb::get && path_.size() >= 3 && path_[1] == "runs") co_return co_await runOf();
        if (verb == beast_http::verb::get && path_.size() == 2 && path_[1] == "live") co_return liveRuns();
        if (verb == beast_http::verb::post && path_.size() == 2 && path_[1] == "replays") co_return co_await upload();
        // A DELETE with three segments goes to remove() whatever its kind, and the token is
        // checked there first: without it the answer is 403, even for a kind that does not exist.
        if (verb == beast_http::verb::delete_ && path_.size() == 3) co_return co_await remove();
        co_return refusal(request_, beast_http::status::not_found, "unknown-run", "no such resource");
    }

private:
    asio::awaitable<Response> boardOf(std::string_view name) {
        const auto board = boardNamed(name);
        if (!board) co_return refusal(request_, beast_http::status::not_found, "bad-message", "no such board");
        int limit = MOST_BOARD_RUNS;
        const auto asked = parameter(target_, "limit");
        // An absent limit keeps the default. Zero, a negative number, text or an overflowing
        // number is refused, while 500 passes here and is lowered to 100 below.
        if (!asked.empty() && (std::from_chars(asked.data(), asked.data() + asked.size(), limit).ec != std::errc{} || limit < 1))
            co_return refusal(request_, beast_http::status::bad_request, "bad-message", "limit is a number from 1 to 100");
        limit = std::min(limit, MOST_BOARD_RUNS);
        std::string day = parameter(target_, "day");
        if (*board == store::Board::Daily && day.empty()) day = todayUtc(shared_.clock.unixMs());
        // The lambda takes the locals by reference; they live in this coroutine's frame, which
        // stays in place while the store's work is awaited.
        const auto entries = co_await onStore(shared_, [&] { return shared_.store.board(*board, day, limit); });
        json::object body{{"runs", boardJson(entries)}};
        if (*board == store::Board::Daily) body["day"] = day;
        if (*board == store::Board::Replays) body["pace"] = "unproven";
        co_return jsonResponse(request_, beast_http::status::ok, body);
    }

    asio::awaitable<Response> runOf() {
        const std::string id(path_[2]);
        const auto record = co_await onStore(shared_, [&] { return shared_.store.run(id); });
        // A removed run is answered just like an unknown id. The test stands before the split by
        // path, so it covers the details, the replay and the neighbours alike.
        if (!record || record->state == store::RunState::Removed)
            co_return refusal(request_, beast_http::status::not_found, "unknown-run", "no run of that id");
        if (path_.size() == 3) co_return jsonResponse(request_, beast_http::status::ok, describe(*record));
        if (path_.size() == 4 && path_[3] == "replay") co_return replayOf(*record);
        if (path_.size() == 4 && path_[3] == "around") co_return co_await around(id);
        co_return refusal(request_, beast_http::status::not_found, "unknown-run", "no such resource");
    }

    json::object describe(const store::RunRecord& r) const {
        const char* board = r.run.uploaded ? "replays" : r.run.daily ? "daily" : "alltime";
        // A finishedAtMs of zero means there is no finish to show, so "at" falls back to the start
        // time.
        return {{"id", r.run.id}, {"name", r.name}, {"pay", r.pay}, {"live", r.live}, {"board", board},
                {"at", isoTime(r.finishedAtMs ? r.finishedAtMs : r.run.startedAtMs)}, {"outcome", stateName(r.state)},
                {"seed", r.run.seed}, {"day", r.run.day}};
    }

    // Builds the file anew from the stored records and the seed on each request. A run that is
    // open or abandoned gets a 404, as does one whose records do not decode.
    Response replayOf(const store::RunRecord& r) const {
        std::string error;
        const auto decoded = proof::decodeAnswers(r.answers, error);
        if (r.state != store::RunState::Finished || !decoded)
            return refusal(request_, beast_http::status::not_found, "unknown-run", "the run has no replay");
        const auto bytes = proof::replayFile(r.run.seed, decoded->answers);
        Response response{beast_http::status::ok, request_.version()};
        response.set(beast_http::field::content_type, "application/octet-stream");
        response.set(beast_http::field::content_disposition, "attachment; filename=\"tsubahaki-" + r.run.id + ".rep\"");
        response.body().assign(bytes.begin(), bytes.end());
        return response;
    }

    asio::awaitable<Response> around(const std::string& id) {
        const auto board = boardNamed(parameter(target_, "board").empty() ? "alltime" : parameter(target_, "board"));
        if (!board) co_return refusal(request_, beast_http::status::bad_request, "bad-message", "no such board");
        const auto entries = co_await onStore(shared_, [&] { return shared_.store.around(*board, id, AROUND_RADIUS); });
        // Stays null in the answer when the run itself is not among the entries the store returns.
        json::value place = nullptr;
        for (const auto& e : entries)
            if (e.id == id) place = e.place;
        co_return jsonResponse(request_, beast_http::status::ok, json::object{{"place", place}, {"runs", boardJson(entries)}});
    }

    Response liveRuns() const {
        json::array runs;
        for (const auto& run : shared_.board.listed())
            runs.push_back(json::object{{"id", run->info().id}, {"daily", run->info().daily},
                                        {"startedAt", isoTime(run->info().startedAtMs)}, {"tick", run->tick()}});
        return jsonResponse(request_, beast_http::status::ok, json::object{{"runs", runs}});
    }

    asio::awaitable<Response> upload();
    asio::awaitable<Response> remove();

    Server::Shared& shared_;
    const Request& request_;
    std::string target_;
    std::vector<std::string_view> path_;
};

// Parsing, decoding, verification and the name check all come before the store is touched, so an
// upload they refuse leaves no record. The pay that is stored is the one verifyRun works out from
// the seed and the answers.
asio::awaitable<Response> Api::upload() {
    const auto& body = request_.body();
    std::string error;
    const auto replay = replay::parseReplay({reinterpret_cast<const std::uint8_t*>(body.data()), body.size()}, error);
    // Decoding runs only on a replay that parsed. Either failure leaves its reason in error, which
    // the single refusal below sends.
    const auto decoded = replay ? proof::decodeAnswers(replay->answers, error) : std::nullopt;
    if (!decoded) co_return refusal(request_, beast_http::status::bad_request, "bad-replay", error);
    const auto verdict = proof::verifyRun(replay->header.seed, decoded->answers);
    if (verdict.outcome != proof::Outcome::Finished)
        co_return refusal(request_, beast_http::status::bad_request, "bad-replay", "the server's verdict: " + verdict.reason);
    const auto givenName = parameter(target_, "name");
    // Three cases: an empty string when no name was given, validName's result when it accepts one,
    // and nothing when it refuses, which stops the upload.
    std::optional<std::string> name = std::string();
    if (!givenName.empty()) name = proof::validName(givenName, error);
    if (!name) co_return refusal(request_, beast_http::status::bad_request, "bad-name", error);
    // The answers are encoded again and the uploaded bytes are not kept, so the hash below follows
    // from the seed and the answers, not from how the file was laid out.
    replay::AnswerEncoder encoder;
    for (const auto& answer : decoded->answers) encoder.add(answer);
    encoder.finish();
    const auto now = shared_.clock.unixMs();
    // An upload has no token hash and no day, and is marked both listed and uploaded. The uploaded
    // flag is what makes describe() name the replays board.
    const store::NewRun run{randomText(16), "", replay->header.seed, false, "", true, true, replay->header.gameVersion, now};
    const auto seed = run.seed;
    // The seed goes in low byte first, 0x01020304 as 04 03 02 01, and the records follow.
    // answersHash in the play session builds its bytes the same way; the two must stay alike for a
    // played run and its uploaded replay to hash equally.
    std::vector<std::uint8_t> hashed{static_cast<std::uint8_t>(seed), static_cast<std::uint8_t>(seed >> 8),
                                     static_cast<std::uint8_t>(seed >> 16), static_cast<std::uint8_t>(seed >> 24)};
    hashed.insert(hashed.end(), encoder.bytes().begin(), encoder.bytes().end());
    const store::FinishedRun result{run.id, verdict.pay, false, "uploaded: its pace is unproven", encoder.bytes(),
                                    proof::sha256Hex(hashed), now};
    // Gives the place on the replays board, nothing when the run is not found there, or -1 when
    // finishRun turns the result down. The steps share one store job.
    const auto place = co_await onStore(shared_, [&]() -> std::optional<int> {
        shared_.store.addRun(run);
        if (!shared_.store.finishRun(result)) {
            // The run was added just above, so a refused result must not leave it open.
            shared_.store.abandonRun(run.id, now);
            return -1;
        }
        if (!name->empty()) shared_.store.nameRun(run.id, *name);
        for (const auto& e : shared_.store.around(store::Board::Replays, run.id, 0))
            if (e.id == run.id) return e.place;
        return std::nullopt;
    });
    // An empty optional does not equal -1, so a stored run without a place goes on to the normal
    // answer with a null place.
    if (place == -1) co_return refusal(request_, beast_http::status::conflict, "duplicate", "this replay was uploaded already");
    shared_.log("replay " + run.id + " uploaded: pay " + std::to_string(verdict.pay));
    json::object answer{{"id", run.id}, {"pay", verdict.pay}, {"place", nullptr}};
    if (place) answer["place"] = *place;
    co_return jsonResponse(request_, beast_http::status::ok, answer);
}

asio::awaitable<Response> Api::remove() {
    const std::string_view authorization = request_[beast_http::field::authorization];
    const std::string_view bearer = "Bearer ";
    // With no operator token configured, each removal is refused. The starts_with test comes
    // before substr, which would throw on a header shorter than the prefix.
    const bool allowed = !shared_.options.operatorToken.empty() && authorization.starts_with(bearer) &&
                         sameSecret(authorization.substr(bearer.size()), shared_.options.operatorToken);
    if (!allowed) co_return refusal(request_, beast_http::status::forbidden, "bad-token", "operator token required");
    const auto what = percentDecoded(path_[2]).value_or("");
    if (path_[1] == "runs") {
        const bool removed = co_await onStore(shared_, [&] { return shared_.store.removeRun(what); });
        shared_.log("run " + what + (removed ? " removed by the operator" : " not found for removal"));
        co_return jsonResponse(request_, removed ? beast_http::status::ok : beast_http::status::not_found,
                               json::object{{"removed", removed ? 1 : 0}});
    }
    if (path_[1] == "names") {
        // One name may cover several runs, so the answer is a count, and zero is still a 200;
        // removing a single unknown run gives a 404 instead.
        const int removed = co_await onStore(shared_, [&] { return shared_.store.removeName(what); });
        shared_.log(std::to_string(removed) + " runs removed by name by the operator");
        co_return jsonResponse(request_, beast_http::status::ok, json::object{{"removed", removed}});
    }
    co_return refusal(request_, beast_http::status::not_found, "unknown-run", "no such resource");
}

}  // namespace

asio::awaitable<Response> apiResponse(Server::Shared& shared, const Request& request) {
    try {
        Api api(shared, request);
        co_return co_await api.answer();
    } catch (const store::StoreError& failure) {
        shared.log(std::string("store failed: ") + failure.what());
        co_return refusal(request, beast_http::status::service_unavailable, "unavailable", "the store failed; try again");
    }
}

}  // namespace tsubahaki::server::http
