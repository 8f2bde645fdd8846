#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>
#include "replay/replay_format.h"
namespace tsubahaki::server::proof {
enum class Outcome { Finished, CutShort, TrailingAnswers };
struct RunVerdict {
    Outcome outcome = Outcome::CutShort;
    std::int32_t pay = 0;                  // the pay the game handed over; 0 unless Finished
    std::int32_t shiftTicks = 0;           // ticks of the shift played
    std::vector<std::int32_t> tickOfAnswer;  // per answer: its shift tick, -1 outside the shift
    std::string reason;                    // one English line when not Finished
};
// Plays the answers into the game with nothing painted and no time passing.
RunVerdict verifyRun(std::uint32_t seed, std::span<const replay::Answer> answers);
// Decodes answer records (a replay's, or one binary frame of a live run); nothing, with the
// reason, when they are not whole well-formed records. The end record ends them (finished=true).
struct DecodedAnswers { std::vector<replay::Answer> answers; bool finished = false; };
std::optional<DecodedAnswers> decodeAnswers(std::span<const std::uint8_t> records, std::string& error);
// The run as a .rep file the terminal game and the page play.
std::vector<std::uint8_t> replayFile(std::uint32_t seed, std::span<const replay::Answer> answers);
// 1-based place of pay on a board whose pays (best first) are given, by the game's rule; nothing
// when it does not rank.
std::optional<int> placeOnBoard(std::span<const std::int32_t> topPays, std::int32_t pay);
// The name as the game would take it, in UTF-8 (checked through code page 932); nothing, with
// the reason, when the game would refuse it.
std::optional<std::string> validName(std::string_view utf8, std::string& error);

// The most answers a run is ever asked for: the greeting's and the title's keys, a key test and
// its read in each of the shift's 1500 ticks, the ending's key and the last one after the result.
// Records that decode to more hold no run; decodeAnswers refuses them before they take memory.
inline constexpr std::size_t MAX_RUN_ANSWERS = 2 + 2 * 1500 + 2;
// The game version a replay file of the server's carries in its header.
std::string gameVersion();
// The run's answers as the records a replay holds, closed with the end record.
std::vector<std::uint8_t> answerRecords(std::span<const replay::Answer> answers);
// The same name as code page 932 bytes, as a replay or the terminal's table keeps it.
std::optional<std::string> validNameCp932(std::string_view utf8, std::string& error);
}  // namespace tsubahaki::server::proof
