#include "keys/key_decoder.h"
#include "support/key_events_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tsubahaki::keys {
namespace {

using Encoding = KeyDecoder::InputEncoding;
using testing::describe;
using testing::key;

constexpr std::uint32_t S = SHIFT_PRESSED;
constexpr std::uint32_t C = LEFT_CTRL_PRESSED;
constexpr std::uint32_t A = LEFT_ALT_PRESSED;

KeyEvent text(std::uint8_t cp932Byte) { return key(vk::NONE, cp932Byte); }
const KeyEvent ESC_KEY = key(vk::ESCAPE, 0x1B);

std::string visible(const std::string& bytes) {
    std::string shown;
    for (unsigned char c : bytes) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        shown += (c >= 0x20 && c < 0x7F) ? std::string(1, static_cast<char>(c)) : std::string(hex);
    }
    return shown;
}


// Decodes bytes that all arrive at once; nothing may stay held when the bytes are complete keys.
std::vector<KeyEvent> decodeAll(KeyDecoder& decoder, const std::string& bytes, std::int64_t at = 0) {
    std::vector<KeyEvent> out;
    decoder.feed(bytes, at, out);
    return out;
}

std::string fakeCp932(std::string_view utf8) {
    if (utf8 == "\xe3\x81\x82") return "\x82\xa0";  // あ
    if (utf8 == "\xef\xbd\xb1") return "\xb1";      // half-width ｱ
    return "?";
}

struct Case {
    std::string bytes;
    std::vector<KeyEvent> expected;
};

KeyDecoder decoderWithReportsDue(Encoding encoding, int cursorReportsDue) {
    KeyDecoder decoder(encoding, fakeCp932);
    decoder.expectCursorReports(cursorReportsDue);
    return decoder;
}

// Every split of the bytes into two feeds at the same moment, and a feed of each byte on its
// own, decodes the same way. cursorReportsDue: cursor reports the decoder is told to expect.
void expectDecodes(Encoding encoding, const Case& c, int cursorReportsDue = 0) {
    SCOPED_TRACE("bytes: " + visible(c.bytes));
    KeyDecoder whole = decoderWithReportsDue(encoding, cursorReportsDue);
    EXPECT_EQ(describe(decodeAll(whole, c.bytes)), describe(c.expected));
    EXPECT_EQ(whole.deadline(), std::nullopt) << "complete input must leave nothing held";
    for (std::size_t split = 1; split < c.bytes.size(); ++split) {
        SCOPED_TRACE("split at " + std::to_string(split));
        KeyDecoder parts = decoderWithReportsDue(encoding, cursorReportsDue);
        std::vector<KeyEvent> out = decodeAll(parts, c.bytes.substr(0, split));
        parts.feed(c.bytes.substr(split), 0, out);
        EXPECT_EQ(describe(out), describe(c.expected));
    }
    KeyDecoder bytes = decoderWithReportsDue(encoding, cursorReportsDue);
    std::vector<KeyEvent> out;
    for (const char byte : c.bytes) bytes.feed(std::string_view(&byte, 1), 0, out);
    EXPECT_EQ(describe(out), describe(c.expected)) << "byte by byte";
}

TEST(KeyDecoder, PrintableBytesFollowTheUsLayout) {
    const std::vector<Case> cases = {
        {"w", {key('W', 'w')}},          {"W", {key('W', 'W', S)}},        {"a", {key('A', 'a')}},
        {"z", {key('Z', 'z')}},          {"A", {key('A', 'A', S)}},        {"Z", {key('Z', 'Z', S)}},
        {"0", {key('0', '0')}},          {"9", {key('9', '9')}},           {" ", {key(vk::SPACE, ' ')}},
        {"`", {key(vk::OEM_3, '`')}},    {"-", {key(vk::OEM_MINUS, '-')}}, {"=", {key(vk::OEM_PLUS, '=')}},
        {"[", {key(vk::OEM_4, '[')}},    {"]", {key(vk::OEM_6, ']')}},     {"\\", {key(vk::OEM_5, '\\')}},
        {";", {key(vk::OEM_1, ';')}},    {"'", {key(vk::OEM_7, '\'')}},    {",", {key(vk::OEM_COMMA, ',')}},
        {".", {key(vk::OEM_PERIOD, '.')}}, {"/", {key(vk::OEM_2, '/')}},
        {"~", {key(vk::OEM_3, '~', S)}}, {"!", {key('1', '!', S)}},        {"@", {key('2', '@', S)}},
        {"#", {key('3', '#', S)}},       {"$", {key('4', '$', S)}},        {"%", {key('5', '%', S)}},
        {"^", {key('6', '^', S)}},       {"&", {key('7', '&', S)}},        {"*", {key('8', '*', S)}},
        {"(", {key('9', '(', S)}},       {")", {key('0', ')', S)}},        {"_", {key(vk::OEM_MINUS, '_', S)}},
        {"+", {key(vk::OEM_PLUS, '+', S)}}, {"{", {key(vk::OEM_4, '{', S)}}, {"}", {key(vk::OEM_6, '}', S)}},
        {"|", {key(vk::OEM_5, '|', S)}}, {":", {key(vk::OEM_1, ':', S)}},  {"\"", {key(vk::OEM_7, '"', S)}},
        {"<", {key(vk::OEM_COMMA, '<', S)}}, {">", {key(vk::OEM_PERIOD, '>', S)}}, {"?", {key(vk::OEM_2, '?', S)}},
        {"hi!", {key('H', 'h'), key('I', 'i'), key('1', '!', S)}},
    };
    for (const Case& c : cases) expectDecodes(Encoding::Utf8, c);
}

