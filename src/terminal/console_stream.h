#pragma once

#include <array>
#include <functional>
#include <streambuf>
#include <string_view>

#include "text/text_codec.h"

namespace tsubahaki::terminal {

// A stream buffer that writes the game's code-page-932 text to a file descriptor in the
// terminal's encoding. Used with std::unitbuf, every insertion reaches the terminal at once.
class ConsoleStreamBuffer final : public std::streambuf {
public:
    ConsoleStreamBuffer(int fd, text::TerminalEncoding encoding);
    ~ConsoleStreamBuffer() override;

    // Told of every piece of text just before it goes out, as the terminal gets it.
    void setWriteObserver(std::function<void(std::string_view)> observer) { observer_ = std::move(observer); }
    // Told just before a piece of text goes out.
    void setBeforeWrite(std::function<void()> hook) { beforeWrite_ = std::move(hook); }

    ConsoleStreamBuffer(const ConsoleStreamBuffer&) = delete;
    ConsoleStreamBuffer& operator=(const ConsoleStreamBuffer&) = delete;

protected:
    int_type overflow(int_type ch) override;
    int sync() override;

private:
    bool flushBuffer();

    int fd_;
    text::TerminalEncoding encoding_;
    std::array<char, 1024> buffer_{};
    char heldLeadByte_ = 0;  // first half of a double-byte character split between two flushes
    bool holdingLeadByte_ = false;
    std::function<void(std::string_view)> observer_;
    std::function<void()> beforeWrite_;
};

}  // namespace tsubahaki::terminal
