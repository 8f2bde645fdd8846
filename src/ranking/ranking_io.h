#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "console/texts.h"

namespace tsubahaki::ranking {

// What the ranking phase reaches the world through.
struct RankingIo {
    std::ostream& out;  // code-page-932 text (the stream converts for the terminal)
    std::ostream& err;
    std::istream& in;  // the typed name, in the terminal's encoding
    std::function<std::string(std::string_view)> typedToCp932;  // left empty: the terminal types code page 932
    std::function<void()> beforeNameEntry;  // line mode with echo, queued key presses dropped
    std::function<void()> afterNameEntry;   // and back
    std::string path{console::text(console::TextId::RankingFileName)};  // relative: the current directory
};

}  // namespace tsubahaki::ranking