TEST(KeyDecoder, ControlBytesAreCtrlKeysOrTheirOwnKeys) {
    const std::vector<Case> cases = {
        {"\x01", {key('A', 0x01, C)}},  {"\x03", {key('C', 0x03, C)}},  {"\x0c", {key('L', 0x0c, C)}},
        {"\x17", {key('W', 0x17, C)}},  {"\x1a", {key('Z', 0x1a, C)}},  {"\x08", {key(vk::BACK, 0x08)}},
        {"\x7f", {key(vk::BACK, 0x08)}}, {"\x09", {key(vk::TAB, 0x09)}}, {"\x0d", {key(vk::RETURN, 0x0d)}},
        {"\x0a", {key(vk::RETURN, 0x0a, C)}}, {std::string(1, '\0'), {key('2', 0x00, C | S)}},
        {"\x1c", {key(vk::OEM_5, 0x1c, C)}}, {"\x1d", {key(vk::OEM_6, 0x1d, C)}},
        {"\x1e", {key('6', 0x1e, C | S)}}, {"\x1f", {key(vk::OEM_MINUS, 0x1f, C | S)}},
    };
    for (const Case& c : cases) expectDecodes(Encoding::Utf8, c);
}

TEST(KeyDecoder, EscPrefixAddsAlt) {
    const std::vector<Case> cases = {
        {"\x1bw", {key('W', 'w', A)}},
        {"\x1bW", {key('W', 'W', S | A)}},
        {"\x1b" "1", {key('1', '1', A)}},
        {"\x1b\x7f", {key(vk::BACK, 0x08, A)}},
        {"\x1b\x03", {key('C', 0x03, C | A)}},
        {"\x1b\x0d", {key(vk::RETURN, 0x0d, A)}},
        {"\x1b\x1b[A", {key(vk::UP, 0, A)}},
        {"\x1b\x1bOA", {key(vk::UP, 0, A)}},
        {"\x1b\x1b[1;5C", {key(vk::RIGHT, 0, C | A)}},
        {"\x1b\x1b[[B", {key(vk::function(2), 0, A)}},
        {"\x1b\x1b[200~", {}},
        {"\x1b\x1bw", {ESC_KEY, key('W', 'w', A)}},
        {"\x1b\x1b\x1b[A", {ESC_KEY, key(vk::UP, 0, A)}},
        {"\x1b\xe3\x81\x82", {ESC_KEY, text(0x82), text(0xa0)}},
    };
    for (const Case& c : cases) expectDecodes(Encoding::Utf8, c);
}

TEST(KeyDecoder, CsiCursorAndFunctionKeys) {
    const std::vector<Case> cases = {
        {"\x1b[A", {key(vk::UP)}},          {"\x1b[B", {key(vk::DOWN)}},         {"\x1b[C", {key(vk::RIGHT)}},
        {"\x1b[D", {key(vk::LEFT)}},        {"\x1b[H", {key(vk::HOME)}},         {"\x1b[F", {key(vk::END)}},
        {"\x1b[E", {key(vk::CLEAR)}},       {"\x1b[G", {key(vk::CLEAR)}},        {"\x1b[Z", {key(vk::TAB, 0x09, S)}},
        {"\x1b[1;5C", {key(vk::RIGHT, 0, C)}}, {"\x1b[1;5D", {key(vk::LEFT, 0, C)}},
        {"\x1b[1;5H", {key(vk::HOME, 0, C)}}, {"\x1b[1;2A", {key(vk::UP, 0, S)}},
        {"\x1b[1;3B", {key(vk::DOWN, 0, A)}}, {"\x1b[1;4C", {key(vk::RIGHT, 0, S | A)}},
        {"\x1b[1;6D", {key(vk::LEFT, 0, C | S)}}, {"\x1b[1;7F", {key(vk::END, 0, C | A)}},
        {"\x1b[1;8A", {key(vk::UP, 0, C | A | S)}}, {"\x1b[1;9A", {key(vk::UP, 0, A)}},
        {"\x1b[1;10A", {key(vk::UP, 0, A | S)}}, {"\x1b[1;1A", {key(vk::UP)}},
        {"\x1b[1;5P", {key(vk::function(1), 0, C)}}, {"\x1b[1;2Q", {key(vk::function(2), 0, S)}},
        {"\x1b[1;3R", {key(vk::function(3), 0, A)}}, {"\x1b[1;5S", {key(vk::function(4), 0, C)}},
        {"\x1b[[A", {key(vk::function(1))}}, {"\x1b[[B", {key(vk::function(2))}},
        {"\x1b[[C", {key(vk::function(3))}}, {"\x1b[[D", {key(vk::function(4))}},
        {"\x1b[[E", {key(vk::function(5))}},
    };
    for (const Case& c : cases) expectDecodes(Encoding::Utf8, c);
}

TEST(KeyDecoder, CsiTildeKeys) {
    const std::vector<Case> cases = {
        {"\x1b[1~", {key(vk::HOME)}},   {"\x1b[2~", {key(vk::INSERT)}}, {"\x1b[3~", {key(vk::DELETE_KEY)}},
        {"\x1b[4~", {key(vk::END)}},    {"\x1b[5~", {key(vk::PRIOR)}},  {"\x1b[6~", {key(vk::NEXT)}},
        {"\x1b[7~", {key(vk::HOME)}},   {"\x1b[8~", {key(vk::END)}},
        {"\x1b[11~", {key(vk::function(1))}},  {"\x1b[12~", {key(vk::function(2))}},
        {"\x1b[13~", {key(vk::function(3))}},  {"\x1b[14~", {key(vk::function(4))}},
        {"\x1b[15~", {key(vk::function(5))}},  {"\x1b[17~", {key(vk::function(6))}},
        {"\x1b[18~", {key(vk::function(7))}},  {"\x1b[19~", {key(vk::function(8))}},
        {"\x1b[20~", {key(vk::function(9))}},  {"\x1b[21~", {key(vk::function(10))}},
        {"\x1b[23~", {key(vk::function(11))}}, {"\x1b[24~", {key(vk::function(12))}},
        {"\x1b[14;5~", {key(vk::function(4), 0, C)}}, {"\x1b[18;5~", {key(vk::function(7), 0, C)}},
        {"\x1b[3;2~", {key(vk::DELETE_KEY, 0, S)}},    {"\x1b[5;5~", {key(vk::PRIOR, 0, C)}},
        {"\x1b[24;8~", {key(vk::F12, 0, C | A | S)}},
    };
    for (const Case& c : cases) expectDecodes(Encoding::Utf8, c);
}

