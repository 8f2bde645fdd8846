#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>
namespace tsubahaki::server::store {
enum class Board { AllTime, Daily, Replays };
enum class RunState { Open, Finished, Abandoned, Removed };
struct NewRun {
    std::string id;              // 22 chars base64url
    std::string tokenHash;       // hex SHA-256 of the run's token ("" for uploads)
    std::uint32_t seed = 0;
    bool daily = false;          // played on the day's seed
    std::string day;             // "YYYY-MM-DD" (UTC) of a daily run, else ""
    bool listed = true;
    bool uploaded = false;       // an uploaded replay: the Replays board, pace unproven
    std::string gameVersion;
    std::int64_t startedAtMs = 0;  // Unix ms
};
struct FinishedRun {
    std::string id;
    std::int32_t pay = 0;
    bool live = false;           // played at the game's pace
    std::string paceNote;        // why not live, "" when live
    std::vector<std::uint8_t> answers;  // answer records, as a replay holds them (end record included)
    std::string answersHash;     // hex SHA-256 of seed and answers: duplicates are refused
    std::int64_t finishedAtMs = 0;
};
struct BoardEntry {
    int place = 0;               // 1-based
    std::string id;
    std::string name;            // UTF-8; "" until named
    std::int32_t pay = 0;
    std::int64_t finishedAtMs = 0;
};
struct RunRecord {
    NewRun run;
    RunState state = RunState::Open;
    std::int32_t pay = 0;
    bool live = false;
    std::string name;
    std::vector<std::uint8_t> answers;
    std::int64_t finishedAtMs = 0;
    std::string paceNote;        // why a finished run is not live, "" when live
};
class StoreError : public std::runtime_error { using std::runtime_error::runtime_error; };
// Every call is one transaction; a call that returns has committed. Failures throw StoreError
// with one English line (no credentials in it). Implementations are used from one thread at a
// time each (the shell gives each its own connection/thread).
class RunStore {
public:
    virtual ~RunStore() = default;
    virtual void addRun(const NewRun& run) = 0;
    // Open -> Finished; false when the run is not open, or when answersHash is already
    // stored for a finished run (a duplicate).
    virtual bool finishRun(const FinishedRun& result) = 0;
    virtual bool nameRun(const std::string& id, const std::string& nameUtf8) = 0;
    virtual void abandonRun(const std::string& id, std::int64_t atMs) = 0;
    // Every run still open (after a restart: they end as abandoned).
    virtual std::vector<std::string> openRuns() = 0;
    virtual std::optional<RunRecord> run(const std::string& id) = 0;
    virtual std::optional<std::string> tokenHash(const std::string& id) = 0;
    // Finished, not removed, live runs (AllTime), of that day (Daily), uploads (Replays),
    // best pay first; of equal pays the later finish first (the game puts a new result above
    // the older entries with the same pay). Only live runs stand on AllTime and Daily; a run
    // found not live is kept (its replay downloadable) but stands on no board.
    virtual std::vector<BoardEntry> board(Board board, const std::string& day, int limit) = 0;
    // The run's place on the board and up to `radius` entries either side.
    virtual std::vector<BoardEntry> around(Board board, const std::string& id, int radius) = 0;
    // The day's seed, drawn by the caller and kept by the first call for that day: every
    // later call (any instance) gets the kept one.
    virtual std::uint32_t dailySeed(const std::string& day, std::uint32_t drawn) = 0;
    virtual bool removeRun(const std::string& id) = 0;
    virtual int removeName(const std::string& nameUtf8) = 0;
};
}  // namespace tsubahaki::server::store
