#pragma once

#include <functional>
#include <streambuf>
#include <string>
#include <string_view>

namespace tsubahaki::page {

// A console stream for a web page: the game's code-page-932 text goes out as UTF-8 at every
// flush (the game's streams flush at every insertion). A lead byte at the end waits for its
// trail byte, so a character is never cut in two.
class PageTextBuffer final : public std::streambuf {
public:
    using Sink = std::function<void(std::string_view utf8)>;

    explicit PageTextBuffer(Sink sink) : sink_(std::move(sink)) {}

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;
    int sync() override;

private:
    Sink sink_;
    std::string pending_;
};

}  // namespace tsubahaki::page