TEST(KeyDecoder, RxvtKeys) {
    const std::vector<Case> cases = {
        {"\x1b[25~", {key(vk::function(3), 0, S)}},  {"\x1b[26~", {key(vk::function(4), 0, S)}},
        {"\x1b[28~", {key(vk::function(5), 0, S)}},  {"\x1b[29~", {key(vk::function(6), 0, S)}},
        {"\x1b[31~", {key(vk::function(7), 0, S)}},  {"\x1b[32~", {key(vk::function(8), 0, S)}},
        {"\x1b[33~", {key(vk::function(9), 0, S)}},  {"\x1b[34~", {key(vk::function(10), 0, S)}},
        {"\x1b[2^", {key(vk::INSERT, 0, C)}},         {"\x1b[11^", {key(vk::function(1), 0, C)}},
        {"\x1b[3$", {key(vk::DELETE_KEY, 0, S)}},     {"\x1b[7^", {key(vk::HOME, 0, C)}},
        {"\x1b[8$", {key(vk::END, 0, S)}},            {"\x1b[5@", {key(vk::PRIOR, 0, C | S)}},
        {"\x1b[28^", {key(vk::function(5), 0, C | S)}}, {"\x1b[3$x", {key(vk::DELETE_KEY, 0, S), key('X', 'x')}},
        {"\x1b[a", {key(vk::UP, 0, S)}},    {"\x1b[b", {key(vk::DOWN, 0, S)}},
        {"\x1b[c", {key(vk::RIGHT, 0, S)}}, {"\x1b[d", {key(vk::LEFT, 0, S)}},
        {"\x1bOa", {key(vk::UP, 0, C)}},    {"\x1bOb", {key(vk::DOWN, 0, C)}},
        {"\x1bOc", {key(vk::RIGHT, 0, C)}}, {"\x1bOd", {key(vk::LEFT, 0, C)}},
    };
    for (const Case& c : cases) expectDecodes(Encoding::Utf8, c);
}

TEST(KeyDecoder, Ss3Keys) {
    const std::vector<Case> cases = {
        {"\x1bOA", {key(vk::UP)}},    {"\x1bOB", {key(vk::DOWN)}}, {"\x1bOC", {key(vk::RIGHT)}},
        {"\x1bOD", {key(vk::LEFT)}},  {"\x1bOH", {key(vk::HOME)}}, {"\x1bOF", {key(vk::END)}},
        {"\x1bOP", {key(vk::function(1))}}, {"\x1bOQ", {key(vk::function(2))}},
        {"\x1bOR", {key(vk::function(3))}}, {"\x1bOS", {key(vk::function(4))}},
        {"\x1bO5P", {key(vk::function(1), 0, C)}}, {"\x1bO1;5P", {key(vk::function(1), 0, C)}},
        {"\x1bO2A", {key(vk::UP, 0, S)}},
        {"\x1bOp", {key(vk::NUMPAD0, '0')}},     {"\x1bOu", {key(vk::NUMPAD0 + 5, '5')}},
        {"\x1bOy", {key(vk::NUMPAD0 + 9, '9')}}, {"\x1bOM", {key(vk::RETURN, 0x0d)}},
        {"\x1bOj", {key(vk::MULTIPLY, '*')}},    {"\x1bOk", {key(vk::ADD, '+')}},
        {"\x1bOm", {key(vk::SUBTRACT, '-')}},    {"\x1bOn", {key(vk::DECIMAL, '.')}},
        {"\x1bOo", {key(vk::DIVIDE, '/')}},      {"\x1bOX", {key(vk::OEM_PLUS, '=')}},
    };
    for (const Case& c : cases) expectDecodes(Encoding::Utf8, c);
}

TEST(KeyDecoder, CodepointKeysOfCsiUAndModifyOtherKeys) {
    const std::vector<Case> cases = {
        {"\x1b[97;5u", {key('A', 0x01, C)}},   {"\x1b[99;5u", {key('C', 0x03, C)}},
        {"\x1b[97;6u", {key('A', 0x01, C | S)}}, {"\x1b[97;2u", {key('A', 'A', S)}},
        {"\x1b[97;3u", {key('A', 'a', A)}},    {"\x1b[97u", {key('A', 'a')}},
        {"\x1b[49;5u", {key('1', '1', C)}},    {"\x1b[13u", {key(vk::RETURN, 0x0d)}},
        {"\x1b[13;2u", {key(vk::RETURN, 0x0d, S)}}, {"\x1b[9;5u", {key(vk::TAB, 0x09, C)}},
        {"\x1b[27u", {ESC_KEY}},               {"\x1b[127;3u", {key(vk::BACK, 0x08, A)}},
        {"\x1b[12354u", {}},                   {"\x1b[57399u", {}},
        {"\x1b[u", {}},                        {"\x1b[97;5;1u", {}},
        {"\x1b[27;5;97~", {key('A', 0x01, C)}}, {"\x1b[27;2;13~", {key(vk::RETURN, 0x0d, S)}},
    };
    for (const Case& c : cases) expectDecodes(Encoding::Utf8, c);
}

