#include "replay/replay_format.h"

#include <algorithm>

#include "keys/key_source.h"

namespace tsubahaki::replay {
namespace {

constexpr std::uint8_t LONGEST_RUN_BYTE = 0x7F;  // 128 answers of "no key"
constexpr std::uint8_t KEY_PRESSED_YES = 0x80;
constexpr std::uint8_t READ_KEY_CODE = 0x81;
constexpr std::uint8_t READ_KEY_NEGATIVE = 0x82;
constexpr std::uint8_t END_OF_RECORDING = 0x83;
constexpr int LOWEST_CODE = -256;
constexpr int HIGHEST_CODE = 255;
constexpr std::size_t SEED_BYTES = 4;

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

std::string damagedAt(std::size_t byte) { return "the replay is damaged at byte " + std::to_string(byte); }

// Empty when every record is whole and nothing follows an end record, in a format that has one;
// finished tells whether one ends them.
std::string checkAnswers(std::span<const std::uint8_t> answers, std::size_t offset, std::uint8_t format,
                         bool& finished) {
    finished = false;
    for (std::size_t position = 0; position < answers.size();) {
        const Record record = decodeRecord(answers, position);
        if (record.kind == Record::Kind::CutShort) return "the replay is cut short";
        if (record.kind == Record::Kind::Unknown) return damagedAt(offset + position);
        if (record.kind == Record::Kind::End && !hasEndRecord(format)) return damagedAt(offset + position);
        position += record.size;
        if (record.kind == Record::Kind::End) {
            if (position < answers.size()) return damagedAt(offset + position);
            finished = true;
        }
    }
    return {};
}

}  // namespace

Record decodeRecord(std::span<const std::uint8_t> bytes, std::size_t position) {
    const std::uint8_t tag = bytes[position];
    if (tag <= LONGEST_RUN_BYTE) {
        return {Record::Kind::Answers, {Question::KeyPressed, 0}, tag + 1, 1, tag < LONGEST_RUN_BYTE};
    }
    if (tag == KEY_PRESSED_YES) return {Record::Kind::Answers, {Question::KeyPressed, 1}, 1, 1, false};
    if (tag == END_OF_RECORDING) return {Record::Kind::End, {}, 0, 1, false};
    if (tag != READ_KEY_CODE && tag != READ_KEY_NEGATIVE) return {Record::Kind::Unknown, {}, 0, 1, false};
    if (position + 1 >= bytes.size()) return {Record::Kind::CutShort, {}, 0, 2, false};
    const int code = bytes[position + 1] - (tag == READ_KEY_NEGATIVE ? 256 : 0);
    return {Record::Kind::Answers, {Question::ReadKey, code}, 1, 2, false};
}

Answer recordable(Answer answer) {
    if (answer.question == Question::KeyPressed) return {Question::KeyPressed, answer.value != 0 ? 1 : 0};
    if (answer.value < LOWEST_CODE || answer.value > HIGHEST_CODE) return {Question::ReadKey, keys::READ_FAILED};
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

void AnswerEncoder::finish() {
    lastIsOpenRun_ = false;
    bytes_.push_back(END_OF_RECORDING);
}

std::optional<ReplayHeader> parseReplayHeader(std::span<const std::uint8_t> bytes, std::size_t& length,
                                              std::string& error) {
    const auto refused = [&error](std::string why) {
        error = std::move(why);
        return std::nullopt;
    };
    if (bytes.size() > MAX_REPLAY_BYTES) return refused(std::string(REPLAY_TOO_LARGE));
    HeaderReader reader(bytes);
    if (!reader.has(REPLAY_MAGIC.size())) return refused("not a tsubahaki replay");
    const auto magic = reader.take(REPLAY_MAGIC.size());
    if (!std::equal(magic.begin(), magic.end(), REPLAY_MAGIC.begin())) return refused("not a tsubahaki replay");
    if (!reader.has(1)) return refused("the replay is cut short");
    const std::uint8_t format = reader.take(1)[0];
    if (format > REPLAY_FORMAT_VERSION) {
        return refused("made by a newer tsubahaki (replay format " + std::to_string(format) + ")");
    }
    if (format == 0) return refused(damagedAt(reader.position() - 1));
    if (!reader.has(1)) return refused("the replay is cut short");
    const std::size_t versionLength = reader.take(1)[0];
    if (versionLength > MAX_GAME_VERSION_BYTES) return refused(damagedAt(reader.position() - 1));
    if (!reader.has(versionLength + SEED_BYTES)) return refused("the replay is cut short");
    const std::size_t versionStart = reader.position();
    const auto version = reader.take(versionLength);
    if (const auto wrong = std::find_if_not(version.begin(), version.end(), printable); wrong != version.end()) {
        return refused(damagedAt(versionStart + static_cast<std::size_t>(wrong - version.begin())));
    }
    ReplayHeader header;
    header.gameVersion.assign(version.begin(), version.end());
    header.format = format;
    const auto seed = reader.take(SEED_BYTES);
    for (std::size_t i = 0; i < SEED_BYTES; ++i) header.seed |= static_cast<std::uint32_t>(seed[i]) << (8 * i);
    length = reader.position();
    return header;
}

std::optional<Replay> parseReplay(std::span<const std::uint8_t> bytes, std::string& error) {
    std::size_t headerLength = 0;
    std::optional<ReplayHeader> header = parseReplayHeader(bytes, headerLength, error);
    if (!header) return std::nullopt;
    Replay replay{std::move(*header), {}, false};
    const auto answers = bytes.subspan(headerLength);
    std::string damage = checkAnswers(answers, headerLength, replay.header.format, replay.finished);
    if (!damage.empty()) {
        error = std::move(damage);
        return std::nullopt;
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
    const Record record = decodeRecord(answers_, position_);
    if (record.kind != Record::Kind::Answers) {
        position_ = answers_.size();  // the end record, or unchecked bytes, end the answers where they start
        return std::nullopt;
    }
    position_ += record.size;
    runLeft_ = record.repeat - 1;
    ++count_;
    return record.answer;
}

}  // namespace tsubahaki::replay
