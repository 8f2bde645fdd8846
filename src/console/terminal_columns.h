#pragma once

namespace tsubahaki::console {

// How many terminal columns a character takes: 2 for the East Asian wide and full-width blocks
// (kana, kanji, hangul, full-width forms, most pictographs), 0 for combining marks and the
// zero-width characters, 1 for everything else. Ambiguous characters count as narrow.
int terminalColumns(char32_t codePoint);

}  // namespace tsubahaki::console