TEST(KeyDecoder, SequencesThatAreNoKeyAreDroppedWhole) {
    const std::string longCsi = "\x1b[" + std::string(40, '1') + "m";
    const std::vector<Case> cases = {
        {"\x1b[200~", {}},      {"\x1b[201~", {}},          {"\x1b[<0;10;20M", {}}, {"\x1b[<0;10;20m", {}},
        {"\x1b[M !!", {}},      {"\x1b[M\xff\xfe\x80", {}}, {"\x1b[I", {}},         {"\x1b[O", {}},
        {"\x1b[12;40R", {}},    {"\x1b[?1;2c", {}},         {"\x1b[5A", {}},        {"\x1b[1;5X", {}},
        {"\x1b[99~", {}},       {"\x1b[3;5;7~", {}},        {"\x1b[2 q", {}},       {"\x1bOz", {}},
        {"\x1bO~", {}},         {"\x1b[[Z", {}},            {"\x1b[:1A", {}},       {longCsi, {}},
        {longCsi + "x", {key('X', 'x')}},
        {"a\x1b[200~b", {key('A', 'a'), key('B', 'b')}},
        {"\x1b[M !!w", {key('W', 'w')}},
    };
    for (const Case& c : cases) expectDecodes(Encoding::Utf8, c);
}

// What terminals answer to the questions asked at start-up, and other reports and strings.
const std::vector<std::string>& terminalAnswers() {
    static const std::vector<std::string> all = {
        "\x1b_Gi=31;OK\x1b\\",                                            // kitty graphics
        "\x1b_Gi=31;ENOTSUPPORTED:the medium is not supported here\x1b\\",  // a long kitty error
        "\x1b_Gi=31;OK\x07",                                              // ended by BEL
        "\x1b[?62;c", "\x1b[?63;1;2;4;6;9;15;16;22;28c", "\x1b[?1;2c",    // device attributes
        "\x1b[?64;4c", "\x1b[?6c", "\x1b[?62;4;22c",                      // with sixel; a VT102; foot's
        "\x1b[?2026;2$y", "\x1b[?2026;1$y", "\x1b[?2026;0$y", "\x1b[?2026;4$y",  // mode reports
        "\x1b[6;20;10t", "\x1b[4;600;840t", "\x1b[8;24;80t", "\x1b[1t",   // window and cell size reports
        "\x1b[?2;0;1000;1000S", "\x1b[?1;0;256S",                       // graphics attribute answers
        "\x1b[24;2R", "\x1b[12;3R",                                       // cursor reports below row 1
        "\x1b]11;rgb:0000/0000/0000\x1b\\", "\x1b]10;rgb:ffff/ffff/ffff\x07",  // OSC colour answers
        "\x1bP1+r544e=787465726d\x1b\\", "\x1bP>|XTerm(390)\x1b\\",       // DCS answers
        "\x1b^private\x1b\\", "\x1bXstring\x1b\\",                        // PM and SOS
        "\x1b_" + std::string(200, 'A') + "\x1b\\",                       // longer than any key
        "\x1b_" + std::string(29, 'A') + "\x1b\\",                        // its ESC at the bound
        "\x1b]" + std::string(100, 'B') + "\x07",
    };
    return all;
}

TEST(KeyDecoder, TerminalAnswersAreNoKeysAndKeepTheKeysAroundThem) {
    for (const std::string& answer : terminalAnswers()) {
        expectDecodes(Encoding::Utf8, {answer, {}});
        expectDecodes(Encoding::Cp932, {answer, {}});
        expectDecodes(Encoding::Utf8, {"w" + answer + "a", {key('W', 'w'), key('A', 'a')}});
        expectDecodes(Encoding::Utf8, {"\x1b[A" + answer + answer + "\x1bw", {key(vk::UP), key('W', 'w', A)}});
        expectDecodes(Encoding::Utf8, {"\x03" + answer + "\x1b[B", {key('C', 0x03, C), key(vk::DOWN)}});
    }
}

// The answer comes long after the question, between keys typed a while apart.
TEST(KeyDecoder, LateTerminalAnswersAreNoKeys) {
    for (const std::string& answer : terminalAnswers()) {
        SCOPED_TRACE("answer: " + visible(answer));
        KeyDecoder decoder(Encoding::Utf8, fakeCp932);
        std::vector<KeyEvent> out;
        decoder.feed("w", 0, out);
        decoder.feed(answer, 300, out);
        decoder.expire(400, out);
        decoder.feed("s", 1000, out);
        decoder.feed(answer, 5000, out);
        decoder.expire(6000, out);
        EXPECT_EQ(describe(out), describe({key('W', 'w'), key('S', 's')}));
        EXPECT_EQ(decoder.deadline(), std::nullopt);
    }
}

TEST(KeyDecoder, AStringControlIsCutShortByATypedControlByteOrEsc) {
    const std::vector<Case> cases = {
        {"\x1b_Gi=31\x03", {key('C', 0x03, C)}},
        {"\x1b]11;rgb\x0d", {key(vk::RETURN, 0x0d)}},
        {"\x1b_Gi=31\x1b[A", {key(vk::UP)}},
        {"\x1bPabc\x1bw", {key('W', 'w', A)}},
        {"\x1b_" + std::string(60, 'A') + "\x03w", {key('C', 0x03, C), key('W', 'w')}},
        {"\x1b_" + std::string(60, 'A') + "\x1b[B", {key(vk::DOWN)}},
        {"\x1b\\w", {key('W', 'w')}},  // a terminator whose string was lost
    };
    for (const Case& c : cases) expectDecodes(Encoding::Utf8, c);
}

