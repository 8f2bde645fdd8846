#include "support/replay_property.h"

#include <vector>

#include "replay/replay_format.h"
#include "support/parsed_replay.h"

namespace tsubahaki::testing {
namespace {

using replay::Answer;
using replay::Question;

std::vector<Answer> allAnswers(const replay::Replay& replay) {
    std::vector<Answer> answers;
    replay::AnswerReader reader(replay.answers);
    while (const auto answer = reader.next()) answers.push_back(*answer);
    return answers;
}

bool handable(const Answer& answer) {
    if (answer.question == Question::KeyPressed) return answer.value == 0 || answer.value == 1;
    return answer.value >= -256 && answer.value <= 255;
}

std::string checkRefusal(const ParsedReplay& parsed) {
    if (parsed.error.empty()) return "refused without a reason";
    if (parsed.error.find('\n') != std::string::npos) return "the reason is not one line: " + parsed.error;
    return {};
}

}  // namespace

std::string checkReplayReader(std::span<const std::uint8_t> bytes) {
    const ParsedReplay parsed = parsedReplay(bytes);
    if (!parsed.replay) return checkRefusal(parsed);
    if (!parsed.error.empty()) return "taken with an error: " + parsed.error;
    const std::vector<Answer> answers = allAnswers(*parsed.replay);
    for (const Answer& answer : answers) {
        if (!handable(answer)) return "an answer the game cannot be handed: " + std::to_string(answer.value);
    }
    std::vector<std::uint8_t> again = replay::encodeReplayHeader(parsed.replay->header);
    replay::AnswerEncoder encoder;
    for (const Answer& answer : answers) encoder.add(answer);
    if (parsed.replay->finished) encoder.finish();
    again.insert(again.end(), encoder.bytes().begin(), encoder.bytes().end());
    if (again.size() > bytes.size()) return "written again it grows";
    const ParsedReplay reread = parsedReplay(again);
    if (!reread.replay) return "written again it is refused: " + reread.error;
    // Written again, any replay is in the format a recorder writes today; the rest must stay.
    replay::ReplayHeader expected = parsed.replay->header;
    expected.format = replay::REPLAY_FORMAT_VERSION;
    if (!(reread.replay->header == expected)) return "written again the header changes";
    if (allAnswers(*reread.replay) != answers) return "written again the answers change";
    if (reread.replay->finished != parsed.replay->finished) return "written again its end changes";
    return {};
}

}  // namespace tsubahaki::testing
