#include "replay/replay_format.h"

#include <algorithm>

namespace tsubahaki::replay {
namespace {

constexpr std::uint8_t LONGEST_RUN_BYTE = 0x7F;  // 128 answers of "no key"
constexpr std::uint8_t KEY_PRESSED_YES = 0x80;
constexpr std::uint8_t READ_KEY_CODE = 0x81;
constexpr std::uint8_t READ_KEY_NEGATIVE = 0x82;
constexpr int LOWEST_CODE = -256;
constexpr int HIGHEST_CODE = 255;
constexpr int READ_FAILED = -1;
constexpr std::size_t SEED_BYTES = 4;

// One record: the answer it holds, how many times in a row, and its length in bytes.
struct Record {
    Answer answer;
    int repeat = 1;
    std::size_t size = 1;
};

enum class RecordError { None, CutShort, Unknown };

// The record that starts at position; error tells why there is none.
std::optional<Record> decodeRecord(std::span<const std::uint8_t> bytes, std::size_t position, RecordError& error) {
    const std::uint8_t tag = bytes[position];
    error = RecordError::None;
    if (tag <= LONGEST_RUN_BYTE) return Record{{Question::KeyPressed, 0}, tag + 1, 1};
    if (tag == KEY_PRESSED_YES) return Record{{Question::KeyPressed, 1}, 1, 1};
    if (tag != READ_KEY_CODE && tag != READ_KEY_NEGATIVE) {
        error = RecordError::Unknown;
        return std::nullopt;
    }
    if (position + 1 >= bytes.size()) {
        error = RecordError::CutShort;
        return std::nullopt;
    }
    const int code = bytes[position + 1] - (tag == READ_KEY_NEGATIVE ? 256 : 0);
    return Record{{Question::ReadKey, code}, 1, 2};
}

bool printable(std::uint8_t byte) { return byte >= 0x20 && byte < 0x7F; }

// Reads the header's fields one after another; every read stops at the end of the bytes.
class HeaderReader {
public:
    explicit HeaderReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool has(std::size_t count) const { return bytes_.size() - position_ >= count; }
    std::span<const std::uint8_t> take(std::size_t count) {
        const auto taken = bytes_.subspan(position_, count);
        position_ += count;
        return taken;
    }
    std::size_t position() const { return position_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

std::string checkAnswers(std::span<const std::uint8_t> answers, std::size_t offset) {
    RecordError error = RecordError::None;
    for (std::size_t position = 0; position < answers.size();) {
        const auto record = decodeRecord(answers, position, error);
        if (error == RecordError::CutShort) return "the replay is cut short";
        if (!record) return "the replay is damaged at byte " + std::to_string(offset + position);
        position += record->size;
    }
    return {};
}

}  // namespace

Answer recordable(Answer answer) {
    if (answer.question == Question::KeyPressed) return {Question::KeyPressed, answer.value != 0 ? 1 : 0};
    if (answer.value < LOWEST_CODE || answer.value > HIGHEST_CODE) return {Question::ReadKey, READ_FAILED};
    return answer;
}

std::vector<std::uint8_t> encodeReplayHeader(const ReplayHeader& header) {
    std::vector<std::uint8_t> bytes(REPLAY_MAGIC.begin(), REPLAY_MAGIC.end());
    bytes.push_back(REPLAY_FORMAT_VERSION);
    const std::size_t length = std::min(header.gameVersion.size(), MAX_GAME_VERSION_BYTES);
    bytes.push_back(static_cast<std::uint8_t>(length));
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<std::uint8_t>(header.gameVersion[i]);
        bytes.push_back(printable(byte) ? byte : static_cast<std::uint8_t>('?'));
    }
    for (std::size_t i = 0; i < SEED_BYTES; ++i) bytes.push_back(static_cast<std::uint8_t>(header.seed >> (8 * i)));
    return bytes;
}

void AnswerEncoder::add(Answer answer) {
    const Answer kept = recordable(answer);
    if (kept.question == Question::KeyPressed && kept.value == 0) {
        if (lastIsOpenRun_ && bytes_.back() < LONGEST_RUN_BYTE) {
            ++bytes_.back();
            firstUnwritten_ = std::min(firstUnwritten_, bytes_.size() - 1);
            return;
        }
        bytes_.push_back(0);
        lastIsOpenRun_ = true;
        return;
    }
    lastIsOpenRun_ = false;
    if (kept.question == Question::KeyPressed) {
        bytes_.push_back(KEY_PRESSED_YES);
        return;
    }
    bytes_.push_back(kept.value < 0 ? READ_KEY_NEGATIVE : READ_KEY_CODE);
    bytes_.push_back(static_cast<std::uint8_t>(kept.value < 0 ? kept.value + 256 : kept.value));
}

std::optional<Replay> parseReplay(std::span<const std::uint8_t> bytes, std::string& error) {
    const auto refused = [&error](std::string why) {
        error = std::move(why);
        return std::nullopt;
    };
    if (bytes.size() > MAX_REPLAY_BYTES) return refused("the file is too large to be a replay");
    HeaderReader reader(bytes);
    if (!reader.has(REPLAY_MAGIC.size())) return refused("not a tsubahaki replay");
    const auto magic = reader.take(REPLAY_MAGIC.size());
    if (!std::equal(magic.begin(), magic.end(), REPLAY_MAGIC.begin())) return refused("not a tsubahaki replay");
    if (!reader.has(1)) return refused("the replay is cut short");
    const std::uint8_t format = reader.take(1)[0];
    if (format > REPLAY_FORMAT_VERSION) {
        return refused("made by a newer tsubahaki (replay format " + std::to_string(format) + ")");
    }
    if (format == 0) return refused("the replay is damaged at byte " + std::to_string(reader.position() - 1));
    if (!reader.has(1)) return refused("the replay is cut short");
    const std::size_t versionLength = reader.take(1)[0];
    if (versionLength > MAX_GAME_VERSION_BYTES) {
        return refused("the replay is damaged at byte " + std::to_string(reader.position() - 1));
    }
    if (!reader.has(versionLength + SEED_BYTES)) return refused("the replay is cut short");
    const std::size_t versionStart = reader.position();
    const auto version = reader.take(versionLength);
    if (const auto wrong = std::find_if_not(version.begin(), version.end(), printable); wrong != version.end()) {
        return refused("the replay is damaged at byte " + std::to_string(versionStart + static_cast<std::size_t>(wrong - version.begin())));
    }
    Replay replay;
    replay.header.gameVersion.assign(version.begin(), version.end());
    const auto seed = reader.take(SEED_BYTES);
    for (std::size_t i = 0; i < SEED_BYTES; ++i) replay.header.seed |= static_cast<std::uint32_t>(seed[i]) << (8 * i);
    const auto answers = bytes.subspan(reader.position());
    if (std::string damage = checkAnswers(answers, reader.position()); !damage.empty()) {
        return refused(std::move(damage));
    }
    replay.answers.assign(answers.begin(), answers.end());
    return replay;
}

std::optional<Answer> AnswerReader::next() {
    if (runLeft_ > 0) {
        --runLeft_;
        ++count_;
        return Answer{Question::KeyPressed, 0};
    }
    if (position_ >= answers_.size()) return std::nullopt;
    RecordError error = RecordError::None;
    const auto record = decodeRecord(answers_, position_, error);
    if (!record) {
        position_ = answers_.size();  // unchecked bytes end the answers where they start
        return std::nullopt;
    }
    position_ += record->size;
    runLeft_ = record->repeat - 1;
    ++count_;
    return record->answer;
}

}  // namespace tsubahaki::replay
