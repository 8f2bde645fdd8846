#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <string>
#include <vector>

namespace tsubahaki::replay {

// A replay file: a header, then the keyboard's answers in the order the game asked for them.
//
//   "TSUBAREP"            8 bytes, the magic
//   format version        1 byte (REPLAY_FORMAT_VERSION)
//   game version          1 byte n (at most MAX_GAME_VERSION_BYTES), then n printable ASCII bytes
//   seed                  4 bytes, little-endian
//   answers               one record each, until the end of the file or the end record:
//     0x00..0x7F          keyPressed answered 0, (byte + 1) times in a row
//     0x80                keyPressed answered 1
//     0x81 b              readKey returned b        (0..255)
//     0x82 b              readKey returned b - 256  (-256..-1: bytes read as signed chars, -1 failures)
//     0x83                the recording ended here: the last byte of the file (format 2)
//
// Every answer is a whole record, so a file cut after any record is a shorter replay, never a
// damaged one: a recording that is killed stays playable up to where it stopped. The end record
// is what tells someone watching the file grow that the run is over; format 1 had none, and
// its files read as before. A file written by format 2 is refused by a reader of format 1 as
// newer, where the end record would have been taken for damage.
inline constexpr std::array<std::uint8_t, 8> REPLAY_MAGIC{'T', 'S', 'U', 'B', 'A', 'R', 'E', 'P'};
inline constexpr std::uint8_t REPLAY_FORMAT_VERSION = 2;
inline constexpr std::size_t MAX_GAME_VERSION_BYTES = 32;
// A shift asks at most a few thousand questions, so a real replay is a few kilobytes.
inline constexpr std::size_t MAX_REPLAY_BYTES = 1 << 20;

enum class Question { KeyPressed, ReadKey };

struct Answer {
    Question question = Question::KeyPressed;
    int value = 0;
    friend bool operator==(const Answer&, const Answer&) = default;
};

// The answer as a replay can hold it: keyPressed as 0 or 1, readKey codes in -256..255 (a code
// outside that range is a failed read, -1). The recorder hands the game this same answer, so
// the game sees exactly what the file keeps.
Answer recordable(Answer answer);

struct ReplayHeader {
    std::string gameVersion;
    std::uint32_t seed = 0;
    // The format the file was written in; a recorder writes REPLAY_FORMAT_VERSION whatever this says.
    std::uint8_t format = REPLAY_FORMAT_VERSION;
    friend bool operator==(const ReplayHeader&, const ReplayHeader&) = default;
};

// Whether a replay of this format may close its answers with the end record: format 1 had none,
// so in its files that byte is damage.
inline constexpr bool hasEndRecord(std::uint8_t format) { return format >= 2; }

// The header's bytes; a game version too long or not printable ASCII is cut or replaced by '?'.
std::vector<std::uint8_t> encodeReplayHeader(const ReplayHeader& header);

// Appends answers as records, growing the last run of "no key" in place. Tracks the first byte
// that changed since the last markWritten, so a file can be brought up to date with one write.
class AnswerEncoder {
public:
    void add(Answer answer);
    // Appends the end record: the recording is over. Nothing may be added after it.
    void finish();

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::size_t firstUnwrittenByte() const { return firstUnwritten_; }
    void markWritten() { firstUnwritten_ = bytes_.size(); }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t firstUnwritten_ = 0;
    bool lastIsOpenRun_ = false;  // the last byte is a run of "no key" that can still grow
};

// A replay read whole and checked: its header and its answer records, all well formed.
struct Replay {
    ReplayHeader header;
    std::vector<std::uint8_t> answers;  // the end record, when there is one, included
    bool finished = false;              // its recorder ended it with the end record
};

// The replay the bytes hold; nothing, with one line in error saying why, when they are not a
// replay we can play.
std::optional<Replay> parseReplay(std::span<const std::uint8_t> bytes, std::string& error);

// What a file larger than MAX_REPLAY_BYTES is told.
inline constexpr std::string_view REPLAY_TOO_LARGE = "the file is too large to be a replay";

// The header at the start of bytes (the whole file, or as much as there is) and its length;
// nothing, with the reason in error, as parseReplay refuses it, also for bytes past
// MAX_REPLAY_BYTES. More bytes would not help a header refused for anything but being cut
// short.
std::optional<ReplayHeader> parseReplayHeader(std::span<const std::uint8_t> bytes, std::size_t& length,
                                              std::string& error);

// One record of the answers, as it starts at some position.
struct Record {
    enum class Kind { Answers, End, CutShort, Unknown };
    Kind kind = Kind::Answers;
    Answer answer;           // Answers: the answer it holds,
    int repeat = 1;          // how many times in a row,
    std::size_t size = 1;    // and its length in bytes
    bool growingRun = false;  // a run of "no key" short of the longest, which a recorder counts up in place
};

// The record that starts at position (inside bytes); CutShort when its bytes go on past the end.
Record decodeRecord(std::span<const std::uint8_t> bytes, std::size_t position);

// The answers of checked records, one at a time.
class AnswerReader {
public:
    explicit AnswerReader(std::span<const std::uint8_t> answers) : answers_(answers) {}

    // The next answer, or nothing when the records have run out.
    std::optional<Answer> next();

    // Answers handed out so far.
    std::size_t count() const { return count_; }

private:
    std::span<const std::uint8_t> answers_;
    std::size_t position_ = 0;
    int runLeft_ = 0;  // "no key" answers still due from the record before position_
    std::size_t count_ = 0;
};

}  // namespace tsubahaki::replay