// xterm sends Shift/Alt/Ctrl+F3 as "ESC [ 1 ; m R", which is also a cursor report in row 1.
TEST(KeyDecoder, ARowOneCursorReportIsDroppedOnlyWhileOneIsDue) {
    expectDecodes(Encoding::Utf8, {"\x1b[1;2R", {key(vk::function(3), 0, S)}}, 0);
    expectDecodes(Encoding::Utf8, {"\x1b[1;2R", {}}, 1);
    expectDecodes(Encoding::Utf8, {"w\x1b[1;3Rs", {key('W', 'w'), key('S', 's')}}, 1);
    expectDecodes(Encoding::Utf8, {"\x1b[1;3R\x1b[1;5R", {key(vk::function(3), 0, C)}}, 1);
    expectDecodes(Encoding::Utf8, {"\x1b[40;3R\x1b[1;2R", {key(vk::function(3), 0, S)}}, 1);
    expectDecodes(Encoding::Utf8, {"\x1b[1;2R\x1b[1;3R", {}}, 2);
    expectDecodes(Encoding::Utf8, {"\x1bOR\x1b[R\x1b[1;2R", {key(vk::function(3)), key(vk::function(3))}}, 1);
}

TEST(KeyDecoder, ACursorReportDueOutlivesAReset) {
    KeyDecoder decoder(Encoding::Utf8, fakeCp932);
    decoder.expectCursorReports(1);
    std::vector<KeyEvent> out;
    decoder.feed("\x1b[1;", 0, out);
    decoder.reset();
    decoder.feed("\x1b[1;5R", 10, out);
    decoder.feed("\x1b[1;5R", 20, out);
    EXPECT_EQ(describe(out), describe({key(vk::function(3), 0, C)}));
}

TEST(KeyDecoder, ControlByteCutsASequenceShortAndIsDecodedAfresh) {
    const std::string longCsi = "\x1b[" + std::string(40, '1');
    const std::vector<Case> cases = {
        {"\x1b[1;5\x03", {key('C', 0x03, C)}},
        {"\x1b[1;\x1b[A", {key(vk::UP)}},
        {"\x1b[\x1bOB", {key(vk::DOWN)}},
        {"\x1bO\x7f", {key(vk::BACK, 0x08)}},
        {"\x1bO5\x0d", {key(vk::RETURN, 0x0d)}},
        {"\x1b[[\x09", {key(vk::TAB, 0x09)}},
        {"\x1b[M!\x01", {key('A', 0x01, C)}},
        {"\x1b[1;5\xe3\x81\x82", {text(0x82), text(0xa0)}},
        {longCsi + "\x03", {key('C', 0x03, C)}},
        {longCsi + "\x1b[B", {key(vk::DOWN)}},
    };
    for (const Case& c : cases) expectDecodes(Encoding::Utf8, c);
}

TEST(KeyDecoder, Utf8CharactersBecomeCp932Bytes) {
    const std::vector<Case> cases = {
        {"\xe3\x81\x82", {text(0x82), text(0xa0)}},
        {"\xef\xbd\xb1", {text(0xb1)}},
        {"\xc3\xa9", {text('?')}},
        {"\xc2\x80", {text('?')}},
        {"\xef\xbf\xbf", {text('?')}},
        {"\xf0\x9f\x98\x80", {text('?')}},
        {"\xf4\x8f\xbf\xbf", {text('?')}},
        {"a\xe3\x81\x82z", {key('A', 'a'), text(0x82), text(0xa0), key('Z', 'z')}},
    };
    for (const Case& c : cases) expectDecodes(Encoding::Utf8, c);
}

TEST(KeyDecoder, InvalidUtf8IsDroppedAndDecodingResumes) {
    const std::vector<Case> cases = {
        {"\x80", {}},                 {"\xbf", {}},                 {"\xc0\xaf", {}},
        {"\xc1\xbf", {}},             {"\xe0\x80\xaf", {}},         {"\xe0\x9f\xbf", {}},
        {"\xed\xa0\x80", {}},         {"\xf0\x80\x80\x80", {}},     {"\xf4\x90\x80\x80", {}},
        {"\xf5\x80\x80\x80", {}},     {"\xfe\xff", {}},
        {"\xe0\x80\xaf" "A", {key('A', 'A', S)}},
        {"\xe3\x81w", {key('W', 'w')}},
        {"\xe3\x81\x1b[A", {key(vk::UP)}},
        {"\xe3\xe3\x81\x82", {text(0x82), text(0xa0)}},
        {"\xc3\xa9\x80", {text('?')}},
        {"\xf0\x9f\x98" "\x03", {key('C', 0x03, C)}},
    };
    for (const Case& c : cases) expectDecodes(Encoding::Utf8, c);
}

TEST(KeyDecoder, Cp932BytesPassThrough) {
    const std::vector<Case> cases = {
        {"\x82\xa0", {text(0x82), text(0xa0)}},
        {"\xe0\x40", {text(0xe0), text(0x40)}},
        {"\x83" "A", {text(0x83), text('A')}},
        {"\xb1", {text(0xb1)}},
        {"\xa1\xdf", {text(0xa1), text(0xdf)}},
        {"\x80", {}},
        {"\xa0", {}},
        {"\xfd\xfe\xff", {}},
        {"\x82\x1b[A", {key(vk::UP)}},
        {"\x82\x0d", {key(vk::RETURN, 0x0d)}},
        {"\x82\x7f", {key(vk::BACK, 0x08)}},
        {"\x1b\x82\xa0", {ESC_KEY, text(0x82), text(0xa0)}},
    };
    for (const Case& c : cases) expectDecodes(Encoding::Cp932, c);
}

