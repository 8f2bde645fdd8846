// Stands in for the SQLite store until it is merged (see memory_run_store.h).
#include "standin/store/memory_run_store.h"

#include <unistd.h>

#include <algorithm>
#include <boost/json.hpp>
#include <fstream>

namespace tsubahaki::server::store {
namespace json = boost::json;
namespace {

// Two digits a byte, high half first: 0xAF becomes "af". bytesOf reads them back.
std::string hexOf(const std::vector<std::uint8_t>& bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string hex;
    for (const auto byte : bytes) {
        hex.push_back(DIGITS[byte >> 4]);
        hex.push_back(DIGITS[byte & 0xF]);
    }
    return hex;
}

std::vector<std::uint8_t> bytesOf(std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

// Throws when the key is missing or holds no string, which makes apply give up on the line.
std::string text(const json::object& o, const char* key) { return std::string(o.at(key).as_string()); }

}  // namespace

MemoryRunStore::MemoryRunStore(std::string journalPath) {
    // Without a path journal_ stays null, and journal then changes memory only.
    if (journalPath.empty()) return;
    std::ifstream old(journalPath);
    for (std::string line; std::getline(old, line);)
        try {
            // Goes to apply, not journal, so old lines aren't written a second time.
            if (!line.empty()) apply(line);
        } catch (const std::exception&) {
            // a line cut short by a crash in the middle of its write was never acknowledged
        }
    // Opened after the reading is done, in append mode, which keeps the old lines and creates the
    // file if there is none.
    journal_ = std::fopen(journalPath.c_str(), "a");
    if (!journal_) throw StoreError("cannot open the store's journal " + journalPath);
}

MemoryRunStore::~MemoryRunStore() {
    if (journal_) std::fclose(journal_);
}

// Applies the line first, so one that apply throws on never reaches the file. fflush hands the
// buffer to the system and fdatasync then forces it to the disk; the second without the first
// would miss the line.
void MemoryRunStore::journal(const std::string& line) {
    apply(line);
    if (!journal_) return;
    if (std::fputs((line + "\n").c_str(), journal_) == EOF || std::fflush(journal_) != 0 ||
        ::fdatasync(fileno(journal_)) != 0)
        throw StoreError("cannot write the store's journal");
}

// The one place that changes runs_ and dailySeeds_, both for new calls and when the journal is
// read at the start. The keys and op names are therefore the file format: they must match what the
// methods below write and what older journals hold.
void MemoryRunStore::apply(const std::string& line) {
    const auto o = json::parse(line).as_object();
    const auto op = text(o, "op");
    // Lines of the "day" op carry no id.
    const auto id = o.contains("id") ? text(o, "id") : "";
    if (op == "add") {
        Kept kept;
        auto& run = kept.record.run;
        // Filled by position, so the order here must follow the field order of the run struct.
        run = {id, text(o, "hash"), static_cast<std::uint32_t>(o.at("seed").to_number<std::int64_t>()),
               o.at("daily").as_bool(), text(o, "day"), o.at("listed").as_bool(), o.at("uploaded").as_bool(),
               text(o, "version"), o.at("at").to_number<std::int64_t>()};
        runs_[id] = kept;
    } else if (op == "finish") {
        // at throws for an id that was never added; during the start that skips just this line.
        auto& kept = runs_.at(id);
        kept.record.state = RunState::Finished;
        kept.record.pay = static_cast<std::int32_t>(o.at("pay").to_number<std::int64_t>());
        kept.record.live = o.at("live").as_bool();
        kept.record.answers = bytesOf(o.at("answers").as_string());
        kept.record.finishedAtMs = o.at("at").to_number<std::int64_t>();
        kept.answersHash = text(o, "hash");
    } else if (op == "name") {
        runs_.at(id).record.name = text(o, "name");
    } else if (op == "abandon") {
        runs_.at(id).record.state = RunState::Abandoned;
    } else if (op == "remove") {
        runs_.at(id).record.state = RunState::Removed;
    } else if (op == "day") {
        // emplace keeps the first seed of a day if a second line names the same day.
        dailySeeds_.emplace(text(o, "day"), static_cast<std::uint32_t>(o.at("seed").to_number<std::int64_t>()));
    }
}

void MemoryRunStore::addRun(const NewRun& r) {
    journal(json::serialize(json::object{{"op", "add"}, {"id", r.id}, {"hash", r.tokenHash}, {"seed", r.seed},
                                         {"daily", r.daily}, {"day", r.day}, {"listed", r.listed},
                                         {"uploaded", r.uploaded}, {"version", r.gameVersion},
                                         {"at", r.startedAtMs}}));
}

// Only an open run can finish, and only once. The refusals come before journal, so a refused call
// leaves no line.
bool MemoryRunStore::finishRun(const FinishedRun& r) {
    const auto found = runs_.find(r.id);
    if (found == runs_.end() || found->second.record.state != RunState::Open) return false;
    // Refuses answers that another finished run already holds, found by a walk over all runs. A
    // removed run is no longer in the Finished state, so its hash blocks nothing.
    for (const auto& [id, kept] : runs_)
        if (kept.record.state == RunState::Finished && kept.answersHash == r.answersHash) return false;
    journal(json::serialize(json::object{{"op", "finish"}, {"id", r.id}, {"pay", r.pay}, {"live", r.live},
                                         {"answers", hexOf(r.answers)}, {"hash", r.answersHash},
                                         {"at", r.finishedAtMs}}));
    return true;
}

// Needs a finished run; a later call replaces the name given before.
bool MemoryRunStore::nameRun(const std::string& id, const std::string& name) {
    const auto found = runs_.find(id);
    if (found == runs_.end() || found->second.record.state != RunState::Finished) return false;
    journal(json::serialize(json::object{{"op", "name"}, {"id", id}, {"name", name}}));
    return true;
}

void MemoryRunStore::abandonRun(const std::string& id, std::int64_t atMs) {
    const auto found = runs_.find(id);
    // Silently does nothing for an unknown run or one that is no longer open, so a finished result
    // can't be turned into an abandoned one.
    if (found == runs_.end() || found->second.record.state != RunState::Open) return;
    journal(json::serialize(json::object{{"op", "abandon"}, {"id", id}, {"at", atMs}}));
}

std::vector<std::string> MemoryRunStore::openRuns() {
    std::vector<std::string> open;
    for (const auto& [id, kept] : runs_)
        if (kept.record.state == RunState::Open) open.push_back(id);
    return open;
}

std::optional<RunRecord> MemoryRunStore::run(const std::string& id) {
    const auto found = runs_.find(id);
    if (found == runs_.end()) return std::nullopt;
    return found->second.record;
}

std::optional<std::string> MemoryRunStore::tokenHash(const std::string& id) {
    const auto found = runs_.find(id);
    if (found == runs_.end()) return std::nullopt;
    return found->second.record.run.tokenHash;
}

// Uploaded runs appear on the Replays board alone, live or not. The other boards take live runs
// played here, and the daily one also needs a daily run of the given day.
bool MemoryRunStore::onBoard(const Kept& kept, Board board, const std::string& day) const {
    const auto& r = kept.record;
    if (r.state != RunState::Finished) return false;
    if (board == Board::Replays) return r.run.uploaded;
    if (r.run.uploaded || !r.live) return false;
    return board == Board::AllTime || (r.run.daily && r.run.day == day);
}

std::vector<BoardEntry> MemoryRunStore::board(Board board, const std::string& day, int limit) {
    std::vector<BoardEntry> entries;
    for (const auto& [id, kept] : runs_)
        if (onBoard(kept, board, day))
            entries.push_back({0, id, kept.record.name, kept.record.pay, kept.record.finishedAtMs});
    // Highest pay first; on a tie the later finish stands higher, as in placeOnBoard. Tied runs
    // still get places of their own.
    std::sort(entries.begin(), entries.end(), [](const BoardEntry& a, const BoardEntry& b) {
        return a.pay != b.pay ? a.pay > b.pay : a.finishedAtMs > b.finishedAtMs;
    });
    // A limit of 0 or less gives an empty list: max keeps a negative one from becoming a huge
    // size.
    if (static_cast<int>(entries.size()) > limit) entries.resize(static_cast<std::size_t>(std::max(limit, 0)));
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i].place = static_cast<int>(i) + 1;
    return entries;
}

std::vector<BoardEntry> MemoryRunStore::around(Board which, const std::string& id, int radius) {
    const auto found = runs_.find(id);
    // The day comes from the run itself, so a daily run is shown among those of its own day.
    const std::string day = found == runs_.end() ? "" : found->second.record.run.day;
    // The limit is too high to cut anything in practice, so the places are those of the whole
    // board.
    const auto all = board(which, day, 1 << 30);
    const auto at = std::find_if(all.begin(), all.end(), [&](const BoardEntry& e) { return e.id == id; });
    if (at == all.end()) return {};
    const auto index = at - all.begin();
    // The window is cut at the ends, not shifted: index 1 with radius 2 among ten entries gives
    // indexes 0 to 3, four entries.
    const auto first = std::max<std::ptrdiff_t>(0, index - radius);
    const auto last = std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(all.size()), index + radius + 1);
    return {all.begin() + first, all.begin() + last};
}

