#pragma once

#include <string>
#include <string_view>

#include "text/text_codec.h"

namespace tsubahaki::ranking {

// Code-page-932 text as it may go to the terminal, byte for byte as long: control bytes, and
// lead bytes without a trail byte after them, become '?', so neither a file nor a path can drive
// the terminal, and a lone lead byte cannot take the next byte printed as its other half.
std::string shownCp932(std::string_view cp932);

// The ranking file's name as the opening line shows it, in code page 932: the path's bytes as the
// terminal's encoding reads them (what has no code-page-932 form, or is no valid UTF-8, becomes
// '?'), then shown as shownCp932 shows text. "quelp.dat" stays itself.
std::string shownFileName(std::string_view path, text::TerminalEncoding encoding);

}  // namespace tsubahaki::ranking