TEST(KeyDecoder, ConverterGetsExactlyOneCompleteCharacter) {
    std::vector<std::string> asked;
    KeyDecoder decoder(Encoding::Utf8, [&asked](std::string_view utf8) {
        asked.emplace_back(utf8);
        return std::string("\x82\xa0");
    });
    std::vector<KeyEvent> out;
    decoder.feed("\xe3\x81", 0, out);
    decoder.feed("\x82x\xc0\xaf\xed\xa0\x80\xc3\xa9", 1, out);
    EXPECT_EQ(asked, (std::vector<std::string>{"\xe3\x81\x82", "\xc3\xa9"}));
    EXPECT_EQ(describe(out), describe({text(0x82), text(0xa0), key('X', 'x'), text(0x82), text(0xa0)}));
}

TEST(KeyDecoder, WithoutAConverterEveryCharacterIsAQuestionMark) {
    KeyDecoder decoder;
    EXPECT_EQ(describe(decodeAll(decoder, "\xe3\x81\x82\xc3\xa9")), describe({text('?'), text('?')}));
}

TEST(KeyDecoder, ConverterMayGiveNoBytes) {
    KeyDecoder decoder(Encoding::Utf8, [](std::string_view) { return std::string(); });
    EXPECT_EQ(describe(decodeAll(decoder, "\xe3\x81\x82w")), describe({key('W', 'w')}));
}

// One moment of a timed case: bytes arriving (or only time passing) and the keys it yields.
struct Step {
    enum class Kind { Feed, Expire } kind;
    std::string bytes;
    std::int64_t at;
    std::vector<KeyEvent> expected;
};

Step feedAt(std::int64_t at, std::string bytes, std::vector<KeyEvent> expected) {
    return {Step::Kind::Feed, std::move(bytes), at, std::move(expected)};
}
Step expireAt(std::int64_t at, std::vector<KeyEvent> expected) {
    return {Step::Kind::Expire, "", at, std::move(expected)};
}

struct TimedCase {
    std::string name;
    Encoding encoding;
    std::vector<Step> steps;
};

TEST(KeyDecoder, HeldBytesSettleWhenTheirTimeIsUp) {
    const std::string longCsi = "\x1b[" + std::string(40, '1');
    const std::vector<TimedCase> cases = {
        {"lone ESC is Esc once 30 ms pass", Encoding::Utf8,
         {feedAt(0, "\x1b", {}), expireAt(29, {}), expireAt(30, {ESC_KEY}), expireAt(100, {})}},
        {"slow ESC then w", Encoding::Utf8, {feedAt(0, "\x1b", {}), feedAt(100, "w", {ESC_KEY, key('W', 'w')})}},
        {"ESC then w at the deadline", Encoding::Utf8,
         {feedAt(0, "\x1b", {}), feedAt(30, "w", {ESC_KEY, key('W', 'w')})}},
        {"quick ESC then w", Encoding::Utf8, {feedAt(0, "\x1b", {}), feedAt(29, "w", {key('W', 'w', A)})}},
        {"ESC [ alone is Alt+[", Encoding::Utf8, {feedAt(0, "\x1b[", {}), expireAt(30, {key(vk::OEM_4, '[', A)})}},
        {"ESC O alone is Alt+O", Encoding::Utf8, {feedAt(5, "\x1bO", {}), expireAt(35, {key('O', 'O', S | A)})}},
        {"ESC P alone is Alt+P", Encoding::Utf8, {feedAt(0, "\x1bP", {}), expireAt(30, {key('P', 'P', S | A)})}},
        {"ESC ] alone is Alt+]", Encoding::Utf8, {feedAt(0, "\x1b]", {}), expireAt(30, {key(vk::OEM_6, ']', A)})}},
        {"ESC _ alone is Alt+_", Encoding::Utf8,
         {feedAt(0, "\x1b_", {}), expireAt(30, {key(vk::OEM_MINUS, '_', S | A)})}},
        {"an unfinished string control waits for its end however late", Encoding::Utf8,
         {feedAt(0, "\x1b_Gi=31;O", {}), expireAt(30, {}), feedAt(40, "w", {}),
          feedAt(5000, "K\x1b\\w", {key('W', 'w')})}},
        {"a typed control byte still cuts a long string control short", Encoding::Utf8,
         {feedAt(0, "\x1b_" + std::string(40, 'A'), {}), expireAt(30, {}), feedAt(40, "w", {}),
          feedAt(50, "\rw", {key(vk::RETURN, 0x0d), key('W', 'w')})}},
        {"a string control in pieces within the timeout", Encoding::Utf8,
         {feedAt(0, "\x1b_G", {}), feedAt(10, "i=31;OK\x1b", {}), feedAt(20, "\\w", {key('W', 'w')})}},
        {"ESC ESC is Esc twice", Encoding::Utf8, {feedAt(0, "\x1b\x1b", {}), expireAt(30, {ESC_KEY, ESC_KEY})}},
        {"ESC ESC [ is Alt+[", Encoding::Utf8, {feedAt(0, "\x1b\x1b[", {}), expireAt(30, {key(vk::OEM_4, '[', A)})}},
        {"unfinished CSI is dropped", Encoding::Utf8,
         {feedAt(0, "\x1b[1;", {}), expireAt(30, {}), feedAt(40, "5C", {key('5', '5'), key('C', 'C', S)})}},
        {"late end of a CSI is typed text", Encoding::Utf8,
         {feedAt(0, "\x1b[1;5", {}), feedAt(31, "C", {key('C', 'C', S)})}},
        {"CSI in pieces within the timeout", Encoding::Utf8,
         {feedAt(0, "\x1b[", {}), feedAt(10, "1;5", {}), feedAt(20, "C", {key(vk::RIGHT, 0, C)})}},
        {"ESC ESC then the rest of Alt+Up", Encoding::Utf8,
         {feedAt(0, "\x1b\x1b", {}), feedAt(10, "[A", {key(vk::UP, 0, A)})}},
        {"Esc then an arrow after the timeout", Encoding::Utf8,
         {feedAt(0, "\x1b", {}), feedAt(50, "\x1b[A", {ESC_KEY, key(vk::UP)})}},
        {"unfinished UTF-8 is dropped", Encoding::Utf8,
         {feedAt(0, "\xe3\x81", {}), expireAt(30, {}), feedAt(31, "\x82", {})}},
        {"unfinished cp932 character is dropped", Encoding::Cp932,
         {feedAt(0, "\x82", {}), expireAt(30, {}), feedAt(31, "\xa0", {})}},
        {"overlong CSI stops swallowing at the timeout", Encoding::Utf8,
         {feedAt(0, longCsi, {}), expireAt(30, {}), feedAt(40, "12", {key('1', '1'), key('2', '2')})}},
        {"expire before the deadline keeps the sequence", Encoding::Utf8,
         {feedAt(0, "\x1b[1;5", {}), expireAt(29, {}), feedAt(29, "A", {key(vk::UP, 0, C)})}},
    };
    for (const TimedCase& c : cases) {
        SCOPED_TRACE(c.name);
        KeyDecoder decoder(c.encoding, fakeCp932);
        for (const Step& step : c.steps) {
            SCOPED_TRACE("at " + std::to_string(step.at) + " ms: " + visible(step.bytes));
            std::vector<KeyEvent> out;
            if (step.kind == Step::Kind::Feed) decoder.feed(step.bytes, step.at, out);
            if (step.kind == Step::Kind::Expire) decoder.expire(step.at, out);
            EXPECT_EQ(describe(out), describe(step.expected));
        }
    }
}