// drawn counts only for the first call of a day. The answer is read back from the map, so later
// calls get the first seed whatever they drew.
std::uint32_t MemoryRunStore::dailySeed(const std::string& day, std::uint32_t drawn) {
    if (!dailySeeds_.count(day)) journal(json::serialize(json::object{{"op", "day"}, {"day", day}, {"seed", drawn}}));
    return dailySeeds_.at(day);
}

// Works from any state but Removed. The record stays in runs_ with its new state, so run and
// tokenHash still find it.
bool MemoryRunStore::removeRun(const std::string& id) {
    const auto found = runs_.find(id);
    if (found == runs_.end() || found->second.record.state == RunState::Removed) return false;
    journal(json::serialize(json::object{{"op", "remove"}, {"id", id}}));
    return true;
}

int MemoryRunStore::removeName(const std::string& name) {
    int removed = 0;
    std::vector<std::string> ids;
    // Matches the exact name, on finished runs only. Each run found then goes through removeRun
    // and gets its own journal line.
    for (const auto& [id, kept] : runs_)
        if (kept.record.state == RunState::Finished && kept.record.name == name) ids.push_back(id);
    for (const auto& id : ids) removed += removeRun(id) ? 1 : 0;
    return removed;
}

}  // namespace tsubahaki::server::store
