#pragma once

namespace tsubahaki::text {

// How many terminal columns a character takes: 2 for the East Asian wide and full-width blocks
// (kana, kanji, hangul, full-width forms, most pictographs), 0 for combining marks and the
// zero-width characters, 1 for everything else. Ambiguous characters count as narrow.
int terminalColumns(char32_t codePoint);

// How the terminal draws East Asian ambiguous characters (the half blocks, "…", Greek): one
// cell wide as in the West, or two as many CJK settings do. Measured at start-up.
enum class AmbiguousWidth { Narrow, Wide };

}  // namespace tsubahaki::text