struct DeadlineCase {
    std::string name;
    std::vector<std::pair<std::int64_t, std::string>> arrivals;
    std::optional<std::int64_t> expected;
};

TEST(KeyDecoder, DeadlineIsThirtyMillisecondsAfterTheFirstHeldByte) {
    const std::vector<DeadlineCase> cases = {
        {"nothing fed", {}, std::nullopt},
        {"complete key", {{100, "w"}}, std::nullopt},
        {"complete sequence", {{100, "\x1b[A"}}, std::nullopt},
        {"lone ESC", {{100, "\x1b"}}, 130},
        {"unfinished CSI", {{100, "\x1b[1;"}}, 130},
        {"unfinished UTF-8", {{100, "\xe3"}}, 130},
        {"overlong CSI being dropped", {{100, "\x1b[" + std::string(40, '1')}}, 130},
        {"sequence continued later", {{100, "\x1b"}, {120, "[1"}}, 130},
        {"ESC after a complete key", {{100, "w"}, {120, "\x1b"}}, 150},
        {"ESC after dropped UTF-8", {{100, "\xe3\x81"}, {120, "\x1b"}}, 150},
        {"ESC after an expired one", {{100, "\x1b"}, {140, "\x1b"}}, 170},
    };
    for (const DeadlineCase& c : cases) {
        SCOPED_TRACE(c.name);
        KeyDecoder decoder;
        std::vector<KeyEvent> out;
        for (const auto& [at, bytes] : c.arrivals) decoder.feed(bytes, at, out);
        EXPECT_EQ(decoder.deadline(), c.expected);
    }
}

// Answers a terminal sends late and in pieces, as a slow link brings them.
struct LateAnswer {
    std::string name;
    std::string bytes;
};

