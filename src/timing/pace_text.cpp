#include "timing/pace_text.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace tsubahaki::timing {
namespace {

constexpr double FASTEST_PACE = 1000.0;
// The slowest pace: a shift of 25 minutes. Slower ones would stretch a tick's sleep past what a
// clock can count.
constexpr double SLOWEST_PACE = 0.01;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits with at most one point, and a digit on each side of it: "2", "0.5", "1000". What a
// number reader would take besides (a sign, so "-0"; ".5", "5."; "1e2", "0x10", "inf") is
// refused.
bool plainDecimal(std::string_view text) {
    if (text.empty() || !isDigit(text.front()) || !isDigit(text.back())) return false;
    const auto notDigit = [](char c) { return !isDigit(c); };
    const auto point = std::find_if(text.begin(), text.end(), notDigit);
    return point == text.end() || (*point == '.' && std::find_if(point + 1, text.end(), notDigit) == text.end());
}

// The number plain digits write, read in the C locale whatever the program's own (a decimal
// comma would stop the reading at the point); a stream, as the web build's library has no
// from_chars for doubles. Nothing for digits past what a double holds, so a tiny pace never
// reads as 0.
std::optional<double> plainDecimalValue(std::string_view text) {
    std::istringstream digits{std::string(text)};
    digits.imbue(std::locale::classic());
    double value = 0;
    digits >> value;
    if (digits.fail() || !digits.eof() || !std::isfinite(value)) return std::nullopt;
    const bool writesZero = text.find_first_not_of("0.") == std::string_view::npos;
    if (value == 0 && !writesZero) return std::nullopt;
    return value;
}

}  // namespace

std::optional<double> paceFromText(std::string_view text) {
    if (!plainDecimal(text)) return std::nullopt;
    const std::optional<double> value = plainDecimalValue(text);
    if (!value) return std::nullopt;
    const double pace = *value;
    if (pace != 0 && (pace < SLOWEST_PACE || pace > FASTEST_PACE)) return std::nullopt;
    return pace;
}

std::string paceRefusal(std::string_view text) {
    if (text.empty()) return "--speed needs a value";
    return "--speed needs 0 or a number from 0.01 to 1000, not " + std::string(text);
}

}  // namespace tsubahaki::timing
