#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace tsubahaki::ranking {

// Where the player types the name for the ranking. The platform readies its terminal for typing
// and hands over each typed word in code page 932, whatever the terminal types.
class NameInput {
public:
    virtual ~NameInput() = default;
    // Around the typing: a terminal switches to a mode for typing a line and back.
    virtual void beginTyping() {}
    virtual void endTyping() {}
    // The prompt the player answers, in code page 932, just written: a terminal that loses it
    // (a suspend) shows it again with what was typed.
    virtual void promptShown(std::string_view /*prompt*/) {}
    // The next typed word in code page 932, or nothing when input has ended.
    virtual std::optional<std::string> nextWord() = 0;
};

// Words read from a stream, converted from the terminal's encoding when a converter is given
// (none: the stream carries code page 932 already). Of each word at most WORD_CAP bytes are held
// (see readWord): a longer one is refused as it is, and input without end takes no more memory.
class StreamNameInput : public NameInput {
public:
    using Converter = std::function<std::string(std::string_view)>;

    explicit StreamNameInput(std::istream& in, Converter toCp932 = {}) : in_(in), toCp932_(std::move(toCp932)) {}

    std::optional<std::string> nextWord() override;

private:
    std::istream& in_;
    Converter toCp932_;
};

// Space, tab, line feed, vertical tab, form feed and carriage return. Every other byte,
// 0x80 to 0xFF included, belongs to a word.
bool isWordSeparator(int byte);

// The most of one word that is ever held. A word that long is no name whatever the encoding it
// was typed in (see StreamNameInput), so it is enough to keep that much and let the rest go.
inline constexpr std::size_t WORD_CAP = 64;

// Skips separators across lines, then takes the bytes up to the next separator or the end of
// input. The separator that ends the word stays unread. Of a word longer than cap bytes, only
// the first cap bytes are kept: the rest is read and dropped, so memory stays bounded however
// long the word runs, even on input without end. Nothing when input ends before a word.
std::optional<std::string> readWord(std::istream& in, std::size_t cap = WORD_CAP);

// A name must be shorter than this many code-page-932 bytes.
inline constexpr std::size_t NAME_LIMIT = 16;

// What the ranking phase reaches the world through (see ranking_phase.h), the name input among it.
struct RankingIo;

// Prompts and reads words until one is short enough once in code page 932: the name to store
// (with storeName). When input ends first, the name is empty.
std::string askName(const RankingIo& io);

}  // namespace tsubahaki::ranking