const std::vector<LateAnswer>& lateAnswers() {
    static const std::vector<LateAnswer> all = {
        {"kitty graphics (APC)", "\x1b_Gi=31;OK\x1b\\"},
        {"version (DCS XTVERSION)", "\x1bP>|XTerm(379)\x1b\\"},
        {"colour (OSC ended by BEL)", "\x1b]11;rgb:0000/0000/0000\x07"},
        {"mode report (DECRPM)", "\x1b[?2026;2$y"},
        {"device attributes (DA1)", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"},
        {"cursor report in row 1 (CPR)", "\x1b[1;2R"},
    };
    return all;
}

// A decoder owed the answers of one round of questions, the cursor report among them.
KeyDecoder decoderOwedAnswers() {
    KeyDecoder decoder(Encoding::Utf8, fakeCp932);
    decoder.expectAnswerRounds(1);
    decoder.expectCursorReports(1);
    return decoder;
}

// Feeds each piece at its time as the console input does: whatever falls due before a piece
// comes is settled at its deadline first.
void deliver(KeyDecoder& decoder, const std::vector<std::pair<std::int64_t, std::string>>& pieces,
             std::vector<KeyEvent>& out) {
    for (const auto& [at, bytes] : pieces) {
        if (const auto due = decoder.deadline(); due && *due <= at) decoder.expire(*due, out);
        decoder.feed(bytes, at, out);
    }
}

// Typed keys before and after the answer, long after, must come out and nothing else.
void expectOnlyTheTypedKeys(KeyDecoder& decoder, std::vector<std::pair<std::int64_t, std::string>> pieces) {
    std::vector<KeyEvent> out;
    pieces.insert(pieces.begin(), {0, "w"});
    pieces.emplace_back(pieces.back().first + 5000, "s");
    deliver(decoder, pieces, out);
    EXPECT_EQ(describe(out), describe({key('W', 'w'), key('S', 's')}));
    EXPECT_TRUE(decoder.idle());
}

TEST(KeyDecoder, AnAnswerInTwoPiecesIsNoKeyWhateverTheGapBetweenThem) {
    const std::int64_t gaps[] = {0, 10, 29, 30, 31, 40, 100, 250, 500};
    for (const LateAnswer& answer : lateAnswers()) {
        SCOPED_TRACE(answer.name);
        for (std::size_t split = 1; split < answer.bytes.size(); ++split) {
            for (const std::int64_t gap : gaps) {
                SCOPED_TRACE("split at " + std::to_string(split) + ", " + std::to_string(gap) + " ms apart");
                KeyDecoder decoder = decoderOwedAnswers();
                expectOnlyTheTypedKeys(decoder, {{100, answer.bytes.substr(0, split)},
                                                 {100 + gap, answer.bytes.substr(split)}});
            }
        }
    }
}

TEST(KeyDecoder, AnAnswerTrickledByteByByteIsNoKey) {
    const std::int64_t everyMs[] = {1, 2, 10, KeyDecoder::ESC_TIMEOUT_MS - 1, KeyDecoder::ESC_TIMEOUT_MS, 100, 500};
    for (const LateAnswer& answer : lateAnswers()) {
        for (const std::int64_t step : everyMs) {
            SCOPED_TRACE(answer.name + ", a byte every " + std::to_string(step) + " ms");
            std::vector<std::pair<std::int64_t, std::string>> pieces;
            for (std::size_t i = 0; i < answer.bytes.size(); ++i) {
                pieces.emplace_back(100 + static_cast<std::int64_t>(i) * step, answer.bytes.substr(i, 1));
            }
            KeyDecoder decoder = decoderOwedAnswers();
            expectOnlyTheTypedKeys(decoder, pieces);
        }
    }
}

TEST(KeyDecoder, WhileAnswersAreDueAnAnswerStartWaitsASecondAndKeysKeepTheirTiming) {
    const std::vector<DeadlineCase> cases = {
        {"lone ESC", {{100, "\x1b"}}, 1100},
        {"unfinished UTF-8", {{100, "\xe3"}}, 130},
        {"ESC O", {{100, "\x1bO"}}, 130},
        {"start of a report", {{100, "\x1b[1;"}}, 1100},
        {"start of the device attributes", {{100, "\x1b[?6"}}, 1100},
        {"inside a string control", {{100, "\x1bP>|"}}, std::nullopt},
        {"a string control's ESC", {{100, "\x1b_Gi=31;OK"}, {300, "\x1b"}}, 1300},
        {"after the device attributes came", {{100, "\x1b[?62;4c\x1b[1;"}}, 130},
        {"a lone ESC after the device attributes came", {{100, "\x1b[?62;4c\x1b"}}, 130},
    };
    for (const DeadlineCase& c : cases) {
        SCOPED_TRACE(c.name);
        KeyDecoder decoder;
        decoder.expectAnswerRounds(1);
        std::vector<KeyEvent> out;
        for (const auto& [at, bytes] : c.arrivals) decoder.feed(bytes, at, out);
        EXPECT_EQ(decoder.deadline(), c.expected);
        EXPECT_EQ(describe(out), describe({}));
    }
}

TEST(KeyDecoder, KeysAreKeysWhileAnswersAreDue) {
    const std::vector<TimedCase> cases = {
        {"Esc once a second passes", Encoding::Utf8,
         {feedAt(0, "\x1b", {}), expireAt(999, {}), expireAt(1000, {ESC_KEY})}},
        {"Esc then w a second later", Encoding::Utf8,
         {feedAt(0, "\x1b", {}), feedAt(1001, "w", {ESC_KEY, key('W', 'w')})}},
        {"arrows and letters", Encoding::Utf8,
         {feedAt(0, "\x1b[Aw\x1b[1;5C", {key(vk::UP), key('W', 'w'), key(vk::RIGHT, 0, C)})}},
        {"a report's start alone is dropped after a second", Encoding::Utf8,
         {feedAt(0, "\x1b[1", {}), expireAt(999, {}), expireAt(1000, {}), feedAt(1001, "w", {key('W', 'w')})}},
        {"ESC P is a string's start, never Alt+P", Encoding::Utf8,
         {feedAt(0, "\x1bP", {}), expireAt(2000, {}), feedAt(3000, ">|x\x1b\\w", {key('W', 'w')})}},
        {"Enter cuts a string short", Encoding::Utf8,
         {feedAt(0, "\x1b_Gi", {}), feedAt(2000, "\r", {key(vk::RETURN, 0x0d)})}},
        {"a string's ESC waits a second for its backslash", Encoding::Utf8,
         {feedAt(0, "\x1b]0;t\x1b", {}), expireAt(999, {}), expireAt(1000, {}),
          feedAt(1001, "\\", {key(vk::OEM_5, '\\')})}},
    };
    for (const TimedCase& c : cases) {
        SCOPED_TRACE(c.name);
        KeyDecoder decoder(c.encoding, fakeCp932);
        decoder.expectAnswerRounds(1);
        for (const Step& step : c.steps) {
            SCOPED_TRACE("at " + std::to_string(step.at) + " ms: " + visible(step.bytes));
            std::vector<KeyEvent> out;
            if (step.kind == Step::Kind::Feed) decoder.feed(step.bytes, step.at, out);
            if (step.kind == Step::Kind::Expire) decoder.expire(step.at, out);
            EXPECT_EQ(describe(out), describe(step.expected));
        }
    }
}

TEST(KeyDecoder, ResetForgetsAHeldSequence) {
    KeyDecoder decoder;
    std::vector<KeyEvent> out;
    decoder.feed("\x1b[1;", 0, out);
    decoder.reset();
    EXPECT_EQ(decoder.deadline(), std::nullopt);
    decoder.feed("5A", 1, out);
    decoder.expire(1000, out);
    EXPECT_EQ(describe(out), describe({key('5', '5'), key('A', 'A', S)}));
}

}  // namespace
}  // namespace tsubahaki::keys
