#pragma once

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

}  // namespace tsubahaki::ranking
