/*
 * Converts between a run's answers and their record bytes, both ways. Reading walks the records in
 * order, unrolls repeats into single answers and gives up at the first record that is malformed,
 * out of place or past the limit; writing encodes the answers and can put the replay header in
 * front.
 */
#include "replay/replay_format.h"
#include "server/proof/run_proof.h"

namespace tsubahaki::server::proof {
namespace {

std::string at(std::size_t position) { return " at byte " + std::to_string(position); }

// Appends one record's answers; false when the run could not have been asked that many.
bool appendRecord(const replay::Record& record, std::vector<replay::Answer>& answers) {
    // Checked before the insert, so a record with a huge repeat is refused before memory is taken
    // for it.
    if (answers.size() + static_cast<std::size_t>(record.repeat) > MAX_RUN_ANSWERS) return false;
    answers.insert(answers.end(), static_cast<std::size_t>(record.repeat), record.answer);
    return true;
}

}  // namespace

std::optional<DecodedAnswers> decodeAnswers(std::span<const std::uint8_t> records, std::string& error) {
    DecodedAnswers decoded;
    // The loop header has no step: each record's own size moves position on, once its answers are
    // in.
    for (std::size_t position = 0; position < records.size();) {
        const replay::Record record = replay::decodeRecord(records, position);
        switch (record.kind) {
            case replay::Record::Kind::Answers: break;
            case replay::Record::Kind::End:
                decoded.finished = true;
                // The end record must reach the last byte: in 10 bytes, one of size 1 is accepted
                // at 9 and refused at 8.
                if (position + record.size == records.size()) return decoded;
                error = "answers follow the end record" + at(position);
                return std::nullopt;
            case replay::Record::Kind::CutShort: error = "a record is cut short" + at(position); return std::nullopt;
            case replay::Record::Kind::Unknown: error = "no answer record starts" + at(position); return std::nullopt;
        }
        if (!appendRecord(record, decoded.answers)) {
            error = "more answers than a run is asked for";
            return std::nullopt;
        }
        position += record.size;
    }
    // The bytes ran out without an end record: that is no error, but finished is not set.
    return decoded;
}

std::vector<std::uint8_t> answerRecords(std::span<const replay::Answer> answers) {
    replay::AnswerEncoder encoder;
    for (const replay::Answer& answer : answers) encoder.add(answer);
    encoder.finish();
    return encoder.bytes();
}

std::string gameVersion() { return TSUBAHAKI_VERSION; }

std::vector<std::uint8_t> replayFile(std::uint32_t seed, std::span<const replay::Answer> answers) {
    std::vector<std::uint8_t> file = replay::encodeReplayHeader({gameVersion(), seed, replay::REPLAY_FORMAT_VERSION});
    const std::vector<std::uint8_t> records = answerRecords(answers);
    file.insert(file.end(), records.begin(), records.end());
    return file;
}

}  // namespace tsubahaki::server::proof
