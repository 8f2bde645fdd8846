#include "text/control_recogniser.h"

namespace tsubahaki::text {
namespace {

constexpr std::uint8_t ESCAPE = 0x1B;
constexpr int X10_RAW_BYTES = 3;  // 32 + button, column, row

bool isDigit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

}  // namespace

ControlRecogniser::Step ControlRecogniser::take(std::uint8_t byte) {
    switch (state_) {
        case State::Escape: return afterEscape(byte);
        case State::CsiStart: return csiStart(byte);
        case State::Csi: return csi(byte);
        case State::LinuxConsole: return isSequenceByte(byte) ? Step::Ended : Step::Outside;
        case State::MouseReport: return mouseReport(byte);
        case State::Ss3: return ss3(byte);
        case State::String: return string(byte);
        case State::StringEscape: return stringEscape(byte);
    }
    return Step::Outside;
}

ControlRecogniser::Step ControlRecogniser::afterEscape(std::uint8_t byte) {
    if (byte == '[') return goOn(State::CsiStart);
    if (byte == 'O') return goOn(State::Ss3);
    if (isStringControlIntroducer(byte)) return goOn(State::String);
    return byte == STRING_TERMINATOR_FINAL ? Step::Ended : Step::Outside;
}

ControlRecogniser::Step ControlRecogniser::csiStart(std::uint8_t byte) {
    if (byte == '[') return goOn(State::LinuxConsole);
    if (byte == 'M') {
        rawBytesLeft_ = X10_RAW_BYTES;
        return goOn(State::MouseReport);
    }
    state_ = State::Csi;
    onlyDigitsSoFar_ = true;
    if (byte == '$') onlyDigitsSoFar_ = false;  // rxvt's "$" follows at least one digit
    return csi(byte);
}

// rxvt ends Shift+editing keys with "$", which CSI syntax takes for an intermediate byte; after
// nothing but digits it is the final byte.
ControlRecogniser::Step ControlRecogniser::csi(std::uint8_t byte) {
    if (!isSequenceByte(byte)) return Step::Outside;
    if (isFinalByte(byte) || (byte == '$' && onlyDigitsSoFar_)) return Step::Ended;
    onlyDigitsSoFar_ = onlyDigitsSoFar_ && isDigit(byte);
    return Step::Inside;
}

// The report's raw bytes are anything but control bytes (a column past 95 is past ASCII).
ControlRecogniser::Step ControlRecogniser::mouseReport(std::uint8_t byte) {
    if (byte < 0x20) return Step::Outside;
    return --rawBytesLeft_ == 0 ? Step::Ended : Step::Inside;
}

// A modifier parameter, then the final byte.
ControlRecogniser::Step ControlRecogniser::ss3(std::uint8_t byte) {
    if (!isSequenceByte(byte)) return Step::Outside;
    return isDigit(byte) || byte == ';' ? Step::Inside : Step::Ended;
}

// Text of any bytes (a window title may be UTF-8) up to BEL or ESC.
ControlRecogniser::Step ControlRecogniser::string(std::uint8_t byte) {
    if (byte == BELL) return Step::Ended;
    if (byte == ESCAPE) return goOn(State::StringEscape);
    return byte < 0x20 ? Step::Outside : Step::Inside;
}

ControlRecogniser::Step ControlRecogniser::stringEscape(std::uint8_t byte) {
    return byte == STRING_TERMINATOR_FINAL ? Step::Ended : Step::OutsideAfterEscape;
}

ControlRecogniser::Step ControlRecogniser::goOn(State next) {
    state_ = next;
    return Step::Inside;
}

ControlExtent controlExtent(std::string_view held) {
    ControlRecogniser recogniser;
    for (std::size_t i = 1; i < held.size(); ++i) {
        switch (recogniser.take(static_cast<std::uint8_t>(held[i]))) {
            case ControlRecogniser::Step::Inside: continue;
            case ControlRecogniser::Step::Ended: return {ControlExtent::End::Complete, i + 1};
            case ControlRecogniser::Step::Outside: return {ControlExtent::End::CutShort, i};
            case ControlRecogniser::Step::OutsideAfterEscape: return {ControlExtent::End::CutShort, i - 1};
        }
    }
    return {ControlExtent::End::Unfinished, held.size()};
}

}  // namespace tsubahaki::text
